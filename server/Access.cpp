/*
 * Checks login names and passwords against `usuarios` and decides whether an operation may run.
 * checkCredentials validates the company, consults the throttle, looks up the user row, compares
 * the password and the Activo flag, and fills a SessionUser. authenticate memoizes each
 * login/password pair in the sandbox, refusals included. requireUser also demands the mobile flag
 * and throws. admitCall authenticates only for operations whose grant checks modules.
 */
#include "server/Access.h"

#include "server/RecordRows.h"
#include "server/Sandbox.h"
#include "server/SandboxFault.h"
#include "server/access/Grants.h"

#include <QSqlQuery>

namespace korvel::sandbox {

LoginName parseLoginName(const QString& text)
{
    const QString trimmed = text.trimmed();
    const qsizetype at = trimmed.indexOf(QLatin1Char('@'));
    // The prefix is one to four characters: "12345@ana" and "@ana" both stay whole user names of
    // company 0, while "2@ ana" gives {2, "ana"}.
    if (at > 0 && at <= 4) {
        bool digits = true;
        for (qsizetype i = 0; i < at; ++i)
            digits = digits && trimmed.at(i).isDigit() && trimmed.at(i).unicode() < 128;
        if (digits)
            return {trimmed.left(at).toInt(), trimmed.mid(at + 1).trimmed()};
    }
    return {0, trimmed};
}

bool SessionUser::hasModule(int position) const
{
    // Position 0, a position past the string's end or a lower-case "t" all give false.
    return position >= 1 && position <= modulos.size() && modulos.at(position - 1) == QLatin1Char('T');
}

bool companyOffered(Sandbox& sandbox, int company)
{
    // A negative company is refused, and with singleCompany every company but 0 is refused without
    // querying.
    if (company < 0 || (sandbox.options().singleCompany && company != 0))
        return false;
    return sandbox.store()
               .scalar(QStringLiteral("SELECT COUNT(*) FROM empresas WHERE NuEmpresa = ?"), {company})
               .toInt()
        > 0;
}

namespace {

// The LEFT JOIN keeps a user whose NuAlmacen matches no warehouse; Almacen is then an empty
// string.
const RowColumns kUsuariosColumns{"Access/usuarios",
                                  "usuarios u LEFT JOIN almacenes a ON a.NuAlmacen = u.NuAlmacen",
                                  {"u.NuUser", "u.Login", "u.Pass", "u.Nombre", "u.NuAlmacen",
                                   "IFNULL(a.Nombre, '') AS Almacen", "u.Modulos", "u.Precio1", "u.Precio2",
                                   "u.Precio3", "u.Precio4", "u.NivelPrecios", "u.OP_KORVELMOVIL", "u.Activo"}};

std::optional<SessionUser> checkCredentials(Sandbox& sandbox, const QString& loginName, const QString& pass,
                                            QString* reason)
{
    // Writes through reason unchecked; authenticate always passes a valid pointer.
    auto refuse = [&](const QString& why) -> std::optional<SessionUser> {
        *reason = why;
        return std::nullopt;
    };
    const LoginName name = parseLoginName(loginName);
    if (name.user.isEmpty())
        return refuse(QStringLiteral("Debe indicar el usuario y la contraseña"));
    if (!companyOffered(sandbox, name.company))
        return refuse(QStringLiteral("La empresa %1 no existe en este servidor").arg(name.company));

    LoginThrottle& throttle = sandbox.throttle();
    // The key is case-folded, so "2@Ana" and "2@ana" share one failure count under "2@ana".
    const QString throttled = QString::number(name.company) + u'@' + name.user.toCaseFolded();
    const qint64 wait = throttle.waitFor(throttled, sandbox.nowMs());
    if (wait > 0) {
        // Milliseconds are rounded up: 1500 ms gives 2 seconds, 1000 ms gives 1.
        const qint64 seconds = (wait + 999) / 1000;
        return refuse(QStringLiteral("Demasiados intentos fallidos con el usuario %1: espere %2 %3 e intente de nuevo")
                          .arg(name.user.left(60))
                          .arg(seconds)
                          .arg(seconds == 1 ? QStringLiteral("segundo") : QStringLiteral("segundos")));
    }

    QSqlQuery q =
        sandbox.store().exec(kUsuariosColumns.select() + QStringLiteral(" WHERE u.NuEmpresa = ? AND u.Login = ?"),
                             {name.company, name.user});
    const Row row(q, kUsuariosColumns);
    // The same text for an unknown user and a wrong password: it tells nothing
    // about which user names exist.
    if (!q.next() || row[u"Pass"].toString() != pass) {
        // Both an unknown user and a wrong password count as a failure for the throttle.
        throttle.failed(throttled, sandbox.nowMs());
        return refuse(QStringLiteral("Usuario o contraseña incorrectos"));
    }
    // A correct password clears the count before the Activo check, so an inactive user with the
    // right password is not throttled.
    throttle.succeeded(throttled);
    if (row[u"Activo"].toInt() != 1)
        return refuse(QStringLiteral("El usuario %1 está dado de baja").arg(row[u"Login"].toString()));

    SessionUser u;
    u.nuUser = row[u"NuUser"].toInt();
    u.company = name.company;
    u.login = row[u"Login"].toString();
    u.nombre = row[u"Nombre"].toString();
    u.nuAlmacen = row[u"NuAlmacen"].toInt();
    u.almacen = row[u"Almacen"].toString();
    u.modulos = row[u"Modulos"].toString();
    for (int i = 0; i < 4; ++i)
        u.precio[i] = row[QStringLiteral("Precio%1").arg(i + 1)].toString();
    u.nivelPrecios = row[u"NivelPrecios"].toString();
    // Only an exact "T" grants mobile access.
    u.movil = row[u"OP_KORVELMOVIL"].toString() == u"T";
    return u;
}

} // namespace

std::optional<SessionUser> authenticate(Sandbox& sandbox, const QString& loginName, const QString& pass,
                                        QString* reason)
{
    // The same pair is answered from the sandbox's memory, refusal reason included, without
    // querying or touching the throttle again.
    if (const Sandbox::Authentication* done = sandbox.authenticationOf(loginName, pass)) {
        if (reason)
            *reason = done->reason;
        return done->user;
    }
    Sandbox::Authentication a;
    a.login = loginName;
    a.pass = pass;
    a.user = checkCredentials(sandbox, loginName, pass, &a.reason);
    if (reason)
        *reason = a.reason;
    std::optional<SessionUser> user = a.user;
    // Refusals are kept too, so a repeated wrong pair is not counted again by the throttle.
    sandbox.keepAuthentication(std::move(a));
    return user;
}

SessionUser requireUser(Sandbox& sandbox, const QString& loginName, const QString& pass)
{
    QString reason;
    std::optional<SessionUser> user = authenticate(sandbox, loginName, pass, &reason);
    if (!user)
        throw SandboxFault(reason);
    // Checked after authentication, so wrong credentials report their own reason first.
    if (!user->movil)
        throw SandboxFault(QStringLiteral("El usuario %1 no tiene acceso a Korvel Móvil").arg(user->login));
    return *user;
}

std::optional<Denial> admitCall(Sandbox& sandbox, const char* operation, const QString& loginName, const QString& pass)
{
    sandbox.noteCredentials(loginName, pass);
    const OperationGrant* grant = grantOf(operation);
    // An operation without a grant entry is refused outright rather than admitted.
    if (!grant)
        throw SandboxFault(
            QStringLiteral("La operación %1 no tiene permisos definidos en el sandbox").arg(QLatin1String(operation)));
    // Grants of any other kind admit the call here without checking credentials.
    if (grant->kind != OperationGrant::Kind::Modules)
        return std::nullopt;
    const SessionUser user = requireUser(sandbox, loginName, pass);
    const QString refusal = grantRefusal(*grant, user);
    if (refusal.isEmpty())
        return std::nullopt;
    // The refusal is recorded as the sandbox's last error as well as returned for the operation's
    // own answer.
    sandbox.setLastError(refusal);
    return Denial{refusal, grant->answer, grant->code};
}

} // namespace korvel::sandbox

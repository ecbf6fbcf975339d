// Session operations: the service build, the companies hosted, the login
// (in its four generations) and the company record.

#include "server/Access.h"
#include "server/Operations.h"
#include "server/RecordRows.h"
#include "server/Sandbox.h"
#include "server/SandboxFault.h"
#include "server/StoreColumns.h"

#include <QSqlQuery>

namespace korvel::sandbox {
namespace {

// What every generation of the login answers; older ones return a prefix of it.
struct LoginAnswer {
    // ok stays false unless every check in login passes. On refusal, msg holds the reason and user
    // keeps its default-constructed values.
    bool ok = false;
    QString msg;
    SessionUser user;
};

// Checks run in order, and the first failure sets msg. Credentials go through authenticate, then
// the permission field, which must be empty or equal OP_KORVELMOVIL ignoring case (so
// "op_korvelmovil" passes), then the user's movil flag. Any refusal is also stored as the
// sandbox's last error, and success greets the user by nombre.
LoginAnswer login(Sandbox& sandbox, const QString& loginName, const QString& pass, const QString& field)
{
    LoginAnswer a;
    QString reason;
    std::optional<SessionUser> user = authenticate(sandbox, loginName, pass, &reason);
    if (!user) {
        a.msg = reason;
    } else if (!field.isEmpty() && field.compare(QLatin1String("OP_KORVELMOVIL"), Qt::CaseInsensitive) != 0) {
        a.msg = QStringLiteral("Permiso desconocido: %1").arg(field);
    } else if (!user->movil) {
        a.msg = QStringLiteral("El usuario %1 no tiene acceso a Korvel Móvil").arg(user->login);
    } else {
        a.ok = true;
        a.user = *user;
        a.msg = QStringLiteral("Bienvenido, %1").arg(user->nombre);
    }
    if (!a.ok)
        sandbox.setLastError(a.msg);
    return a;
}

// With singleCompany set, this answers 1 without reading the store; otherwise it counts the rows
// of empresas. The result drives both EsMultiEmpresa and the branch-list limit.
int companyCount(Sandbox& sandbox)
{
    if (sandbox.options().singleCompany)
        return 1;
    return sandbox.store().scalar(QStringLiteral("SELECT COUNT(*) FROM empresas")).toInt();
}

const RowColumns kEmpresasColumns{"SessionOperations/empresas", "empresas", empresaRecordColumns()};

// companyOffered is checked before querying, so a row present in empresas but not offered faults
// with the same message as a missing one.
TEmpresa companyRecord(Sandbox& sandbox, int id)
{
    if (!companyOffered(sandbox, id))
        throw SandboxFault(QStringLiteral("No existe la empresa %1").arg(id));
    QSqlQuery q = sandbox.store().exec(kEmpresasColumns.select() + QStringLiteral(" WHERE NuEmpresa = ?"), {id});
    const Row row(q, kEmpresasColumns);
    if (!q.next())
        throw SandboxFault(QStringLiteral("No existe la empresa %1").arg(id));
    TEmpresa e = recordFromRow<TEmpresa>(q);
    // Photos and the delivery post are served by this same sandbox.
    e.URL_PHOTO = row[u"PublicaFotosWeb"].toInt() == 1 ? sandbox.baseUrl() + QStringLiteral("/fotos/") : QString();
    e.URL_Post =
        row[u"PublicaEntregasWeb"].toInt() == 1 ? sandbox.baseUrl() + QStringLiteral("/entregas/registro") : QString();
    return e;
}

template <class Op>
void registerLogin(Sandbox& sandbox)
{
    // Every generation fills result, Msg, NuUser and Modulos. The requires-checks copy warehouse,
    // prices and price level only into responses that declare them, so one lambda serves all four.
    // After a refusal, those fields carry the default SessionUser values.
    sandbox.operations().on<Op>([&sandbox](const typename Op::Request& rq, typename Op::Response& rs) {
        const LoginAnswer a = login(sandbox, rq.User, rq.Pass, rq.Field);
        rs.result = a.ok;
        rs.Msg = a.msg;
        rs.NuUser = a.user.nuUser;
        rs.Modulos = a.user.modulos;
        if constexpr (requires { rs.Almacen; }) {
            rs.NuAlmacen = a.user.nuAlmacen;
            rs.Almacen = a.user.almacen;
        }
        if constexpr (requires { rs.Precio1; }) {
            rs.Precio1 = a.user.precio[0];
            rs.Precio2 = a.user.precio[1];
            rs.Precio3 = a.user.precio[2];
            rs.Precio4 = a.user.precio[3];
        }
        if constexpr (requires { rs.NivelPrecios; })
            rs.NivelPrecios = a.user.nivelPrecios;
    });
}

} // namespace

// Branch-list columns read from empresas: number, name and route.
const RowColumns kEmpresas2Columns{"SessionOperations/empresas", "empresas", {"Suc", "Nombre", "Ruta"}};

void registerSessionOperations(Sandbox& sandbox)
{
    OperationRegistry& reg = sandbox.operations();

    // Both version operations answer the same configured build.
    reg.on<ops::VersionWS>([&sandbox](const ops::VersionWS::Request&, ops::VersionWS::Response& rs) {
        rs.result = sandbox.options().build;
    });
    reg.on<ops::VersionWSPos>([&sandbox](const ops::VersionWSPos::Request&, ops::VersionWSPos::Response& rs) {
        rs.result = sandbox.options().build;
    });

    reg.on<ops::EsMultiEmpresa>([&sandbox](const ops::EsMultiEmpresa::Request&, ops::EsMultiEmpresa::Response& rs) {
        rs.result = companyCount(sandbox) > 1;
    });

    reg.on<ops::GetSucursales>([&sandbox](const ops::GetSucursales::Request&, ops::GetSucursales::Response& rs) {
        // The LIMIT is bound to companyCount, so with singleCompany only the lowest NuEmpresa is
        // listed even if the table holds more. Count mirrors the rows actually returned.
        QSqlQuery q = sandbox.store().exec(kEmpresas2Columns.select() + QStringLiteral(" ORDER BY NuEmpresa LIMIT ?"),
                                           {companyCount(sandbox)});
        const Row row(q, kEmpresas2Columns);
        while (q.next())
            rs.result.ArrayDBS.push_back({row[u"Suc"].toInt(), row[u"Nombre"].toString(), row[u"Ruta"].toString()});
        rs.result.Count = qint32(rs.result.ArrayDBS.size());
    });

    reg.on<ops::GetEmpresa>([&sandbox](const ops::GetEmpresa::Request& rq, ops::GetEmpresa::Response& rs) {
        rs.result = companyRecord(sandbox, rq.ID);
    });

    reg.on<ops::VerificaConexion>(
        [&sandbox](const ops::VerificaConexion::Request& rq, ops::VerificaConexion::Response& rs) {
            // An empty permission field skips the field check, but the movil flag still applies,
            // so a valid user without mobile access fails here too.
            const LoginAnswer a = login(sandbox, rq.User, rq.Pass, QString());
            rs.result = a.ok;
            rs.Msg = a.ok ? QStringLiteral("Conexión correcta") : a.msg;
        });

    // The four login variants answer the same check with more or fewer of its values.
    registerLogin<ops::AccesoUserXModulo>(sandbox);
    registerLogin<ops::AccesoUserXModuloXAlmacen>(sandbox);
    registerLogin<ops::AccesoUserXModuloXAlmacenPrecios>(sandbox);
    registerLogin<ops::AccesoUserXModuloXAlmacenPreciosNivel>(sandbox);
}

} // namespace korvel::sandbox

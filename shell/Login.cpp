/*
 * Drives the sign-in page. IngresarBtnClick asks the service whether it serves several companies
 * and fills the company picker. LoginBtnClick then runs one background task that checks the
 * service build, the credentials and the company record, and only its completion callback writes
 * the grant into the session. applyLogin stores the user, the company and the password, and
 * CerrarSessionBtnClick undoes the login. loadRememberedLogin fills the stored user and moves a
 * legacy password into the vault or fetches one from it.
 */
#include "shell/Login.h"

#include "service/Ikorvel.h"
#include "service/ServiceDescription.h"
#include "shell/Messages.h"
#include "shell/Navigator.h"
#include "shell/Session.h"
#include "shell/TaskRunner.h"
#include "shell/settings/PasswordVault.h"
#include "shell/settings/Settings.h"
#include "util/Version.h"

#include <memory>
#include <utility>

namespace korvel {

Login::Login(Session& session, Navigator& navigator, Messages& messages, TaskRunner& tasks, Settings& settings,
             Ikorvel& service, QObject* parent)
    : PageController(parent), m_session(session), m_navigator(navigator), m_messages(messages), m_tasks(tasks),
      m_settings(settings), m_service(service)
{}

// The confirm key runs whichever card is showing, the welcome card's button or sign-in, and always
// reports the key as handled.
bool Login::ok(Page)
{
    if (m_start.welcomeVisible())
        IngresarBtnClick();
    else
        LoginBtnClick();
    return true;
}

// The picker index counts as the company number only while the picker shows and the index is above
// 0; for example, a visible picker at index 3 gives 3, and a hidden one gives 0.
int Login::IdEmp() const
{
    const int index = m_start.company();
    return m_start.pickerVisible() && index > 0 ? index : 0;
}

// With company 3 picked the server gets "3@user"; otherwise it gets the plain user name.
QString Login::iUserText() const
{
    const int index = m_start.company();
    if (m_start.pickerVisible() && index > 0)
        return QString::number(index) + QLatin1Char('@') + m_start.user();
    return m_start.user();
}

// The warning appears only once loadRememberedLogin has run, so loading the stored setting at
// start-up does not raise it.
void Login::setPasswordVault(PasswordVault* vault)
{
    m_vault = vault;
    connect(&m_settings, &Settings::SwitchUserChanged, this, [this] {
        if (!m_rememberedLoaded || !m_settings.SwitchUser() || !m_vault)
            return;
        m_vault->whenKnown(this, [this](bool available) {
            if (!available)
                m_messages.ShowMsg(QString::fromUtf8(kRememberTitle), QString::fromUtf8(kNoKeychainText),
                                   Messages::Warning);
        });
    });
}

void Login::loadRememberedLogin()
{
    m_rememberedLoaded = true;
    // The legacy password is taken before the "remember" check, so it is taken even when
    // remembering is off.
    const std::optional<QString> legacy = m_settings.takeLegacyPass();
    if (!m_settings.SwitchUser())
        return;
    const QString user = m_settings.readUser();
    m_start.setUser(user);
    const QString address = m_settings.URLWSDL();
    // A legacy password moves into the vault. With no vault, m_explainPassword makes the welcome
    // step show the moved-password warning later.
    if (legacy && !legacy->isEmpty() && !user.isEmpty()) {
        if (!m_vault) {
            m_explainPassword = true;
            return;
        }
        // The callback may arrive later, so it holds its own copies of the user and the secret.
        m_vault->remember(address, user, *legacy, this, [this, user, secret = *legacy](bool kept) {
            if (kept)
                fillPass(user, secret);
            else
                m_explainPassword = true;
        });
        return;
    }
    if (m_vault)
        m_vault->fetch(address, user, this, [this, user](const QString& secret) { fillPass(user, secret); });
}

void Login::fillPass(const QString& user, const QString& secret)
{
    // A late answer fills the field only if the user is unchanged and nothing has been typed, so
    // it never overwrites the user's input.
    if (!secret.isEmpty() && m_start.user() == user && m_start.pass().isEmpty())
        m_start.setPass(secret);
}

void Login::IngresarBtnClick()
{
    if (m_tasks.busy())
        return;
    // The button stays disabled until an answer comes. The result, the failure callback and the
    // not-started case each enable it again.
    m_start.setPickerVisible(false);
    m_start.setIngresarEnabled(false);
    m_service.configure(m_settings.URLWSDL(), QLatin1String(kServiceName), QLatin1String(kPortName));

    struct Result {
        bool multi = false;
        bool unreachable = false; // the service description could not be read
        TListaDBS companies;
        QString error;
    };
    TaskPlan plan;
    plan.title = QStringLiteral("Conexión");
    plan.kind = TaskKind::Read;
    plan.noticeWhenUnreachable = false;
    plan.dialogMessage = QStringLiteral("Estableciendo Comunicación");
    plan.progressMessage = plan.dialogMessage;
    plan.showsError = false;
    // The work lambda touches m_start only through ctx.ui. The second callback gets its Result,
    // and the third gets the error text when the task fails or is cancelled.
    const bool started = m_tasks.run(
        plan,
        [this](TaskContext& ctx) {
            Result r;
            try {
                // A failed question counts as a single company. It counts as unreachable only when
                // the service description itself could not be read.
                r.multi = m_service.EsMultiEmpresa();
            } catch (const ServiceError& e) {
                r.error = e.message();
                r.unreachable = e.kind() == ServiceError::Kind::Description;
                r.multi = false;
            }
            if (r.multi) {
                // The picker shows before the list arrives; if GetSucursales fails, the picker
                // stays empty.
                ctx.ui([this] { m_start.setPickerVisible(true); });
                try {
                    r.companies = m_service.GetSucursales();
                } catch (const ServiceError&) {
                    // an empty picker; the sign-in card still shows
                }
            }
            return r;
        },
        [this](Result r) {
            m_start.setIngresarEnabled(true);
            // The error text is checked as well, because some description failures come back only
            // as that message.
            if (r.unreachable || r.error.contains(QLatin1String("unable to load wsdl"), Qt::CaseInsensitive)) {
                m_messages.ShowMsg(
                    QStringLiteral("Conexión"),
                    QStringLiteral(
                        "No hay conexión con el Servidor, verifique que cuente con Internet y el DNS sea correcto"),
                    Messages::Error);
                return;
            }
            // The stored index is reused only if it falls inside the list; for example, a stored 5
            // with three names selects 0.
            if (r.multi && m_start.pickerVisible()) {
                QStringList names;
                for (const TDBS& company : r.companies.ArrayDBS)
                    names << company.Nombre;
                m_start.setCompanies(names);
                const int stored = m_settings.readSucursal();
                m_start.setCompany(stored >= 0 && stored < names.size() ? stored : 0);
            } else {
                m_start.setCompanies({});
            }
            m_start.showSignIn();
            emit m_start.focusUserRequested();
            // std::exchange clears the flag, so the moved-password warning appears only once.
            if (std::exchange(m_explainPassword, false))
                m_messages.ShowMsg(QString::fromUtf8(kPasswordTitle), QString::fromUtf8(kMovedPasswordText),
                                   Messages::Warning);
        },
        [this](const QString& error) {
            // Cancelled: the welcome card as it was, without the picker the
            // abandoned answer may have shown.
            if (TaskRunner::isCancelled(error))
                m_start.setPickerVisible(false);
            m_start.setIngresarEnabled(true);
        });
    if (!started)
        m_start.setIngresarEnabled(true);
}

void Login::LoginBtnClick()
{
    // A negative index means no company is selected in the visible picker.
    if (m_start.pickerVisible() && m_start.company() < 0) {
        m_messages.ShowMsg(QStringLiteral("Empresa"), QStringLiteral("No hay empresa seleccionada"), Messages::Error);
        return;
    }
    if (m_tasks.busy())
        return;

    // These are read on the page before the task starts, and the lambdas keep their own copies.
    const QString user = iUserText();
    const QString pass = m_start.pass();
    const int company = IdEmp();
    const QString address = m_settings.URLWSDL();

    // What the server granted; the session takes it in the last step, so a
    // login the user abandons leaves nobody logged in.
    struct Attempt {
        bool granted = false;
        UserGrant grant;
        CompanyInfo info;
    };
    // Shared because both the work lambda and the completion callback use it, and the callback
    // runs after the work.
    auto attempt = std::make_shared<Attempt>();

    TaskPlan plan;
    plan.title = QStringLiteral("Inicio de Sesión");
    plan.kind = TaskKind::Read;
    plan.noticeWhenUnreachable = false;
    plan.dialogMessage = QStringLiteral("Iniciando Session");
    plan.waitMessage = QStringLiteral("Conectandose, espere");
    m_tasks.start(
        plan,
        [=, this](TaskContext& ctx) {
            // The session is reset first, so a failed attempt leaves nobody logged in from an
            // earlier login.
            ctx.ui([&] { m_session.Reiniciar(); });
            m_service.configure(address, QLatin1String(kServiceName), QLatin1String(kPortName));

            int build = 0;
            try {
                build = m_service.VersionWS();
            } catch (const ServiceError& e) {
                ctx.setError(QStringLiteral("El DNS no es correcto o esta fuera de linea ") + e.message());
                return;
            }
            ctx.ui([&] {
                m_session.setVersionServicio(build);
                if (build >= kMinimumBuild)
                    m_start.setLabelVer(QStringLiteral("App Build ") + appVersion() + QStringLiteral(" - Web Service ")
                                        + QString::number(build));
            });
            // The label is set only for a compatible build. If the server reported 40 and
            // kMinimumBuild were 45, the error would read "Server: 40  App: 45".
            if (build < kMinimumBuild) {
                ctx.setError(
                    QStringLiteral("WebService incompatible - Server: %1  App: %2").arg(build).arg(kMinimumBuild));
                return;
            }

            ctx.ui([&] { m_messages.UpdateEspera(QStringLiteral("Conectandose, credenciales")); });
            UserGrant& grant = attempt->grant;
            qint32 nuUser = 0, nuAlmacen = 0;
            QString msg;
            bool granted = false;
            try {
                // Every argument after msg is an output, filled in place: user number, warehouse
                // number, message, modules, warehouse, the four np values and the price level.
                granted = m_service.AccesoUserXModuloXAlmacenPreciosNivel(
                    user, pass, QStringLiteral("OP_KORVELMOVIL"), nuUser, nuAlmacen, msg, grant.modulos, grant.almacen,
                    grant.np[0], grant.np[1], grant.np[2], grant.np[3], grant.nivelPrecios);
            } catch (const ServiceError& e) {
                QString explanation;
                try {
                    // UltimoError gives the server's explanation. If that call also fails, the
                    // explanation stays empty and the original error is still shown.
                    explanation = m_service.UltimoError();
                } catch (const ServiceError&) {}
                ctx.setError(QStringLiteral("Ultimo Error: ") + explanation + QLatin1Char(' ') + e.message());
                return;
            }
            // `false` refuses whatever the message says; a refusal without
            // one still needs words.
            if (!granted) {
                ctx.setError(msg.trimmed().isEmpty() ? QStringLiteral("Usuario o contraseña incorrectos") : msg);
                return;
            }
            grant.nuUser = nuUser;
            grant.nuAlmacen = nuAlmacen;
            // granted is set only after the version and credential checks both pass.
            attempt->granted = true;
            ctx.ui([&] { m_messages.UpdateEspera(QStringLiteral("Conectandose, Información")); });

            // The company record; when it cannot be read the session goes on
            // with the values at hand and the error is shown at the end.
            CompanyInfo& info = attempt->info;
            try {
                info.empresa = m_service.GetEmpresa(company);
                // proTitulo collects the three ProTitulo fields in order.
                info.proTitulo = {info.empresa.ProTitulo1, info.empresa.ProTitulo2, info.empresa.ProTitulo3};
            } catch (const ServiceError& e) {
                info.empresa = {};
                ctx.setError(QStringLiteral("Error: ") + e.message());
            }
        },
        [this, attempt, user, pass](const QString& error) {
            // A grant still logs in when only the company record failed, while a cancel drops the
            // grant.
            if (attempt->granted && !TaskRunner::isCancelled(error)) {
                m_session.setCredentials(user, pass);
                m_session.setGrant(attempt->grant);
                CompanyInfo info = attempt->info;
                const QString trade = info.empresa.Comercial;
                const QString almacen = m_session.almacen();
                if (almacen.isEmpty())
                    info.tradeNameShown = trade;
                else
                    info.tradeNameShown = trade.isEmpty() ? almacen : trade + QLatin1Char('/') + almacen;
                // The ticket heading puts the company name and the shown trade name on two lines,
                // separated by '\r'.
                info.ticketHeading = info.empresa.Nombre + QLatin1Char('\r') + info.tradeNameShown;
                m_session.setCompany(info);
                m_session.setLogged(true);
                m_navigator.EmpresaBtnClick();
            }
            applyLogin(error);
        });
}

void Login::applyLogin(const QString& error)
{
    // Validar runs for every outcome, including failure and cancel.
    m_navigator.Validar();
    // Nothing of a login that did not succeed is remembered.
    if (!error.isEmpty() || !m_session.isLogged()) {
        // Shown by the task as "Inicio de Sesión" (a cancel shows nothing);
        // still logged out, the user field takes the focus again.
        if (!m_session.isLogged())
            emit m_start.focusUserRequested();
        return;
    }
    PrepararMenus();
    if (m_settings.SwitchUser()) {
        try {
            // A storage failure is ignored, so it cannot undo a login that already succeeded.
            m_settings.writeUser(m_start.user());
        } catch (...) {}
        // Without a keychain nothing is kept; turning "remember" on says so.
        if (m_vault)
            m_vault->remember(m_settings.URLWSDL(), m_start.user(), m_start.pass());
    }
    try {
        m_settings.writeSucursal(m_start.company());
    } catch (...) {}
    // The B and R switches take their stored values again for the new session.
    m_settings.setSwitchB(m_settings.readAuto());
    m_settings.setSwitchR(m_settings.readRecon());
    m_navigator.EmpresaBtnClick();
    emit loggedIn();
    // A server build older than the app's own build still works, but the user is told to update
    // it.
    if (m_session.versionServicio() < appBuildNumber())
        m_messages.ShowMsg(QStringLiteral("Web Service"),
                           QStringLiteral("Requiere actualizar su Web Service por lo menos al Build ") + appVersion()
                               + QStringLiteral(" para disfrutar de todos los cambios en esta nueva versión"),
                           Messages::Warning);
}

void Login::PrepararMenus()
{
    m_navigator.menu()->PrepararMenus(m_session);
    // Below kBarcodeBuild, barcode reading is forced off and cannot be switched on. Otherwise it
    // is enabled and takes its stored preference.
    if (m_session.versionServicio() < kBarcodeBuild) {
        m_settings.setReadBC(false);
        m_settings.setReadBCEnabled(false);
    } else {
        m_settings.setReadBCEnabled(true);
        m_settings.setReadBC(m_settings.readReadBC());
    }
    m_navigator.EmpresaBtnClick();
}

void Login::CerrarSessionBtnClick()
{
    m_navigator.setTitle(QStringLiteral("Korvel - Inicio de Sesión"));
    m_navigator.setDrawerOpen(false);
    m_session.setLogged(false);
    // Not remembering: no password stays in the keychain either.
    if (m_vault && !m_settings.SwitchUser()) {
        m_vault->forget(m_settings.URLWSDL(), m_start.user());
        const QString stored = m_settings.readUser();
        if (stored != m_start.user())
            m_vault->forget(m_settings.URLWSDL(), stored);
    }
    // Back on the first page, the welcome card shows, and the next sign-in asks about companies
    // again.
    m_navigator.showPage(Pages::TabItem1);
    m_navigator.Validar();
    m_start.showWelcome();
    emit loggedOut();
}

void Login::CreateAccountTextClick()
{
    m_messages.ShowMsg(QStringLiteral("Contactar"),
                       QStringLiteral("Debe contactar con el administrador del Sistema de la Empresa"),
                       Messages::Warning);
}

} // namespace korvel

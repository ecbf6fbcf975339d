/*
 * Drives the printer screen: builds the device list off the UI thread, applies it to the
 * PrinterManager and the picker model, keeps the chosen device, command set and code page in step
 * with Settings, and starts connects, test prints, saves and the label preview. Long work runs
 * through the page's TaskRunner, or through QtConcurrent with a QFutureWatcher; generation
 * counters drop results that a newer request overtook. The chosen device is held as a name in
 * Settings::cbxDevices and deviceIndex maps it back to a row, so a name absent from the list reads
 * as -1. The auto-connect reuses listPrinters, applyListing and connectPrinterByCode through
 * autoConnectSteps.
 */
#include "printing/screen/PrinterController.h"

#include "printing/commands/LabelTemplate.h"
#include "printing/layouts/TestPrints.h"
#include "printing/link/DeviceList.h"
#include "printing/link/PrinterKeys.h"
#include "printing/preview/TicketPreview.h"

#include "shell/Login.h"
#include "shell/Messages.h"
#include "shell/Session.h"
#include "shell/TaskRunner.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace korvel::printing {
namespace {

const QString kListTitle = QStringLiteral("Impresoras Bluetooth");
const QString kListWait = QStringLiteral("Recuperando Impresoras");

// A null list falls back to the platform's paired devices; m_paired is then shared by the screen's
// listing and the auto-connect's.
std::shared_ptr<const PairedDevices> orPlatform(std::shared_ptr<const PairedDevices> paired)
{
    if (paired)
        return paired;
    return std::shared_ptr<const PairedDevices>(platformPairedDevices());
}

std::unique_ptr<BlueTimer> orOneSecond(std::unique_ptr<BlueTimer> timer)
{
    // With no timer given, the auto-connect ticks every 1000 ms.
    return timer ? std::move(timer) : makeBlueTimer(1000);
}

} // namespace

// With a null paired list only the network printers come back and error stays empty; the settings
// file is read afresh on each call.
PrinterListing listPrinters(const std::shared_ptr<const PairedDevices>& paired, const QString& iniPath)
{
    PrinterListing listing;
    if (paired)
        listing.devices = paired->list(&listing.error);
    listing.devices = withNetworkPrinters(listing.devices, readNetworkPrinters(IniFile(iniPath)));
    return listing;
}

// Initialisation follows the declaration order, so m_requests and m_autoConnect see a built
// m_printer, m_ctx and m_paired; m_tokenIndex starts on "[RIGHT]", or -1 when the token list lacks
// it.
PrinterController::PrinterController(const PageContext& context, Login& login,
                                     std::shared_ptr<const PairedDevices> paired, std::unique_ptr<BlueTimer> timer,
                                     PrinterConnection* connection, QObject* parent)
    : PageController(parent), m_ctx(context), m_login(login), m_paired(orPlatform(std::move(paired))),
      m_printer(m_paired, connection ? connection : new PrinterConnection()),
      m_requests(
          m_printer, m_ctx.messages, [this] { return ticketContext(); }, [this] { return m_ctx.settings.codigo(); }),
      m_autoConnect(autoConnectSteps(), orOneSecond(std::move(timer))), m_tokens(templateTokens()),
      m_tokenIndex(int(m_tokens.indexOf(QStringLiteral("[RIGHT]"))))
{
    Settings& settings = m_ctx.settings;
    // The widths, the custom-width switch and the line spacing as the
    // settings load and the settings save set them.
    connect(&settings, &Settings::printerStateApplied, this,
            [this](const PrinterState& state) { applyPrinterState(m_printer.module(), state); });
    connect(&settings, &Settings::SwitchRChanged, this,
            [this] { m_printer.setReconnectInDocuments(m_ctx.settings.SwitchR()); });
    // The connection above covers only later changes, so the current switch is applied once here.
    m_printer.setReconnectInDocuments(settings.SwitchR());
    connect(&settings, &Settings::cbxDevicesChanged, this, [this] {
        emit deviceIndexChanged();
        emit buttonsChanged();
    });
    // deviceIndex is a name lookup in the model, so a new list can change it as much as a new
    // chosen name can.
    connect(&m_devices, &QAbstractItemModel::modelReset, this, [this] {
        emit deviceIndexChanged();
        emit buttonsChanged();
    });

    connect(&m_printer, &PrinterManager::statusChanged, this, &PrinterController::statusChanged);
    connect(&m_printer, &PrinterManager::connectedChanged, this, &PrinterController::buttonsChanged);
    // Runs whatever the outcome, so "Conectar" is enabled again and the command set is reapplied
    // after every attempt.
    connect(&m_printer, &PrinterManager::connectFinished, this, [this] {
        m_connecting = false;
        emit buttonsChanged();
        cbxDevicesClick();
    });
    // "Conectar" succeeded: the device and the command set are kept; a
    // failure to write them is ignored.
    connect(&m_printer, &PrinterManager::printerConnected, this, [this](const QString& name) {
        Settings* settings = &m_ctx.settings;
        // Read on the UI thread before the task starts, so the saved command set is the one in
        // force when the connection succeeded.
        const int comando = settings->Comando();
        TaskPlan plan;
        plan.exclusive = false;
        plan.showsError = false;
        m_ctx.tasks.start(plan, [settings, name, comando](TaskContext&) {
            settings->writePrinter(name);
            settings->writeComando(comando);
        });
    });
    // A session reset closes the preview and drops any render still under way.
    connect(&m_ctx.session, &Session::reset, this, &PrinterController::CerrarVistaPreviaClick);
}

PrinterController::~PrinterController()
{
    // The auto-connect steps capture this, so they are stopped before the members go away.
    m_autoConnect.stop();
}

TicketContext PrinterController::ticketContext() const
{
    const Session& session = m_ctx.session;
    TicketContext context;
    context.companyName = session.companyName();
    context.tradeName = session.tradeName();
    context.companyRfc = session.empresa().RFC;
    context.companyAddress = session.empresa().Domicilio;
    // The text of the login field, without the company prefix of the login name.
    context.userName = m_login.start()->user();
    context.serverVersion = session.versionServicio();
    // The time comes from the page context's clock.
    context.now = m_ctx.clock();
    context.locale = QLocale();
    return context;
}

// ---- Login

void PrinterController::loggedIn()
{
    loadStoredChoices();
    if (m_ctx.settings.SwitchB())
        m_autoConnect.start();
}

void PrinterController::loggedOut()
{
    m_autoConnect.stop();
}

void PrinterController::loadStoredChoices()
{
    Settings& settings = m_ctx.settings;
    const QString printer = settings.readPrinter();
    // Before any device list the stored name stands for the choice.
    settings.setCbxDevices(!m_listed || m_devices.indexOf(printer) >= 0 ? printer : QString());
    setComandoFromCode(settings.readComando());
    settings.loadCodigo();
    // A stored code page outside the known pages falls back to UTF-8 in CodigoPaginaChange.
    CodigoPaginaChange(int(readCodePage(IniFile(settings.iniPath()))));
    cbxDevicesClick();
}

// ---- Device list

void PrinterController::prepare(Page)
{
    btnListarClick();
}

void PrinterController::btnListarClick()
{
    listDevices();
}

void PrinterController::listDevices(const QString& select)
{
    // Every request takes a new generation; apply drops any result but the latest, and the
    // QPointer drops results that arrive after the controller is gone.
    const quint64 generation = ++m_listGeneration;
    setListing(true);
    const std::shared_ptr<const PairedDevices> paired = m_paired;
    const QString ini = m_ctx.settings.iniPath();
    QPointer<PrinterController> self(this);
    auto apply = [self, generation, select](const PrinterListing& listing) {
        if (self && generation == self->m_listGeneration)
            self->applyListing(listing, select);
    };
    TaskPlan plan;
    plan.kind = TaskKind::Read;
    plan.title = kListTitle;
    plan.waitMessage = kListWait;
    if (m_ctx.tasks.run(
            plan, [paired, ini](TaskContext&) { return listPrinters(paired, ini); }, apply,
            [this](const QString&) { setListing(false); }))
        return;
    // Another task is running: list all the same, without the overlay.
    auto* watcher = new QFutureWatcher<PrinterListing>(this);
    // Without the task runner there is no error callback; failures reach the screen only through
    // listing.error.
    connect(watcher, &QFutureWatcherBase::finished, this, [watcher, apply] {
        watcher->deleteLater();
        apply(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run([paired, ini] { return listPrinters(paired, ini); }));
}

void PrinterController::applyListing(const PrinterListing& listing, const QString& select)
{
    Settings& settings = m_ctx.settings;
    m_listed = true;
    m_listError = listing.error;
    m_printer.setDevices(listing.devices);
    m_devices.setNames(m_printer.deviceNames());
    // A select from the network-printer buttons wins over the stored printer; a wanted name
    // missing from the new list leaves the choice empty.
    const QString wanted = select.isEmpty() ? settings.readPrinter() : select;
    settings.setCbxDevices(m_devices.indexOf(wanted) >= 0 ? wanted : QString());
    cbxDevicesClick();
    // The stored command set, template and code page are reloaded, so unsaved edits on the screen
    // give way to the saved values.
    setComandoFromCode(settings.readComando());
    settings.loadCodigo();
    CodigoPaginaChange(int(readCodePage(IniFile(settings.iniPath()))));
    setListing(false);
    emit devicesRefreshed();
}

void PrinterController::setListing(bool listing)
{
    // Every start notifies again while a redundant stop does not; listError shares this signal, so
    // it is set before the stop notifies.
    if (m_listing == listing && !listing)
        return;
    m_listing = listing;
    emit listingChanged();
}

int PrinterController::deviceIndex() const
{
    const QString& name = m_ctx.settings.cbxDevices();
    // An empty name gives -1 without a lookup.
    return name.isEmpty() ? -1 : m_devices.indexOf(name);
}

bool PrinterController::networkSelected() const
{
    // The name must both parse as a network printer and be in the current list.
    return networkPrinter(m_ctx.settings.cbxDevices()).has_value() && deviceIndex() >= 0;
}

void PrinterController::cbxDevicesChange(int index)
{
    // QStringList::value gives an empty string for an index out of range, so -1 clears the choice.
    m_ctx.settings.setCbxDevices(m_devices.names().value(index));
    cbxDevicesClick();
}

void PrinterController::cbxDevicesClick()
{
    applyComando(m_printer.module(), m_ctx.settings.Comando());
    emit buttonsChanged();
}

bool PrinterController::pruebaEnabled() const
{
    return m_printer.isConnected() && deviceIndex() >= 0;
}

// ---- Command set and ticket configuration

QStringList PrinterController::commandSets() const
{
    return {commandSetName(CommandSet::EscPos), commandSetName(CommandSet::Cpcl), commandSetName(CommandSet::Slcs)};
}

void PrinterController::setComandoFromCode(int index)
{
    // Set by code: the width defaults of ComandoChange are not applied.
    m_ctx.settings.setComando(index);
    // Unlike ComandoChange, the widths are left as they are.
    applyComando(m_printer.module(), index);
}

void PrinterController::ComandoChange(int index)
{
    Settings& settings = m_ctx.settings;
    settings.setComando(index);
    cbxDevicesClick();
    PrinterModule& module = m_printer.module();
    // The defaults come from the command set cbxDevicesClick just applied to the module, then are
    // copied into the three form widths.
    module.setWidths(AnchosPorDefecto(module.ComandoImpresora));
    settings.setFImp1(module.FontImp1);
    settings.setFImp2(module.FontImp2);
    settings.setFImp3(module.FontImp3);
}

void PrinterController::Papel50mmClick()
{
    const PaperPreset preset = Papel55mm();
    Settings& settings = m_ctx.settings;
    settings.setPerFont(true);
    settings.setFImp1(preset.widths.small);
    settings.setFImp2(preset.widths.normal);
    settings.setFImp3(preset.widths.large);
    settings.setLineSp(preset.lineSp);
}

void PrinterController::Papel80mmClick()
{
    const PaperPreset preset = Papel80mm();
    Settings& settings = m_ctx.settings;
    settings.setPerFont(true);
    settings.setFImp1(preset.widths.small);
    settings.setFImp2(preset.widths.normal);
    settings.setFImp3(preset.widths.large);
    settings.setLineSp(preset.lineSp);
}

void PrinterController::CodigoPaginaChange(int index)
{
    // Example: -1 or an index past the list gives UTF-8; the signal fires only when the page
    // really changes.
    const CodePage page = index >= 0 && index < int(codePageNames().size()) ? CodePage(index) : CodePage::Utf8;
    if (page == m_printer.module().codePage)
        return;
    m_printer.module().codePage = page;
    emit codePageChanged();
}

void PrinterController::GuardarImpBtnClick()
{
    Settings* settings = &m_ctx.settings;
    // Everything the task needs is read here on the UI thread and captured by value; the task
    // touches only settings and the file.
    const bool logged = m_ctx.session.isLogged();
    const StartScreen& start = *m_login.start();
    const Settings::LoginForm login{start.user(), start.pass(), start.company()};
    const CodePage page = m_printer.module().codePage;
    TaskPlan plan;
    plan.title = QStringLiteral("Configurar");
    plan.waitMessage = QStringLiteral("Guardando configuración");
    // The widths reach the printer through printerStateApplied, queued to this thread.
    m_ctx.tasks.start(plan, [settings, logged, login, page](TaskContext& ctx) {
        bool complete = settings->saveSettings(logged, login);
        try {
            IniFile file(settings->iniPath());
            writeCodePage(file, page);
        } catch (const IniError&) {
            // A failed code-page write marks the save incomplete, and the error names the settings
            // file.
            complete = false;
        }
        if (!complete)
            ctx.setError(QStringLiteral("No se pudo guardar toda la configuración en ") + settings->iniPath());
    });
}

// ---- Connection and test prints

void PrinterController::btnConectarClick()
{
    if (m_connecting)
        return;
    // With no device chosen nothing is awaited, so m_connecting stays false and the buttons are
    // refreshed here.
    m_connecting = !m_ctx.settings.cbxDevices().isEmpty();
    emit buttonsChanged();
    m_printer.btnConectarClick(m_ctx.settings.cbxDevices());
    if (!m_connecting)
        cbxDevicesClick();
}

void PrinterController::connectPrinterByCode(std::function<void()> done)
{
    // done runs exactly once: at once when there is nothing to connect, otherwise on the next
    // connectFinished, after which the one-shot connection removes itself.
    if (m_ctx.settings.cbxDevices().isEmpty() && !m_connecting) {
        btnConectarClick(); // only the status text changes
        done();
        return;
    }
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(&m_printer, &PrinterManager::connectFinished, this, [once, done] {
        QObject::disconnect(*once);
        done();
    });
    if (!m_connecting) // else the connection under way is the one waited for
        btnConectarClick();
}

void PrinterController::btnImprimirClick()
{
    // Both test prints need a connection and a listed chosen device; otherwise the click does
    // nothing.
    if (pruebaEnabled())
        m_requests.labelTest();
}

void PrinterController::btnImprimir2Click()
{
    if (pruebaEnabled())
        m_requests.ticketTest();
}

// ---- Network printers

void PrinterController::AgregarImpresoraRedClick(const QString& text)
{
    const QString name = text.trimmed();
    // Text that does not parse as a network printer only shows the expected form.
    if (!networkPrinter(name)) {
        m_ctx.messages.ShowMsg(QStringLiteral("Impresora"),
                               QStringLiteral("Escriba la impresora de red como tcp://servidor:9100"),
                               Messages::Warning);
        return;
    }
    QStringList names = readNetworkPrinters(IniFile(m_ctx.settings.iniPath()));
    // A name already kept is not added twice, but the list is still written and refreshed with it
    // chosen.
    if (!names.contains(name))
        names << name;
    writeNetworkPrinters(names, name);
}

void PrinterController::QuitarImpresoraRedClick()
{
    if (!networkSelected())
        return;
    QStringList names = readNetworkPrinters(IniFile(m_ctx.settings.iniPath()));
    // Every copy of the chosen name is removed; the refresh then falls back to the stored printer.
    names.removeAll(m_ctx.settings.cbxDevices());
    writeNetworkPrinters(names, {});
}

void PrinterController::writeNetworkPrinters(const QStringList& names, const QString& select)
{
    const QString ini = m_ctx.settings.iniPath();
    TaskPlan plan;
    plan.title = QStringLiteral("Impresora");
    plan.waitMessage = QStringLiteral("Guardando impresora");
    QPointer<PrinterController> self(this);
    m_ctx.tasks.start(
        plan,
        [ini, names](TaskContext&) {
            IniFile file(ini);
            printing::writeNetworkPrinters(file, names);
        },
        [self, select](const QString& error) {
            // Only a successful write refreshes the list, choosing select when it is listed.
            if (self && error.isEmpty())
                self->listDevices(select);
        });
}

// ---- Template editor

void PrinterController::setTokenIndex(int index)
{
    // -1 means no token; other values out of range and the current index are ignored.
    if (index < -1 || index >= int(m_tokens.size()) || index == m_tokenIndex)
        return;
    m_tokenIndex = index;
    emit tokenIndexChanged();
}

void PrinterController::ComandoAddBtnClick()
{
    if (m_tokenIndex < 0)
        return;
    Settings& settings = m_ctx.settings;
    const QString text = settings.codigo();
    const QString& token = m_tokens.at(m_tokenIndex);
    // Example: "ABC" becomes "ABC\n[RIGHT]", while "ABC\n" and an empty template get the token
    // without an added line break.
    const bool lineStart = text.isEmpty() || text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'));
    settings.setCodigo(lineStart ? text + token : text + QLatin1Char('\n') + token);
    setTokenIndex(-1);
}

void PrinterController::CodeReiniciarBtnClick()
{
    m_ctx.settings.setCodigo(PlantillaBC());
}

void PrinterController::CodeLimpiarBtnClick()
{
    m_ctx.settings.setCodigo({});
}

void PrinterController::CodeGuardarBtnClick()
{
    Settings* settings = &m_ctx.settings;
    Messages* messages = &m_ctx.messages;
    TaskPlan plan;
    plan.title = QStringLiteral("Configuración");
    plan.waitMessage = QStringLiteral("Guardando configuración");
    m_ctx.tasks.start(
        plan, [settings](TaskContext&) { settings->savePrinterKeys(); },
        [messages](const QString& error) {
            // Only a save without error shows the success message.
            if (error.isEmpty())
                messages->ShowMsg(QStringLiteral("Configuración"),
                                  QStringLiteral("Configuración guardada exitosamente"), Messages::Success);
        });
}

void PrinterController::VistaPreviaBtnClick()
{
    // The label of the test print with the editor's template, as an ESC/POS
    // printer with this screen's widths, spacing and code page prints it.
    PrinterModule module = m_printer.module();
    module.ComandoImpresora = CommandSet::EscPos;
    TicketJob job(module);
    labelTestPrint(job, m_ctx.settings.codigo(), ticketContext());
    const QByteArray bytes = job.take().bytes;
    // Example: custom widths on with FontImp2 at or below the 55 mm preset's normal width gives 58
    // mm; anything else gives 80 mm.
    const int paperMm = module.PerFont && module.FontImp2 <= Papel55mm().widths.normal ? 58 : 80;
    const quint64 generation = ++m_previewGeneration;
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, paperMm] {
        watcher->deleteLater();
        // Drops renders overtaken by a newer preview or by CerrarVistaPreviaClick.
        if (generation != m_previewGeneration)
            return;
        m_preview = watcher->result();
        m_previewPaper = QStringLiteral("%1 mm").arg(paperMm);
        emit previewChanged();
    });
    watcher->setFuture(QtConcurrent::run([bytes, paperMm] { return renderTicketPreview(bytes, paperMm); }));
}

void PrinterController::CerrarVistaPreviaClick()
{
    // Bumped even with no preview shown, so a render still under way is never displayed.
    ++m_previewGeneration;
    if (m_preview.isNull())
        return;
    m_preview = {};
    emit previewChanged();
}

// ---- Auto-connect

AutoConnectSteps PrinterController::autoConnectSteps()
{
    AutoConnectSteps steps;
    Messages* messages = &m_ctx.messages;
    TaskRunner* tasks = &m_ctx.tasks;
    // A running task counts as shown activity too.
    steps.activityShown = [messages, tasks] { return messages->activityVisible() || tasks->busy(); };
    steps.showActivity = [messages](const QString& text) { messages->showActivity(text); };
    steps.showBusy = [messages](const QString& text) { messages->CargarEspera(text); };
    steps.setActivityMessage = [messages](const QString& text) { messages->setActivityMessage(text); };
    steps.hideActivityAndBusy = [messages] {
        messages->hideActivity();
        messages->DesCargarEspera();
    };
    const std::shared_ptr<const PairedDevices> paired = m_paired;
    const QString ini = m_ctx.settings.iniPath();
    steps.listDevices = [paired, ini] { return listPrinters(paired, ini).devices; };
    steps.refreshList = [this](const QList<PrinterDevice>& devices) {
        ++m_listGeneration; // a refresh still under way on the screen is older
        // Applied with no error and no select, so the stored printer is chosen when listed.
        applyListing({devices, {}});
    };
    steps.connectPrinter = [this](std::function<void()> done) { connectPrinterByCode(std::move(done)); };
    return steps;
}

} // namespace korvel::printing

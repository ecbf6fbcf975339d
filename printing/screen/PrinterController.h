#pragma once
// The printer screen (`TabPrinter`) and the printer of the application: the
// device list (the paired Bluetooth printers, then the network printers
// added here) made off the UI thread, "Conectar", the command set with its
// width defaults, the ticket configuration and its paper presets, the label
// template editor with its preview, the two test prints, the auto-connect
// after login, and the print requests of the other screens.
//
// The values the settings file keeps for this screen (the chosen device,
// the two switches, the command set, the widths, the template) are the
// settings object's properties, because saving the settings screen writes
// them too; this controller holds what only the screen knows.

#include "platform/PairedDevices.h"
#include "printing/link/AutoConnect.h"
#include "printing/link/PrinterManager.h"
#include "printing/screen/DeviceListModel.h"
#include "printing/screen/PrintRequests.h"

#include "shell/PageContext.h"
#include "shell/PageController.h"
#include "shell/settings/Settings.h"

#include <QColor>
#include <QImage>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace korvel {
class Login;
}

namespace korvel::printing {

// What a device list refresh found: the devices in picker order, and why
// the Bluetooth part is missing (empty when it is not).
struct PrinterListing {
    QList<PrinterDevice> devices;
    QString error;
};
// The paired devices, then the network printers kept in the settings file
// at iniPath. Blocks; runs off the UI thread.
PrinterListing listPrinters(const std::shared_ptr<const PairedDevices>& paired, const QString& iniPath);

class PrinterController : public PageController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the application")

    Q_PROPERTY(korvel::Settings* form READ form CONSTANT)
    Q_PROPERTY(korvel::printing::DeviceListModel* devices READ devices CONSTANT)
    Q_PROPERTY(int deviceIndex READ deviceIndex NOTIFY deviceIndexChanged)
    Q_PROPERTY(bool listing READ listing NOTIFY listingChanged)
    Q_PROPERTY(QString listError READ listError NOTIFY listingChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusChanged)
    Q_PROPERTY(QColor statusColor READ statusColor NOTIFY statusChanged)
    Q_PROPERTY(bool connected READ connected NOTIFY buttonsChanged)
    Q_PROPERTY(bool conectarEnabled READ conectarEnabled NOTIFY buttonsChanged)
    Q_PROPERTY(bool pruebaEnabled READ pruebaEnabled NOTIFY buttonsChanged)
    Q_PROPERTY(bool networkSelected READ networkSelected NOTIFY deviceIndexChanged)
    Q_PROPERTY(QStringList commandSets READ commandSets CONSTANT)
    Q_PROPERTY(QStringList codePages READ codePages CONSTANT)
    Q_PROPERTY(int codePageIndex READ codePageIndex NOTIFY codePageChanged)
    Q_PROPERTY(QStringList tokens READ tokens CONSTANT)
    Q_PROPERTY(int tokenIndex READ tokenIndex WRITE setTokenIndex NOTIFY tokenIndexChanged)
    Q_PROPERTY(int minWidth READ minWidth CONSTANT)
    Q_PROPERTY(int maxWidth READ maxWidth CONSTANT)
    Q_PROPERTY(QImage previewImage READ previewImage NOTIFY previewChanged)
    Q_PROPERTY(bool previewVisible READ previewVisible NOTIFY previewChanged)
    Q_PROPERTY(QString previewPaper READ previewPaper NOTIFY previewChanged)

public:
    // `paired`, `timer` and `connection` default to the platform's paired
    // devices, a one-second timer and the link of each device kind; tests
    // pass their own (the connection is then owned by the controller).
    PrinterController(const PageContext& context, Login& login, std::shared_ptr<const PairedDevices> paired = {},
                      std::unique_ptr<BlueTimer> timer = {}, PrinterConnection* connection = nullptr,
                      QObject* parent = nullptr);
    ~PrinterController() override;

    QList<Page> pages() const override { return {Pages::TabPrinter}; }
    // Opened from the side menu: the device list is refreshed.
    void prepare(Page) override;

    PrinterManager& printer() { return m_printer; }
    PrintRequests* requests() { return &m_requests; }
    AutoConnect& autoConnect() { return m_autoConnect; }
    TicketContext ticketContext() const;

    // After a login: the stored printer choices are loaded into the form (so
    // that saving the settings screen writes them back unchanged) and, with
    // "Auto conectar al iniciar sesión" on, the auto-connect starts.
    void loggedIn();
    void loggedOut();

    Settings* form() { return &m_ctx.settings; }
    DeviceListModel* devices() { return &m_devices; }
    int deviceIndex() const;
    bool listing() const { return m_listing; }
    QString listError() const { return m_listError; }
    QString statusText() const { return m_printer.statusText(); }
    QColor statusColor() const { return m_printer.statusColor(); }
    bool connected() const { return m_printer.isConnected(); }
    bool conectarEnabled() const { return !m_connecting; }
    // Both "Prueba" buttons: connected and a device with a name selected.
    bool pruebaEnabled() const;
    bool networkSelected() const;
    QStringList commandSets() const;
    QStringList codePages() const { return codePageNames(); }
    int codePageIndex() const { return int(m_printer.module().codePage); }
    QStringList tokens() const { return m_tokens; }
    int tokenIndex() const { return m_tokenIndex; }
    void setTokenIndex(int index);
    int minWidth() const { return kMinWidth; }
    int maxWidth() const { return kMaxWidth; }
    QImage previewImage() const { return m_preview; }
    bool previewVisible() const { return !m_preview.isNull(); }
    QString previewPaper() const { return m_previewPaper; }

    // Device list refresh and restore of the saved choices.
    Q_INVOKABLE void btnListarClick();
    // A device picked in `cbxDevices`.
    Q_INVOKABLE void cbxDevicesChange(int index);
    // Command set from `Comando`; buttons.
    Q_INVOKABLE void cbxDevicesClick();
    // `Comando` changed by the user: the widths of the new command set.
    Q_INVOKABLE void ComandoChange(int index);
    Q_INVOKABLE void btnConectarClick();
    Q_INVOKABLE void btnImprimirClick();
    Q_INVOKABLE void btnImprimir2Click();
    Q_INVOKABLE void Papel50mmClick();
    Q_INVOKABLE void Papel80mmClick();
    Q_INVOKABLE void GuardarImpBtnClick();
    Q_INVOKABLE void CodigoPaginaChange(int index);
    // Network printers ("tcp://host:9100").
    Q_INVOKABLE void AgregarImpresoraRedClick(const QString& name);
    Q_INVOKABLE void QuitarImpresoraRedClick();
    // Template editor.
    Q_INVOKABLE void ComandoAddBtnClick();
    Q_INVOKABLE void CodeReiniciarBtnClick();
    Q_INVOKABLE void CodeLimpiarBtnClick();
    Q_INVOKABLE void CodeGuardarBtnClick();
    Q_INVOKABLE void VistaPreviaBtnClick();
    Q_INVOKABLE void CerrarVistaPreviaClick();

signals:
    void deviceIndexChanged();
    void listingChanged();
    void statusChanged();
    void buttonsChanged();
    void codePageChanged();
    void tokenIndexChanged();
    void previewChanged();
    // A device list refresh was applied (tests, scripts).
    void devicesRefreshed();

private:
    AutoConnectSteps autoConnectSteps();
    void listDevices(const QString& select = {});
    void applyListing(const PrinterListing& listing, const QString& select = {});
    void loadStoredChoices();
    void setListing(bool listing);
    void setComandoFromCode(int index);
    void connectPrinterByCode(std::function<void()> done);
    void writeNetworkPrinters(const QStringList& names, const QString& select);

    PageContext m_ctx;
    Login& m_login;
    std::shared_ptr<const PairedDevices> m_paired;
    PrinterManager m_printer;
    DeviceListModel m_devices;
    PrintRequests m_requests;
    AutoConnect m_autoConnect;
    const QStringList m_tokens;
    int m_tokenIndex;
    bool m_listing = false;
    bool m_listed = false; // a device list has been applied since start-up
    quint64 m_listGeneration = 0;
    QString m_listError;
    bool m_connecting = false;
    QImage m_preview;
    QString m_previewPaper;
    quint64 m_previewGeneration = 0;
};

} // namespace korvel::printing

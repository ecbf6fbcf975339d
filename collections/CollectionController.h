#pragma once
// Collections (`TabCobranza`): one payment of one client over up to ten of
// the client's open documents. It owns the collection client
// (`ClienteCobro`), the open documents (`DocsCobranza`), the selection and
// the payment panel.
//
// A payment is money, so it is sent once: "Registrar Abono" is disabled from
// the tap until the answer is handled. When the answer is lost (the
// connection broke after the request left), nobody knows whether the server
// registered it: the panel then stays locked on that payment, tells the
// collector so, and its button looks the payment up in the client's payments
// history ("Verificar Abono") instead of sending it again. Only a lookup
// that does not find it lets the payment be sent again.
//
// The lock outlives the screen: a payment is written to the pending payments
// file before its request leaves and stays there until its answer is read or
// a lookup settles it. Entering "Cobranza" or picking that client again (after
// Back, a restart or a killed process) puts the waiting payment back on the
// screen, locked, and no other payment of that client is sent meanwhile.

#include "collections/CollectionRules.h"
#include "collections/DebtListModel.h"
#include "collections/PaymentSender.h"
#include "collections/PendingPayments.h"

#include "IkorvelRecords.h"
#include "shell/Codes.h"
#include "shell/PageContext.h"
#include "shell/PageController.h"
#include "shell/PickRequest.h"

#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace korvel {

class CollectionController : public PageController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the application")

    // Header
    Q_PROPERTY(QString LabelCobNum READ labelCobNum NOTIFY clientChanged)
    Q_PROPERTY(QString LabelCobNombre READ labelCobNombre NOTIFY clientChanged)
    Q_PROPERTY(QString LabelCobRFC READ labelCobRFC NOTIFY clientChanged)
    Q_PROPERTY(bool mxn READ mxn WRITE setMxn NOTIFY currencyChanged)
    Q_PROPERTY(bool currencyEnabled READ currencyEnabled NOTIFY currencyChanged)
    // Panels
    Q_PROPERTY(bool listVisible READ listVisible NOTIFY panelsChanged)
    Q_PROPERTY(bool listEnabled READ listEnabled NOTIFY panelsChanged)
    Q_PROPERTY(bool checkMode READ checkMode NOTIFY panelsChanged)
    Q_PROPERTY(bool panelVisible READ panelVisible NOTIFY panelsChanged)
    Q_PROPERTY(bool toolbarVisible READ toolbarVisible NOTIFY panelsChanged)
    Q_PROPERTY(bool sumVisible READ sumVisible NOTIFY panelsChanged)
    Q_PROPERTY(bool confirmVisible READ confirmVisible NOTIFY panelsChanged)
    Q_PROPERTY(QString confirmText READ confirmText NOTIFY panelsChanged)
    // List and selection
    Q_PROPERTY(korvel::DebtListModel* debts READ debts CONSTANT)
    Q_PROPERTY(int currentRow READ currentRow NOTIFY selectionChanged)
    Q_PROPERTY(QString LabelSuma READ labelSuma NOTIFY selectionChanged)
    Q_PROPERTY(QString LabelCobTotal READ labelCobTotal NOTIFY selectionChanged)
    Q_PROPERTY(QString EditTotalCob READ editTotalCob NOTIFY selectionChanged)
    Q_PROPERTY(bool generarEnabled READ generarEnabled NOTIFY selectionChanged)
    Q_PROPERTY(bool cancelarEnabled READ cancelarEnabled NOTIFY clientChanged)
    // Payment panel
    Q_PROPERTY(QString NumOpera READ numOpera WRITE setNumOpera NOTIFY formChanged)
    Q_PROPERTY(QString EditPago READ editPago WRITE setEditPago NOTIFY formChanged)
    Q_PROPERTY(int FP READ fp WRITE setFp NOTIFY formChanged)
    Q_PROPERTY(QStringList paymentForms READ paymentForms CONSTANT)
    Q_PROPERTY(bool formEnabled READ formEnabled NOTIFY paymentStateChanged)
    Q_PROPERTY(bool registering READ registering NOTIFY paymentStateChanged)
    Q_PROPERTY(bool paymentUnknown READ paymentUnknown NOTIFY paymentStateChanged)
    Q_PROPERTY(QString registrarText READ registrarText NOTIFY paymentStateChanged)
    Q_PROPERTY(QString pendingNotice READ pendingNotice NOTIFY paymentStateChanged)
    // "Efectivo" needs no operation number.
    Q_PROPERTY(bool operationRequired READ operationRequired NOTIFY formChanged)

public:
    explicit CollectionController(const PageContext& context, QObject* parent = nullptr);

    QList<Page> pages() const override { return {Pages::TabCobranza}; }
    // Entering from the main menu ends any collection in progress.
    void prepare(Page) override;
    bool add(Page) override;
    // Back over an open payment panel asks before the typed payment is discarded.
    bool back(Page) override;
    void contribute(Page, ScreenState& state) const override;

    const TCliente& ClienteCobro() const { return m_client; }
    bool hasClient() const { return m_client.NuClienteKorvel != 0; }
    const TListaCobranza& DocsCobranza() const { return m_debts.debts(); }
    const DebtSelection& selection() const { return m_selection; }
    Currency currency() const { return m_mxn ? Currency::Pesos : Currency::Dollars; }

    QString labelCobNum() const;
    QString labelCobNombre() const;
    QString labelCobRFC() const { return hasClient() ? m_client.RFC : QString(); }
    bool mxn() const { return m_mxn; }
    void setMxn(bool mxn);
    bool currencyEnabled() const { return m_currencyEnabled; }
    bool listVisible() const { return m_listVisible; }
    bool listEnabled() const { return m_listEnabled; }
    bool checkMode() const { return m_checkMode; }
    bool panelVisible() const { return m_panelVisible; }
    bool toolbarVisible() const { return m_toolbarVisible; }
    bool sumVisible() const { return m_sumVisible; }
    bool confirmVisible() const { return m_confirm != Confirm::None; }
    QString confirmText() const;
    DebtListModel* debts() { return &m_debts; }
    int currentRow() const { return m_currentRow; }
    QString labelSuma() const { return selectionLabel(m_selection); }
    QString labelCobTotal() const { return m_totalLabel; }
    QString editTotalCob() const { return m_total; }
    bool generarEnabled() const { return hasClient() && selectionPayable(m_selection); }
    bool cancelarEnabled() const { return hasClient(); }
    QString numOpera() const { return m_numOpera; }
    void setNumOpera(const QString& text);
    QString editPago() const { return m_editPago; }
    void setEditPago(const QString& text);
    int fp() const { return m_fp; }
    void setFp(int position);
    QStringList paymentForms() const { return paymentFormNames(); }
    bool formEnabled() const { return !m_registering && !m_lost; }
    bool registering() const { return m_registering; }
    bool paymentUnknown() const { return m_lost.has_value(); }
    QString registrarText() const;
    QString pendingNotice() const;
    bool operationRequired() const { return paymentNeedsOperationNumber(m_fp); }
    // The waiting payments file of this screen.
    const PendingPaymentStore& pendingPayments() const { return *m_pending; }

    // Step 1: the toolbar's add button while no client is chosen.
    Q_INVOKABLE void NuevoCobranzaBtnClick();
    // Step 2: the client's open documents in the chosen currency.
    Q_INVOKABLE void ConsultarFacturaBtnClick();
    // A tap on a row: its check box flips, it becomes the current row, and
    // the selection is recounted.
    Q_INVOKABLE void ListCobItemClick(int row);
    // Step 3: the recount.
    Q_INVOKABLE void ListCobClick();
    // Step 4: "Generar Cobro".
    Q_INVOKABLE void GenerarCobranzaBtnClick();
    // Step 5: "Registrar Abono" (or "Verificar Abono" while a lost answer is
    // being cleared up).
    Q_INVOKABLE void RegistrarAbonoBtnClick();
    // Step 6: "Cancelar" of the payment panel.
    Q_INVOKABLE void CancelarGuAbonoBtnClick();
    // Step 7: "Cancelar Cobro" asks; the answer (to this question or to
    // discarding a typed payment on Back) comes to CancelarCobroRespuesta.
    Q_INVOKABLE void CancelarCobranzaBtnClick();
    Q_INVOKABLE void CancelarCobroRespuesta(bool yes);
    // Step 8.
    Q_INVOKABLE void CerrarCobro();
    // Step 9: the invoice PDF of a row, opened (swipe "Ver PDF") or shared.
    Q_INVOKABLE void ListCobDeletingItem(int row);
    Q_INVOKABLE void CompartirPDFFacClick();

    // The client chosen on the client list this collection asked.
    void ClienteCobroElegido(const TCliente& client);
    // The currency chooser answered.
    void MonedaElegida(CurrencyPurpose purpose, Currency currency);
    // A history of the client file was loaded: the payment panel closes.
    void closePaymentPanel();

signals:
    void clientChanged();
    void currencyChanged();
    void panelsChanged();
    void selectionChanged();
    void formChanged();
    void paymentStateChanged();

private:
    enum class Confirm { None, CancelCollection, DiscardPayment };

    void showDocuments();
    QString company() const;
    // Puts a payment left waiting back on the screen: its client, currency
    // and documents, then the locked panel.
    void restoreWaiting(const PendingPayment& payment);
    void applyRestore();
    void setConfirm(Confirm confirm);
    void fetchInvoicePdf(int row, bool share);
    void verifyLostPayment();
    void paymentRegistered(const PaymentFolios& folios);
    void setRegistering(bool on);
    void setLostPayment(std::optional<PaymentRequest> payment);
    void setPanels(bool list, bool panel);

    PageContext m_ctx;
    TCliente m_client;     // `ClienteCobro`
    DebtListModel m_debts; // `DocsCobranza`
    DebtSelection m_selection;
    int m_currentRow = -1;
    bool m_mxn = true;
    bool m_currencyEnabled = true;
    bool m_listVisible = true;
    bool m_listEnabled = true;
    bool m_checkMode = false;
    bool m_panelVisible = false;
    bool m_toolbarVisible = true;
    bool m_sumVisible = true;
    Confirm m_confirm = Confirm::None;
    QString m_total = QStringLiteral("0.00");
    QString m_totalLabel = QStringLiteral("Total:");
    QString m_numOpera;
    QString m_editPago = QStringLiteral("0.00");
    int m_fp = 0;
    bool m_registering = false;
    // The payment whose answer was lost, and the client's payments on file
    // before it was sent.
    std::optional<PaymentRequest> m_lost;
    PaymentKeys m_paymentsBefore;
    std::shared_ptr<PendingPaymentStore> m_pending;
    // A waiting payment whose documents are being loaded to show it.
    std::optional<PendingPayment> m_restore;
    ClientPickReply m_clientReply;
};

} // namespace korvel

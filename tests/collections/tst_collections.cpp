// The collections screen and the invoice and payment history, driven through
// their controllers against a sandbox in this process: picking the client and
// the currency, the selection and the payment panel, what a payment sends and
// what the server then holds, the receipt, a double tap and a lost answer,
// the PDFs and the fiscal tickets of the history.

#include "CollectionsFixture.h"
#include "CuttingProxy.h"

#include "printing/layouts/PaymentReceipt.h"

#include <QSignalSpy>
#include <QTest>

using namespace korvel;
using namespace korvel::testing;

// Every test seeds its own client through the shared AccountBuilder under a name of its own, so
// all tests share one sandbox, started once in initTestCase, without touching each other's rows.
// Each test then builds a fresh App pointed at the sandbox's description URL, or at a CuttingProxy
// in front of it when a call must be cut or counted. The helpers listDebts and preparePayment walk
// the screen to the debt list and then to a filled payment panel. The checks read the screen, the
// parameters sent, the stored balances and the handoff signals caught by QSignalSpy. After each
// action that reaches the server, idle() is verified before any result is read.
Q_DECLARE_METATYPE(korvel::TCFDI)

class CollectionsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests; the sandbox and the account builder it sets up are shared by all
    // of them.
    void initTestCase();

    void pickingTheClientAsksTheCurrencyAndListsItsDebts();
    void dollarDocumentsAreListedApart();
    void theSelectionAndThePaymentPanel();
    void generarCobroNeedsARowAndAtMostTenDocuments();
    void paymentChecksStopBeforeAnythingIsSent();
    void partialPaymentOverTwoOfThreeDocuments();
    void dollarPaymentSendsTheCurrencyAndTheCollectionRate();
    void aBalanceWithAFractionOfACentIsPaidToTheCent();
    void aDoubleTapSendsThePaymentOnce();
    // Supplies one row for each side of the cut: the payment registered with its answer lost, and
    // the request dropped before it arrived.
    void aLostAnswerIsLookedUpInsteadOfSentAgain_data();
    void aLostAnswerIsLookedUpInsteadOfSentAgain();
    void aRefusalIsNotALostAnswer();
    void cancellingTheCollectionAsksFirst();
    void invoicePdfOfARow();
    void paymentsHistoryPrintsTheReceiptTicket();
    void documentsHistoryTicketsAndPdfs();
    void theOrderListPrintsAnInvoicedOrder();
    void openingAHistoryClosesThePaymentPanel();

private:
    // To the debt list of `account` in `currency`.
    void listDebts(App& a, const Account& account, Currency currency = Currency::Pesos);
    // Rows checked, the panel opened, the form filled.
    void preparePayment(App& a, const QList<int>& rows, const QString& amount,
                        const QString& operation = QStringLiteral("SPEI 4471"));

    // The in-process server and its store, started in initTestCase and queried directly through
    // scalar and store() to check what a payment left behind.
    SandboxCalls m_sb;
    // Built only after m_sb has started, since it seeds clients, documents and payments through
    // it; the tests read balances and payment counts back from it.
    std::unique_ptr<AccountBuilder> m_accounts;
};

void CollectionsTest::initTestCase()
{
    // QSignalSpy keeps signal arguments as QVariant, so PaymentReceipt and TCFDI must be
    // registered before a spy can hold them and value<>() them back.
    qRegisterMetaType<korvel::PaymentReceipt>();
    qRegisterMetaType<korvel::TCFDI>();
    // The expected texts below write amounts such as 1,160.00 and dates as dd/MM/yyyy for this
    // locale.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
    QString error;
    // If the sandbox fails to start, its error text becomes the failure message, and QTest then
    // skips the test functions.
    QVERIFY2(m_sb.start(&error), qPrintable(error));
    m_accounts = std::make_unique<AccountBuilder>(m_sb);
}

// Goes through the collections tab and its new-collection button, answers the client search that
// opens, then picks the currency on the message that follows.
void CollectionsTest::listDebts(App& a, const Account& account, Currency currency)
{
    a.nav.CobranzaBtnClick();
    a.cob.NuevoCobranzaBtnClick();
    // Picked on the client list the collection asked.
    emit a.features.clientSearch()->request().reply->picked(account.client);
    // Any currency other than Pesos taps the USD button.
    currency == Currency::Pesos ? a.messages.MXNBtnClick() : a.messages.USDBtnClick();
    // The currency tap starts the debt lookup, so the message is read only once the app is idle;
    // any text left there fails the test with that text.
    QVERIFY(a.idle());
    QVERIFY2(a.message().isEmpty(), qPrintable(a.message()));
}

void CollectionsTest::preparePayment(App& a, const QList<int>& rows, const QString& amount, const QString& operation)
{
    // Each click toggles a row's check and makes it the current row, so a row listed twice ends up
    // unchecked.
    for (int row : rows)
        a.cob.ListCobItemClick(row);
    a.cob.GenerarCobranzaBtnClick();
    // The panel opens only with a current row and no more than ten checked documents; the form is
    // filled only after it is shown.
    QVERIFY(a.cob.panelVisible());
    a.cob.setNumOpera(operation);
    a.cob.setEditPago(amount);
    // Payment form 4: later tests show that it sends NUMETODOPAGOCOB R and prints as Transferencia
    // Electrónica on the receipt.
    a.cob.setFp(4);
}

void CollectionsTest::pickingTheClientAsksTheCurrencyAndListsItsDebts()
{
    const Account account = m_accounts->threeInvoices(QStringLiteral("Ferretería Tres Facturas"));
    App a(m_sb.server().descriptionUrl());
    a.nav.CobranzaBtnClick();
    QCOMPARE(a.nav.page(), Pages::TabCobranza);
    QCOMPARE(a.nav.title(), QStringLiteral("Cobranza"));
    // Before a client is picked, the add button is shown and both collection buttons are off.
    QVERIFY(a.nav.screen().nuevoVisible);
    QCOMPARE(a.cob.labelCobNum(), QStringLiteral("Folio"));
    QCOMPARE(a.cob.labelCobNombre(), QStringLiteral("Nombre del Cliente"));
    QVERIFY(!a.cob.generarEnabled() && !a.cob.cancelarEnabled());

    // The add button opens the client search in collection mode.
    a.nav.NuevoBtnClick();
    QCOMPARE(a.nav.page(), Pages::TabListaCte);
    QCOMPARE(a.nav.title(), QStringLiteral("Cobranza > Cliente"));
    QVERIFY(a.features.clientSearch()->request().okPicks());

    // Calle is changed on the picked copy to show that only some client fields are carried into
    // ClienteCobro: the number matches, but the street comes back empty.
    TCliente picked = account.client;
    picked.Calle = QStringLiteral("no se copia");
    emit a.features.clientSearch()->request().reply->picked(picked);
    QCOMPARE(a.nav.page(), Pages::TabCobranza);
    QCOMPARE(a.cob.ClienteCobro().NuClienteKorvel, account.client.NuClienteKorvel);
    QVERIFY(a.cob.ClienteCobro().Calle.isEmpty());
    QCOMPARE(a.cob.labelCobNum(), QString::number(account.client.NuClienteKorvel));
    QCOMPARE(a.cob.labelCobNombre(), account.client.Nombre);
    QCOMPARE(a.cob.labelCobRFC(), account.client.RFC);
    // Once a client is picked, the currency can no longer be changed on the screen; the currency
    // message asks for it instead.
    QVERIFY(!a.cob.currencyEnabled());
    QVERIFY(!a.nav.screen().nuevoVisible);
    QVERIFY(a.messages.monedaVisible());
    QCOMPARE(a.messages.monedaMessage(),
             QStringLiteral("Debe establecer la moneda para seleccionar que Facturas Pagará"));

    // MXN starts the debt lookup; the list, the check mode and the toolbar are then shown, but not
    // the panel.
    a.messages.MXNBtnClick();
    QVERIFY(a.idle());
    QVERIFY(a.cob.mxn());
    QVERIFY(!a.cob.currencyEnabled());
    QVERIFY(a.cob.listVisible() && a.cob.checkMode() && a.cob.toolbarVisible() && !a.cob.panelVisible());
    // The three documents are listed in the order in which the builder created them.
    const TListaCobranza& debts = a.cob.DocsCobranza();
    QCOMPARE(int(debts.ArrayCobranza.size()), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(debts.ArrayCobranza[std::size_t(i)].NuCliente_Mov, account.documents[i]);
    DebtListModel& model = *a.cob.debts();
    // Each row's text carries the sale, the issue and due dates, and the series with the folio; an
    // invoice row ends in F A<folio>, a ticket row in T T<folio>.
    QCOMPARE(model.index(0).data(DebtListModel::TextRole).toString(),
             QStringLiteral("Venta %1\nFecha [05/01/2026] - Vence [04/02/2026]\nF A%2")
                 .arg(account.invoiceSale)
                 .arg(account.invoiceFolio));
    QVERIFY(model.index(1)
                .data(DebtListModel::TextRole)
                .toString()
                .endsWith(QStringLiteral("\nT T%1").arg(account.invoiceFolio)));
    // Worked from the later tests: document 0 owes 1,160.00 and document 2 owes 600.00, so
    // document 1 owes 2,340.00 − 1,160.00 − 600.00 = 580.00.
    QCOMPARE(model.index(0).data(DebtListModel::DetailRole).toString(), QStringLiteral("$ 1,160.00"));
    QCOMPARE(a.cob.editTotalCob(), QStringLiteral("2,340.00"));
    QCOMPARE(a.cob.labelCobTotal(), QStringLiteral("Saldo:"));
    QCOMPARE(a.cob.labelSuma(), QStringLiteral("Lista de Documentos en deuda"));
    QVERIFY(a.cob.generarEnabled() && a.cob.cancelarEnabled());
}

void CollectionsTest::dollarDocumentsAreListedApart()
{
    const Account account = m_accounts->threeInvoices(QStringLiteral("Importadora Dólar"));
    App a(m_sb.server().descriptionUrl());
    // Of the three documents, only the dollar one is listed after USD is tapped; the peso
    // documents are left out.
    listDebts(a, account, Currency::Dollars);
    QVERIFY(!a.cob.mxn());
    QCOMPARE(int(a.cob.DocsCobranza().ArrayCobranza.size()), 1);
    QCOMPARE(a.cob.DocsCobranza().ArrayCobranza[0].NuCliente_Mov, account.dollarDocument);
}

void CollectionsTest::theSelectionAndThePaymentPanel()
{
    const Account account = m_accounts->threeInvoices(QStringLiteral("Tlapalería Selección"));
    App a(m_sb.server().descriptionUrl());
    listDebts(a, account);
    a.cob.ListCobItemClick(0);
    a.cob.ListCobItemClick(2);
    // The current row is the last one tapped, not the first one checked.
    QCOMPARE(a.cob.currentRow(), 2);
    QCOMPARE(a.cob.selection().count, 2);
    // 1,160.00 + 600.00 = 1,760.00, and the same total is put in the payment field.
    QCOMPARE(a.cob.labelSuma(), QStringLiteral("Suma de Facturas (2) $ 1,760.00"));
    QCOMPARE(a.cob.editPago(), QStringLiteral("1,760.00"));
    // The movement list has ten slots, each followed by a comma; unused slots hold 0.
    QCOMPARE(movementsText(a.cob.selection()),
             QStringLiteral("%1,%2,0,0,0,0,0,0,0,0,").arg(account.documents[0]).arg(account.documents[2]));

    a.cob.GenerarCobranzaBtnClick();
    QVERIFY(a.cob.panelVisible() && !a.cob.toolbarVisible() && !a.cob.sumVisible() && !a.cob.listEnabled());
    // The selection cannot change under the panel.
    a.cob.ListCobItemClick(1);
    QCOMPARE(a.cob.selection().count, 2);
    // The amount typed here survives the panel closing, as checked below.
    a.cob.setEditPago(QStringLiteral("500"));

    a.cob.CancelarGuAbonoBtnClick();
    QVERIFY(!a.cob.panelVisible() && a.cob.toolbarVisible() && a.cob.sumVisible() && a.cob.listEnabled());
    QCOMPARE(a.cob.selection().count, 2);
    QCOMPARE(a.cob.editPago(), QStringLiteral("500"));
    // Tapping row 0 again unchecks it and leaves only row 2, so the sum becomes 600.00 and
    // replaces the typed 500.
    a.cob.ListCobItemClick(0);
    QCOMPARE(a.cob.labelSuma(), QStringLiteral("Suma de Facturas (1) $ 600.00"));
    QCOMPARE(a.cob.editPago(), QStringLiteral("600.00"));
}

void CollectionsTest::generarCobroNeedsARowAndAtMostTenDocuments()
{
    App a(m_sb.server().descriptionUrl());
    Account account;
    account.client = m_accounts->client(QStringLiteral("Cliente de Once Documentos"));
    // Eleven documents are made, one more than the ten a payment can cover.
    for (int i = 0; i < 11; ++i)
        m_accounts->document(account.client.NuClienteKorvel, 10 + i, QStringLiteral("2026-04-%1").arg(10 + i));
    listDebts(a, account);
    QCOMPARE(a.cob.debts()->rowCount(), 11);

    // With no row tapped yet, the panel refuses to open and shows a message.
    a.cob.GenerarCobranzaBtnClick();
    QCOMPARE(a.message(), QStringLiteral("Debe seleccionar un Documento"));
    QVERIFY(!a.cob.panelVisible());
    a.dismiss();

    for (int row = 0; row < 10; ++row)
        a.cob.ListCobItemClick(row);
    QVERIFY(a.cob.generarEnabled());
    // The eleventh check turns the button off, and a click on it then opens nothing.
    a.cob.ListCobItemClick(10);
    QVERIFY(!a.cob.generarEnabled());
    a.cob.GenerarCobranzaBtnClick();
    QVERIFY(!a.cob.panelVisible());
    // Unchecking any one row brings the count back to ten and turns the button back on.
    a.cob.ListCobItemClick(3);
    QVERIFY(a.cob.generarEnabled());
    QCOMPARE(a.cob.selection().count, 10);
}

void CollectionsTest::paymentChecksStopBeforeAnythingIsSent()
{
    const Account account = m_accounts->threeInvoices(QStringLiteral("Materiales Revisión"));
    App a(m_sb.server().descriptionUrl());
    listDebts(a, account);
    // A row tapped twice: current but not checked; the panel still opens.
    a.cob.ListCobItemClick(1);
    a.cob.ListCobItemClick(1);
    a.cob.GenerarCobranzaBtnClick();
    QVERIFY(a.cob.panelVisible());
    // With no checked document the sum is zero, so the field starts at 0.00 and the debt quoted in
    // the messages below is $0.00.
    QCOMPARE(a.cob.editPago(), QStringLiteral("0.00"));

    struct Case {
        const char* operation;
        const char* amount;
        const char* message;
    };
    // Each case is refused on the device: the amount must be above zero and no greater than the
    // debt of the checked documents, here zero. An empty operation number with a zero amount still
    // gets the amount message.
    const Case cases[] = {
        {"", "0.00", "El Importe debe ser mayor a Cero"},
        {"EF-1", "0.00", "El Importe debe ser mayor a Cero"},
        {"EF-1", "5", "El Importe es mayor al que se debe, deuda: $0.00"},
    };
    for (const Case& c : cases) {
        a.cob.setNumOpera(QString::fromUtf8(c.operation));
        a.cob.setEditPago(QString::fromUtf8(c.amount));
        a.cob.RegistrarAbonoBtnClick();
        // No task was started, so nothing went to the server.
        QVERIFY(!a.shell.tasks()->busy());
        QCOMPARE(a.message(), QString::fromUtf8(c.message));
        QCOMPARE(a.messages.msgTitulo(), QStringLiteral("Error"));
        a.dismiss();
    }
    // No failure clears what was typed.
    QCOMPARE(a.cob.numOpera(), QStringLiteral("EF-1"));
    QCOMPARE(a.cob.editPago(), QStringLiteral("5"));
    // The store confirms that no payment was recorded for the client.
    QCOMPARE(m_accounts->payments(account.client.NuClienteKorvel), 0);
}

void CollectionsTest::partialPaymentOverTwoOfThreeDocuments()
{
    const Account account = m_accounts->threeInvoices(QStringLiteral("Construcciones Abono Parcial"));
    App a(m_sb.server().descriptionUrl());
    // The spy is attached before any action, so it also catches a receipt emitted during the
    // payment.
    QSignalSpy receipts(&a.handoffs, &Handoffs::printPaymentReceipt);
    listDebts(a, account);
    // The ticket first, then the invoice: the server pays the oldest first.
    preparePayment(a, {1, 0}, QStringLiteral("1,200.00"));
    // registering() is true right after the tap; it is checked again at the end and reads false
    // once the collection is closed.
    a.cob.RegistrarAbonoBtnClick();
    QVERIFY(a.cob.registering());
    QVERIFY(a.idle());

    // Although row 1 was tapped before row 0, the movements go in list order, document 0 then
    // document 1, padded to ten slots.
    QCOMPARE(a.sent("NUCLIENTE_MOVS"),
             QStringLiteral("%1,%2,0,0,0,0,0,0,0,0,").arg(account.documents[0]).arg(account.documents[1]));
    // Pesos are sent as currency 1; the dollar test expects 2.
    QCOMPARE(a.sent("PAGONUMONEDA"), QStringLiteral("1"));
    QCOMPARE(a.sent("ABONO").toDouble(), 1200.0);
    QCOMPARE(a.sent("NUMETODOPAGOCOB"), QStringLiteral("R"));
    QCOMPARE(a.sent("NUMOPERACION"), QStringLiteral("SPEI 4471"));
    QCOMPARE(a.sent("NUUSER"), QStringLiteral("1"));
    QCOMPARE(a.sent("NUCORTE"), QStringLiteral("0"));
    QCOMPARE(a.sent("DESCRIPCION"), QStringLiteral("Abono"));
    QCOMPARE(a.sent("FECHAPAGO"), QDate::currentDate().toString(Qt::ISODate));

    // Worked: 1,200 pays document 0's 1,160 in full, and the remaining 40 comes off document 1's
    // 580, leaving 540; document 2 was not selected and keeps its 600.
    QCOMPARE(m_accounts->balance(account.documents[0]), 0.0);
    QCOMPARE(m_accounts->balance(account.documents[1]), 540.0);
    QCOMPARE(m_accounts->balance(account.documents[2]), 600.0);
    // The folios are read straight from the store so they can be compared with the receipt and the
    // message.
    const int folio = m_sb.scalar(QStringLiteral("SELECT FolioAbono FROM abonos WHERE NuCliente = ?"),
                                  {account.client.NuClienteKorvel})
                          .toInt();
    const int interno = m_sb.scalar(QStringLiteral("SELECT FolioInterno FROM abonos WHERE NuCliente = ?"),
                                    {account.client.NuClienteKorvel})
                            .toInt();
    QVERIFY(folio > 0);

    // The receipt went out before the collection was closed.
    QCOMPARE(receipts.size(), 1);
    const auto receipt = receipts.first().first().value<PaymentReceipt>();
    QCOMPARE(receipt.paymentFolio, folio);
    QCOMPARE(receipt.internalFolio, interno);
    QCOMPARE(receipt.debt.NuCliente_Mov, account.documents[0]); // the current row
    QCOMPARE(receipt.paymentFormText, QStringLiteral("Transferencia Electrónica"));
    QCOMPARE(receipt.operationNumberText, QStringLiteral("SPEI 4471"));
    QCOMPARE(receipt.amountText, QStringLiteral("1,200.00"));
    QCOMPARE(receipt.order.Cliente.Nombre, account.client.Nombre);
    QCOMPARE(receipt.order.NuPedido, 0);
    // What the receipt layout makes of it.
    printing::PrinterModule module;
    printing::TicketJob job(module);
    printing::PaymentReceiptData data{receipt.debt,
                                      receipt.paymentFormText,
                                      receipt.operationNumberText,
                                      receipt.amountText,
                                      QString::number(receipt.paymentFolio),
                                      QString::number(receipt.internalFolio),
                                      receipt.order};
    printing::TicketContext context;
    context.userName = QStringLiteral("demo");
    QVERIFY(printing::ImprimirReciboAbono(job, data, context).printed);
    const QByteArray bytes = job.job().bytes;
    // Only the first 13 UTF-8 bytes of the client name are required in the printed bytes.
    for (const QByteArray& line :
         {QByteArray("ABONO"), "Folio Abono " + QByteArray::number(folio),
          "Folio Interno " + QByteArray::number(interno), "Folio Factura " + QByteArray::number(account.invoiceFolio),
          QByteArray("Num. Operacion SPEI 4471"), QByteArray("1,200.00"), account.client.Nombre.toUtf8().left(13)})
        QVERIFY2(bytes.contains(line), line.constData());

    QCOMPARE(a.messages.msgTitulo(), QStringLiteral("Recibo"));
    QCOMPARE(a.message(), QStringLiteral("Se genero exitosamente el Abono con Folio %1").arg(folio));
    QCOMPARE(a.messages.msgKind(), int(Messages::Success));
    // After the receipt, the app leaves collections for the company tab, with the client, the list
    // and the operation number cleared.
    QCOMPARE(a.nav.page(), Pages::TabEmpresa);
    QVERIFY(!a.cob.hasClient());
    QCOMPARE(a.cob.debts()->rowCount(), 0);
    QVERIFY(a.cob.numOpera().isEmpty());
    QVERIFY(!a.cob.registering());
}

void CollectionsTest::dollarPaymentSendsTheCurrencyAndTheCollectionRate()
{
    const Account account = m_accounts->threeInvoices(QStringLiteral("Exportadora Abono USD"));
    App a(m_sb.server().descriptionUrl());
    listDebts(a, account, Currency::Dollars);
    preparePayment(a, {0}, QStringLiteral("40"));
    a.cob.RegistrarAbonoBtnClick();
    QVERIFY(a.idle());
    // Dollars are sent as currency 2, with TCCOBRO set to the fixture's collection rate.
    QCOMPARE(a.sent("PAGONUMONEDA"), QStringLiteral("2"));
    QCOMPARE(a.sent("TCCOBRO").toDouble(), kCollectionRate);
    // Worked: the dollar document owes 100, so a payment of 40 leaves 60.
    QCOMPARE(m_accounts->balance(account.dollarDocument), 60.0);
    QCOMPARE(
        m_sb.scalar(QStringLiteral("SELECT NuMoneda FROM abonos WHERE NuCliente = ?"), {account.client.NuClienteKorvel})
            .toInt(),
        2);
}

void CollectionsTest::aBalanceWithAFractionOfACentIsPaidToTheCent()
{
    App a(m_sb.server().descriptionUrl());
    Account account;
    account.client = m_accounts->client(QStringLiteral("Cliente Milésimas"));
    // A debt of 100.004 is shown as 100.00.
    const int movement = m_accounts->document(account.client.NuClienteKorvel, 100.004, QStringLiteral("2026-05-01"));
    listDebts(a, account);
    preparePayment(a, {0}, QStringLiteral("100.01"));
    a.cob.RegistrarAbonoBtnClick();
    // 100.01 is refused against the rounded debt of 100.00; 100.00 is then accepted and leaves a
    // balance of 0, the fraction of a cent included.
    QCOMPARE(a.message(), QStringLiteral("El Importe es mayor al que se debe, deuda: $100.00"));
    a.dismiss();
    a.cob.setEditPago(QStringLiteral("100.00"));
    a.cob.RegistrarAbonoBtnClick();
    QVERIFY(a.idle());
    QCOMPARE(a.messages.msgTitulo(), QStringLiteral("Recibo"));
    QCOMPARE(m_accounts->balance(movement), 0.0);
}

void CollectionsTest::aDoubleTapSendsThePaymentOnce()
{
    const Account account = m_accounts->threeInvoices(QStringLiteral("Abarrotes Doble Toque"));
    // The proxy sits between the app and the sandbox so that the calls to Cliente_AbonoMultiple
    // can be counted.
    CuttingProxy proxy(m_sb.server().port());
    QVERIFY(proxy.listening());
    App a(QStringLiteral("http://%1/WSKorvel.dll/wsdl/Ikorvel").arg(proxy.hostAndPort()));
    listDebts(a, account);
    preparePayment(a, {0}, QStringLiteral("100"));
    a.cob.RegistrarAbonoBtnClick();
    QVERIFY(a.cob.registering());
    // While the payment is registering, the form is disabled, so the two extra taps below send
    // nothing more.
    QVERIFY(!a.cob.formEnabled());
    a.cob.RegistrarAbonoBtnClick();
    a.cob.RegistrarAbonoBtnClick();
    QVERIFY(a.idle());
    a.cob.RegistrarAbonoBtnClick(); // the panel is gone: nothing to send
    QVERIFY(a.idle());
    // One call passes through the proxy and one payment is stored; 1,160 − 100 = 1,060.
    QCOMPARE(proxy.seen("Cliente_AbonoMultiple"), 1);
    QCOMPARE(m_accounts->payments(account.client.NuClienteKorvel), 1);
    QCOMPARE(m_accounts->balance(account.documents[0]), 1060.0);
}

void CollectionsTest::aLostAnswerIsLookedUpInsteadOfSentAgain_data()
{
    QTest::addColumn<bool>("reachedTheServer");
    QTest::newRow("registered, answer lost") << true;
    QTest::newRow("never reached the server") << false;
}

void CollectionsTest::aLostAnswerIsLookedUpInsteadOfSentAgain()
{
    QFETCH(bool, reachedTheServer);
    // The bool makes the client name differ between the two data rows, so each row seeds its own
    // client.
    const Account account =
        m_accounts->threeInvoices(QStringLiteral("Ferretería Respuesta Perdida %1").arg(reachedTheServer));
    CuttingProxy proxy(m_sb.server().port());
    App a(QStringLiteral("http://%1/WSKorvel.dll/wsdl/Ikorvel").arg(proxy.hostAndPort()));
    QSignalSpy receipts(&a.handoffs, &Handoffs::printPaymentReceipt);
    listDebts(a, account);
    preparePayment(a, {0, 1}, QStringLiteral("1500"));
    // Only the next Cliente_AbonoMultiple is cut. Cut after forwarding, the server records the
    // payment but its answer never arrives; cut before forwarding, the server never sees the
    // request.
    proxy.cutNext("Cliente_AbonoMultiple",
                  reachedTheServer ? CuttingProxy::Cut::AfterForward : CuttingProxy::Cut::BeforeForward);
    a.cob.RegistrarAbonoBtnClick();
    QVERIFY(a.idle());
    // Either cut shows up as an error prefixed with En llamada:, and no receipt is emitted.
    QVERIFY2(a.message().startsWith(QStringLiteral("En llamada: ")), qPrintable(a.message()));
    a.dismiss();
    // The store shows the difference the app cannot see: one payment when the server was reached,
    // none otherwise.
    QCOMPARE(m_accounts->payments(account.client.NuClienteKorvel), reachedTheServer ? 1 : 0);

    // The payment is locked: the panel stays, nothing can be changed, and
    // the button now looks the payment up.
    QVERIFY(a.cob.paymentUnknown());
    QVERIFY(!a.cob.pendingNotice().isEmpty());
    QCOMPARE(a.cob.registrarText(), QStringLiteral("Verificar Abono"));
    QVERIFY(!a.cob.formEnabled());
    // The typed change is ignored while the payment is locked, so the field keeps 1500.
    a.cob.setEditPago(QStringLiteral("1"));
    QCOMPARE(a.cob.editPago(), QStringLiteral("1500"));
    // Cancelling the panel is refused too.
    a.cob.CancelarGuAbonoBtnClick();
    QVERIFY(a.cob.panelVisible());
    QCOMPARE(receipts.size(), 0);
    // Back and a return to "Cobranza" bring it back as it was: it is on file.
    a.nav.BackBtnClick();
    QCOMPARE(a.nav.page(), Pages::TabEmpresa);
    a.nav.CobranzaBtnClick();
    QVERIFY(a.idle());
    QVERIFY(a.cob.paymentUnknown());
    QCOMPARE(a.cob.labelCobNombre(), account.client.Nombre);
    QCOMPARE(a.cob.editPago(), QStringLiteral("1500"));
    // The documents it was sent for are checked again, as far as they still owe.
    QCOMPARE(a.cob.selection().count, reachedTheServer ? 1 : 2);
    // The pending payment is kept per company and per client.
    QVERIFY(a.cob.pendingPayments().find(a.session.companyName(), account.client.NuClienteKorvel).has_value());

    a.cob.RegistrarAbonoBtnClick();
    QVERIFY(a.idle());
    // The lookup does not go through Cliente_AbonoMultiple, so the count stays at the single cut
    // call.
    QCOMPARE(proxy.seen("Cliente_AbonoMultiple"), 1); // looked up, not sent again
    QVERIFY(!a.cob.paymentUnknown());
    // When the payment is found, it finishes like a normal one: a receipt with the stored folio,
    // then the company tab.
    if (reachedTheServer) {
        const int folio = m_sb.scalar(QStringLiteral("SELECT FolioAbono FROM abonos WHERE NuCliente = ?"),
                                      {account.client.NuClienteKorvel})
                              .toInt();
        QCOMPARE(a.messages.msgTitulo(), QStringLiteral("Recibo"));
        QCOMPARE(a.message(), QStringLiteral("Se genero exitosamente el Abono con Folio %1").arg(folio));
        QCOMPARE(receipts.size(), 1);
        QCOMPARE(receipts.first().first().value<PaymentReceipt>().paymentFolio, folio);
        QCOMPARE(a.nav.page(), Pages::TabEmpresa);
    } else {
        QCOMPARE(a.messages.msgTitulo(), QStringLiteral("Abono"));
        QCOMPARE(a.messages.msgKind(), int(Messages::Warning));
        QCOMPARE(receipts.size(), 0);
        QVERIFY(a.cob.panelVisible() && a.cob.formEnabled());
        QCOMPARE(a.cob.registrarText(), QStringLiteral("Registrar Abono"));
        a.dismiss();
        // Only now may it be sent again, by a tap of the collector.
        a.cob.RegistrarAbonoBtnClick();
        QVERIFY(a.idle());
        QCOMPARE(proxy.seen("Cliente_AbonoMultiple"), 2);
        QCOMPARE(a.messages.msgTitulo(), QStringLiteral("Recibo"));
        QCOMPARE(receipts.size(), 1);
    }
    // Either way the result is one payment, with balances of 0 and 240: 1,500 = 1,160 + 340, and
    // 580 − 340 = 240.
    QCOMPARE(m_accounts->payments(account.client.NuClienteKorvel), 1);
    QCOMPARE(m_accounts->balance(account.documents[0]), 0.0);
    QCOMPARE(m_accounts->balance(account.documents[1]), 240.0);
    // The company's pending record is cleared once the outcome is known.
    QVERIFY(a.cob.pendingPayments().all(a.session.companyName()).isEmpty());
}

void CollectionsTest::aRefusalIsNotALostAnswer()
{
    const Account account = m_accounts->threeInvoices(QStringLiteral("Comercial Rechazo"));
    App a(m_sb.server().descriptionUrl());
    listDebts(a, account);
    preparePayment(a, {2}, QStringLiteral("600"));
    // Someone else pays the document meanwhile.
    m_sb.store().exec(QStringLiteral("UPDATE cliente_movs SET ImporteDeuda = 0 WHERE NuCliente_Mov = ?"),
                      {account.documents[2]});
    a.cob.RegistrarAbonoBtnClick();
    QVERIFY(a.idle());
    // The server's refusal also carries the En llamada: prefix, yet the payment is not locked, so
    // the prefix alone does not mark a lost answer.
    QCOMPARE(a.message(), QStringLiteral("En llamada: El documento %1 ya está pagado").arg(account.documents[2]));
    QVERIFY(!a.cob.paymentUnknown());
    // The panel stays open and editable, with its usual button text.
    QVERIFY(a.cob.panelVisible() && a.cob.formEnabled());
    QCOMPARE(a.cob.registrarText(), QStringLiteral("Registrar Abono"));
}

void CollectionsTest::cancellingTheCollectionAsksFirst()
{
    const Account account = m_accounts->threeInvoices(QStringLiteral("Pinturas Cancelación"));
    App a(m_sb.server().descriptionUrl());
    listDebts(a, account);
    a.cob.ListCobItemClick(0);
    // The cancel button only shows a confirmation; answering no keeps the client and the
    // selection.
    a.cob.CancelarCobranzaBtnClick();
    QVERIFY(a.cob.confirmVisible());
    a.cob.CancelarCobroRespuesta(false);
    QVERIFY(!a.cob.confirmVisible());
    QVERIFY(a.cob.hasClient());
    QCOMPARE(a.cob.selection().count, 1);

    a.cob.CancelarCobranzaBtnClick();
    // Answering yes resets the screen to its state before a client was picked, still on the
    // collections tab.
    a.cob.CancelarCobroRespuesta(true);
    QVERIFY(!a.cob.hasClient());
    QCOMPARE(a.cob.debts()->rowCount(), 0);
    QCOMPARE(a.cob.labelCobNum(), QStringLiteral("Folio"));
    QCOMPARE(a.cob.editTotalCob(), QStringLiteral("0.00"));
    QCOMPARE(a.cob.labelSuma(), QStringLiteral("Lista de Documentos en deuda"));
    QVERIFY(a.cob.currencyEnabled());
    QVERIFY(a.nav.screen().nuevoVisible);
    QVERIFY(!a.cob.generarEnabled());
    QCOMPARE(a.nav.page(), Pages::TabCobranza);
}

void CollectionsTest::invoicePdfOfARow()
{
    const Account account = m_accounts->threeInvoices(QStringLiteral("Eléctrica PDF"));
    App a(m_sb.server().descriptionUrl());
    listDebts(a, account);
    // With no current row, the PDF action refuses before making any call.
    a.cob.CompartirPDFFacClick();
    QCOMPARE(a.message(), QStringLiteral("Seleccione primero una Factura"));
    a.dismiss();

    // The deleting gesture on a row fetches that row's invoice PDF, saves it as
    // Factura_A<folio>.pdf in the app directory and opens it through the launcher.
    a.cob.ListCobDeletingItem(0);
    QVERIFY(a.idle());
    QVERIFY2(a.message().isEmpty(), qPrintable(a.message()));
    const QString file = a.dir.filePath(QStringLiteral("Factura_A%1.pdf").arg(account.invoiceFolio));
    QFile pdf(file);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // The file must begin with the PDF signature rather than an error text.
    QVERIFY(pdf.read(5) == "%PDF-");
    QCOMPARE(a.launcher.openedUrls.size(), 1);
    QCOMPARE(a.launcher.openedUrls.first().toLocalFile(), file);
    QCOMPARE(a.cob.debts()->rowCount(), 3); // the row is never deleted

    // A ticket row has no invoice folio: folio 0 brings no data.
    a.cob.ListCobItemClick(1);
    a.cob.CompartirPDFFacClick();
    QVERIFY(a.idle());
    // The message names the file that would have been written, Factura_0.pdf; that file is not
    // created and the launcher opens nothing more.
    QCOMPARE(a.message(), QStringLiteral("No hay Datos: ") + a.dir.filePath(QStringLiteral("Factura_0.pdf")));
    QCOMPARE(a.launcher.openedUrls.size(), 1);
    QVERIFY(!QFile::exists(a.dir.filePath(QStringLiteral("Factura_0.pdf"))));
}

void CollectionsTest::paymentsHistoryPrintsTheReceiptTicket()
{
    const Account account = m_accounts->threeInvoices(QStringLiteral("Refaccionaria Historial"));
    App a(m_sb.server().descriptionUrl());
    listDebts(a, account);
    // A payment of 1,500 is made first so that the history has a row to show.
    preparePayment(a, {0, 1}, QStringLiteral("1500"));
    a.cob.RegistrarAbonoBtnClick();
    QVERIFY(a.idle());
    a.dismiss();
    const int folio = m_sb.scalar(QStringLiteral("SELECT FolioAbono FROM abonos WHERE NuCliente = ?"),
                                  {account.client.NuClienteKorvel})
                          .toInt();

    // The spy is created after the payment, so it counts only the history's tickets.
    QSignalSpy tickets(&a.handoffs, &Handoffs::printFiscalTicket);
    // The history opens from a handoff signal, and Back later returns to the client's file.
    emit a.handoffs.clientHistoryRequested(account.client, ClientHistory::Payments);
    QCOMPARE(a.nav.page(), Pages::TabFacturas);
    QCOMPARE(a.nav.title(), QStringLiteral("Historial Pagos"));
    QVERIFY(a.idle());
    QVERIFY(a.history.listVisible());
    QCOMPARE(a.history.labelFacNum(), QString::number(account.client.NuClienteKorvel));
    QCOMPARE(a.history.labelFacNombre(), account.client.Nombre);
    InvoiceHistoryModel& rows = *a.history.rows();
    QCOMPARE(rows.rowCount(), 1);
    // A payment row reads P - <folio>, followed by the amount and today's date in dd/MM/yyyy.
    QVERIFY(
        rows.index(0).data(InvoiceHistoryModel::TextRole).toString().startsWith(QStringLiteral("P - %1, ").arg(folio)));
    QCOMPARE(
        rows.index(0).data(InvoiceHistoryModel::DetailRole).toString(),
        QStringLiteral("$ 1,500.00 - Fecha [%1]").arg(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));

    // The row button prints the row's fiscal ticket: the handoff carries the TCFDI and a second
    // argument, which is 2 for this payment row and 1 for the invoice and ticket rows in the other
    // tests.
    a.history.ListFacButtonClick(0);
    QVERIFY(a.idle());
    QCOMPARE(tickets.size(), 1);
    const TCFDI cfdi = tickets.first().at(0).value<TCFDI>();
    QCOMPARE(tickets.first().at(1).toInt(), 2);
    QCOMPARE(cfdi.Folio, QString::number(folio));
    QCOMPARE(cfdi.TipoDeComprobante, QStringLiteral("P"));
    QVERIFY(!cfdi.UUID.isEmpty()); // it paid a CFDI
    QCOMPARE(a.history.CFDIActual().Folio, cfdi.Folio);
    // Asked by the user, the ticket says why nothing printed.
    QCOMPARE(a.message(), QStringLiteral("No hay impresora conectada"));
    a.messages.MsgImg1Click();

    // The deleting gesture on a payment row saves its PDF as REP_P<folio>.pdf.
    a.history.ListFacDeletingItem(0);
    QVERIFY(a.idle());
    QVERIFY2(a.message().isEmpty(), qPrintable(a.message()));
    QVERIFY(QFile::exists(a.dir.filePath(QStringLiteral("REP_P%1.pdf").arg(folio))));

    a.nav.BackBtnClick();
    QCOMPARE(a.nav.page(), Pages::TabCte);
    QCOMPARE(a.nav.title(), QStringLiteral("Cliente > Expediente"));
}

void CollectionsTest::documentsHistoryTicketsAndPdfs()
{
    const Account account = m_accounts->threeInvoices(QStringLiteral("Plomería Documentos"));
    App a(m_sb.server().descriptionUrl());
    QSignalSpy tickets(&a.handoffs, &Handoffs::printFiscalTicket);
    emit a.handoffs.clientHistoryRequested(account.client, ClientHistory::Documents);
    QCOMPARE(a.nav.title(), QStringLiteral("Historial Facturas"));
    QVERIFY(a.idle());
    InvoiceHistoryModel& rows = *a.history.rows();
    // The rows are found by their text because their order is not asserted; an index stays at -1
    // if its row is missing.
    int invoiceRow = -1, ticketRow = -1;
    for (int i = 0; i < rows.rowCount(); ++i) {
        const QString text = rows.index(i).data(InvoiceHistoryModel::TextRole).toString();
        if (text.startsWith(QStringLiteral("A - %1, ").arg(account.invoiceFolio)))
            invoiceRow = i;
        if (text.startsWith(QStringLiteral("T T%1, ").arg(account.invoiceFolio)))
            ticketRow = i;
    }
    QVERIFY(invoiceRow >= 0 && ticketRow >= 0);

    // A ticket is not a CFDI: no PDF, but its ticket prints through its sale.
    a.history.ListFacDeletingItem(ticketRow);
    // The refusal comes without starting a task.
    QCOMPARE(a.message(), QStringLiteral("El comprobante no es un CFDI"));
    QVERIFY(!a.shell.tasks()->busy());
    a.dismiss();
    a.history.ListFacButtonClick(ticketRow);
    QVERIFY(a.idle());
    QCOMPARE(tickets.size(), 1);
    // The ticket row prints with 1 and the sale's invoice folio, and without a UUID.
    QCOMPARE(tickets.last().at(1).toInt(), 1);
    QCOMPARE(tickets.last().at(0).value<TCFDI>().Folio, QString::number(account.invoiceFolio));
    QVERIFY(tickets.last().at(0).value<TCFDI>().UUID.isEmpty());

    a.history.ListFacButtonClick(invoiceRow);
    QVERIFY(a.idle());
    QCOMPARE(tickets.size(), 2);
    // The invoice row's ticket carries a UUID, unlike the ticket row's.
    QVERIFY(!tickets.last().at(0).value<TCFDI>().UUID.isEmpty());

    a.history.ListFacDeletingItem(invoiceRow);
    QVERIFY(a.idle());
    QVERIFY(QFile::exists(a.dir.filePath(QStringLiteral("Factura_A%1.pdf").arg(account.invoiceFolio))));
}

void CollectionsTest::theOrderListPrintsAnInvoicedOrder()
{
    const Account account = m_accounts->threeInvoices(QStringLiteral("Vidriería Pedido Facturado"));
    App a(m_sb.server().descriptionUrl());
    QSignalSpy tickets(&a.handoffs, &Handoffs::printFiscalTicket);
    // The order list asks through a handoff with the sale number; the ticket found is the
    // invoice's, sent with 1 as the second argument.
    emit a.handoffs.invoicedOrderTicketRequested(account.invoiceSale);
    QVERIFY(a.idle());
    QCOMPARE(tickets.size(), 1);
    QCOMPARE(tickets.first().at(1).toInt(), 1);
    QCOMPARE(tickets.first().at(0).value<TCFDI>().Folio, QString::number(account.invoiceFolio));

    // An unknown sale gives the server's error text and emits no ticket.
    emit a.handoffs.invoicedOrderTicketRequested(999999);
    QVERIFY(a.idle());
    QCOMPARE(tickets.size(), 1); // nothing printed on an error
    QCOMPARE(a.message(), QStringLiteral("WS No existe la venta 999999"));
}

void CollectionsTest::openingAHistoryClosesThePaymentPanel()
{
    const Account account = m_accounts->threeInvoices(QStringLiteral("Jardinería Panel"));
    App a(m_sb.server().descriptionUrl());
    listDebts(a, account);
    preparePayment(a, {0}, QStringLiteral("10"));
    // Opening a history while the panel is up closes the panel and brings back the toolbar, but
    // keeps the checked row.
    emit a.handoffs.clientHistoryRequested(account.client, ClientHistory::Payments);
    QVERIFY(a.idle());
    QVERIFY(!a.cob.panelVisible());
    QVERIFY(a.cob.toolbarVisible());
    QCOMPARE(a.cob.selection().count, 1);
    QCOMPARE(a.cob.DocsCobranza().ArrayCobranza.size(), std::size_t(3)); // the history has its own rows
}

// Runs the tests with no GUI application object; the screens are driven only through their
// controllers.
QTEST_GUILESS_MAIN(CollectionsTest)
#include "tst_collections.moc"

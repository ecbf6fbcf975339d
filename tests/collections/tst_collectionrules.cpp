// The rules of the collections screen without a window: which documents a
// selection pays and how it is sent, the checks of a payment, the row texts
// of the debts and of the history, which fiscal record a history row prints,
// the PDF names, how a lost payment is recognised among the payments, and
// the file that keeps a payment waiting for its answer.

#include "collections/CollectionRules.h"
#include "collections/DebtListModel.h"
#include "collections/InvoiceHistoryModel.h"
#include "collections/PaymentSender.h"
#include "collections/PendingPayments.h"
#include "service/ServiceError.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace korvel;

// Lets TCobranza be a test column in the data-driven row tests.
Q_DECLARE_METATYPE(korvel::TCobranza)

namespace {

// The description "Factura <movement>" is the first line that the row text tests expect.
TCobranza debt(int movement, double balance)
{
    TCobranza d;
    d.NuCliente_Mov = movement;
    d.ImporteDeuda = balance;
    d.Descripcion = QStringLiteral("Factura %1").arg(movement);
    return d;
}

// Movement numbers start at 501 and follow list order, so checked flag i belongs to movement
// 501+i. Count is set to the array size.
TListaCobranza debts(const QList<double>& balances)
{
    TListaCobranza list;
    int movement = 501;
    for (double b : balances)
        list.ArrayCobranza.push_back(debt(movement++, b));
    list.Count = qint32(list.ArrayCobranza.size());
    return list;
}

// Midnight with no zone, wrapped in an optional to fit the date fields of TCobranza.
std::optional<XsDateTime> day(int y, int m, int d)
{
    return XsDateTime{QDate(y, m, d), QTime(0, 0), XsZone::none()};
}

} // namespace

class CollectionRulesTest : public QObject {
    Q_OBJECT

private slots:
    // Makes QLocale() group thousands with commas and use a dot for decimals, which the expected
    // texts such as "1,234.50" depend on.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico)); }

    // The movements text always has ten slots, each followed by a comma, with 0 in the unused
    // ones. A zero sum shows the list title even when rows are checked. With eleven checked, count
    // and sum include all of them, but only the first ten get slots and the selection is not
    // payable.
    void selection_data()
    {
        QTest::addColumn<QList<double>>("balances");
        QTest::addColumn<QList<bool>>("checked");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("sum");
        QTest::addColumn<QString>("movements");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("payable");
        const QList<double> eleven(11, 10.0);
        QTest::newRow("nothing checked") << QList<double>{100, 200} << QList<bool>{false, false} << 0 << 0.0
                                         << "0,0,0,0,0,0,0,0,0,0,"
                                         << "Lista de Documentos en deuda" << true;
        QTest::newRow("two in list order") << QList<double>{100, 200, 300} << QList<bool>{true, false, true} << 2
                                           << 400.0 << "501,503,0,0,0,0,0,0,0,0,"
                                           << "Suma de Facturas (2) $ 400.00" << true;
        QTest::newRow("one document") << QList<double>{1234.5} << QList<bool>{true} << 1 << 1234.5
                                      << "501,0,0,0,0,0,0,0,0,0,"
                                      << "Suma de Facturas (1) $ 1,234.50" << true;
        QTest::newRow("zero balances only")
            << QList<double>{0, 0} << QList<bool>{true, true} << 2 << 0.0 << "501,502,0,0,0,0,0,0,0,0,"
            << "Lista de Documentos en deuda" << true;
        QTest::newRow("ten fill the slots") << QList<double>(10, 10.0) << QList<bool>(10, true) << 10 << 100.0
                                            << "501,502,503,504,505,506,507,508,509,510,"
                                            << "Suma de Facturas (10) $ 100.00" << true;
        QTest::newRow("eleven are refused")
            << eleven << QList<bool>(11, true) << 11 << 110.0 << "501,502,503,504,505,506,507,508,509,510,"
            << "Suma de Facturas (11) $ 110.00" << false;
        QList<bool> tenOfEleven(11, true);
        tenOfEleven[4] = false;
        // Unchecking index 4 (movement 505) leaves ten, so 511 moves into the last slot and the
        // selection is payable again.
        QTest::newRow("unchecking one of eleven")
            << eleven << tenOfEleven << 10 << 100.0 << "501,502,503,504,506,507,508,509,510,511,"
            << "Suma de Facturas (10) $ 100.00" << true;
    }

    void selection()
    {
        QFETCH(QList<double>, balances);
        QFETCH(QList<bool>, checked);
        const DebtSelection s = selectDebts(debts(balances), checked);
        QTEST(s.count, "count");
        QTEST(s.sum, "sum");
        QTEST(movementsText(s), "movements");
        QTEST(selectionLabel(s), "label");
        QTEST(selectionPayable(s), "payable");
    }

    // With 35 checked, count includes them all, but the movements list keeps only 30 (501 to 530)
    // and the selection is refused.
    void selectionBeyondThirtySlots()
    {
        const DebtSelection s = selectDebts(debts(QList<double>(35, 1.0)), QList<bool>(35, true));
        QCOMPARE(s.count, 35);
        QCOMPARE(s.movements.back(), 530); // the 31st and later get no slot
        QVERIFY(!selectionPayable(s));
    }

    // The amount is checked before the operation number: zero, negative, unreadable or
    // below-a-cent amounts give the zero error, and then an amount over the balance fails. Only
    // cash (0) needs no number; cheque (1), transfer (4) and none chosen (-1) do, and blanks count
    // as missing. Amounts are read with "$" and separators and rounded to cents, so "10.004" sends
    // 10.0. On any error the amount sent is 0.
    void paymentChecks_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<double>("sum");
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("error");
        QTest::addColumn<double>("sent");
        const QString zero = QStringLiteral("El Importe debe ser mayor a Cero");
        const QString noOperation = QStringLiteral("Falta definir el Num. Operacion");
        const int cash = 0;
        const int transfer = 4;
        QTest::newRow("operation number missing") << "   "
                                                  << "50.00" << 100.0 << transfer << noOperation << 0.0;
        QTest::newRow("cheque needs it") << ""
                                         << "50.00" << 100.0 << 1 << noOperation << 0.0;
        QTest::newRow("no form chosen needs it") << ""
                                                 << "50.00" << 100.0 << -1 << noOperation << 0.0;
        QTest::newRow("cash needs none") << ""
                                         << "50.00" << 100.0 << cash << "" << 50.0;
        QTest::newRow("the amount is checked first") << ""
                                                     << "0.00" << 100.0 << transfer << zero << 0.0;
        QTest::newRow("an amount too high before the number")
            << ""
            << "100.01" << 100.0 << transfer << "El Importe es mayor al que se debe, deuda: $100.00" << 0.0;
        QTest::newRow("zero") << "1"
                              << "0.00" << 100.0 << transfer << zero << 0.0;
        QTest::newRow("not a number") << "1"
                                      << "cien" << 100.0 << transfer << zero << 0.0;
        QTest::newRow("negative") << "1"
                                  << "-5" << 100.0 << cash << zero << 0.0;
        QTest::newRow("below a cent") << "1"
                                      << "0.004" << 100.0 << transfer << zero << 0.0;
        QTest::newRow("exact balance") << "1"
                                       << "100.00" << 100.0 << transfer << "" << 100.0;
        QTest::newRow("one cent more") << "1"
                                       << "100.01" << 100.0 << transfer
                                       << "El Importe es mayor al que se debe, deuda: $100.00" << 0.0;
        // The balance is rounded too: 100.004 becomes 100.00, so 100.00 passes and 100.01 fails
        // with "$100.00" in the message.
        QTest::newRow("balance with a fraction of a cent") << "1"
                                                           << "100.00" << 100.004 << transfer << "" << 100.0;
        QTest::newRow("a cent over the rounded balance")
            << "1"
            << "100.01" << 100.004 << transfer << "El Importe es mayor al que se debe, deuda: $100.00" << 0.0;
        QTest::newRow("partial with separators") << "SPEI 1"
                                                 << "$ 1,200.5" << 1740.0 << transfer << "" << 1200.5;
        QTest::newRow("fraction of a cent is not sent") << "1"
                                                        << "10.004" << 100.0 << transfer << "" << 10.0;
        // A zero sum makes any positive amount too high, and the message shows "$0.00".
        QTest::newRow("nothing checked") << "1"
                                         << "5" << 0.0 << transfer << "El Importe es mayor al que se debe, deuda: $0.00"
                                         << 0.0;
        QTest::newRow("huge") << "1"
                              << "99999999999999999999" << 100.0 << transfer
                              << "El Importe es mayor al que se debe, deuda: $100.00" << 0.0;
    }

    void paymentChecks()
    {
        QFETCH(QString, operation);
        QFETCH(QString, amount);
        QFETCH(double, sum);
        QFETCH(int, form);
        const PaymentCheck check = checkPayment(operation, amount, sum, form);
        QTEST(check.error, "error");
        QTEST(check.amount, "sent");
    }

    // Cash with an empty or blank number sends "EFECTIVO" plus the given time as dd/MM/yyyy
    // HH:mm:ss. A given number is kept, whatever the form.
    void cashWithoutANumberSendsAReference()
    {
        const QDateTime at(QDate(2026, 12, 13), QTime(9, 5, 7));
        QCOMPARE(operationNumberSent(QString(), 0, at), QStringLiteral("EFECTIVO 13/12/2026 09:05:07"));
        QCOMPARE(operationNumberSent(QStringLiteral("  "), 0, at), QStringLiteral("EFECTIVO 13/12/2026 09:05:07"));
        QCOMPARE(operationNumberSent(QStringLiteral("REC-9"), 0, at), QStringLiteral("REC-9"));
        QCOMPARE(operationNumberSent(QStringLiteral("SPEI 1"), 4, at), QStringLiteral("SPEI 1"));
    }

    // Positions 0 to 4 map to F, T, J, D and R, and -1 or 5 give an empty code. Position 4,
    // transfer, sends "R", as the waiting payment below stores.
    void paymentForms()
    {
        QCOMPARE(paymentFormNames().size(), 5);
        QStringList codes;
        for (int i = -1; i <= 5; ++i)
            codes << paymentMethodCode(i);
        QCOMPARE(codes, (QStringList{"", "F", "T", "J", "D", "R", ""}));
    }

    // The text is the description, a line of dates, then one folio line: the invoice when
    // FolioFactura is non-zero, else the ticket, else the delivery note, each as a letter, a
    // space, then serie and folio. With no folio there is no third line, and missing dates leave
    // the brackets empty.
    void debtRows_data()
    {
        QTest::addColumn<TCobranza>("row");
        QTest::addColumn<QString>("text");
        TCobranza invoice = debt(7, 1160);
        invoice.Fecha = day(2026, 10, 5);
        invoice.FechaVence = day(2026, 11, 4);
        invoice.SerieFactura = QStringLiteral("A");
        invoice.FolioFactura = 1234;
        invoice.SerieTicket = QStringLiteral("T");
        invoice.FolioTicket = 9;
        QTest::newRow("invoice wins over ticket")
            << invoice << "Factura 7\nFecha [05/10/2026] - Vence [04/11/2026]\nF A1234";
        TCobranza ticket = invoice;
        ticket.FolioFactura = 0;
        QTest::newRow("ticket") << ticket << "Factura 7\nFecha [05/10/2026] - Vence [04/11/2026]\nT T9";
        TCobranza note = ticket;
        note.FolioTicket = 0;
        note.SerieRemision = QStringLiteral("R");
        note.FolioRemision = 31;
        QTest::newRow("delivery note") << note << "Factura 7\nFecha [05/10/2026] - Vence [04/11/2026]\nR R31";
        TCobranza opening = debt(8, 50);
        QTest::newRow("no folio, no dates") << opening << "Factura 8\nFecha [] - Vence []";
    }

    void debtRows()
    {
        QFETCH(TCobranza, row);
        QTEST(debtRowText(row), "text");
        QCOMPARE(debtRowDetail(row), QStringLiteral("$ ") + QLocale().toString(row.ImporteDeuda, 'f', 2));
    }

    // The sum of the balances with two decimals in the locale: empty gives "0.00", and 100.004
    // shows as "100.00".
    void debtTotal_data()
    {
        QTest::addColumn<QList<double>>("balances");
        QTest::addColumn<QString>("total");
        QTest::newRow("empty") << QList<double>{} << "0.00";
        QTest::newRow("thousands") << QList<double>{1160, 580, 0.5} << "1,740.50";
        QTest::newRow("fraction of a cent") << QList<double>{100.004} << "100.00";
        QTest::newRow("beyond nine digits") << QList<double>{123456789.12} << "123,456,789.12";
    }

    void debtTotal()
    {
        QFETCH(QList<double>, balances);
        QTEST(debtTotalText(debts(balances)), "total");
    }

    // In Documents mode (1), invoices read "serie - folio" and tickets or delivery notes read "T
    // T88" or "R R5". In Payments mode (2), only the invoice serie and folio are used, so a
    // payment without them starts with ", ".
    void historyRows_data()
    {
        QTest::addColumn<TCobranza>("row");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");
        TCobranza invoice;
        invoice.SerieFactura = QStringLiteral("A");
        invoice.FolioFactura = 1234;
        invoice.Descripcion = QStringLiteral("Factura a crédito");
        QTest::newRow("invoice") << invoice << 1 << "A - 1234, Factura a crédito";
        TCobranza ticket;
        ticket.SerieTicket = QStringLiteral("T");
        ticket.FolioTicket = 88;
        ticket.Descripcion = QStringLiteral("Ticket de contado");
        QTest::newRow("ticket") << ticket << 1 << "T T88, Ticket de contado";
        TCobranza note;
        note.SerieRemision = QStringLiteral("R");
        note.FolioRemision = 5;
        note.Descripcion = QStringLiteral("Remisión");
        QTest::newRow("delivery note") << note << 1 << "R R5, Remisión";
        TCobranza payment;
        payment.SerieFactura = QStringLiteral("P");
        payment.FolioFactura = 17;
        payment.Descripcion = QStringLiteral("Abono Transferencia");
        QTest::newRow("payment") << payment << 2 << "P - 17, Abono Transferencia";
        TCobranza noFolio;
        noFolio.SerieTicket = QStringLiteral("T");
        noFolio.FolioTicket = 3;
        noFolio.Descripcion = QStringLiteral("Abono");
        QTest::newRow("payment without receipt folio") << noFolio << 2 << ", Abono";
    }

    void historyRows()
    {
        QFETCH(TCobranza, row);
        QFETCH(int, mode);
        QTEST(historyRowText(row, HistoryMode(mode)), "text");
    }

    // The detail uses ImporteOriginal, not the debt, followed by the date.
    void historyDetail()
    {
        TCobranza row;
        row.ImporteOriginal = 1500;
        row.Fecha = day(2026, 10, 20);
        QCOMPARE(historyRowDetail(row), QStringLiteral("$ 1,500.00 - Fecha [20/10/2026]"));
    }

    // A row with a UUID is keyed by its invoice serie and folio. Without one, documents use
    // "NUPEDIDO" with NuPedido and payments use "NUCLIENTE_MOV" with NuCliente_Mov. The receipt
    // flag is true only in Payments mode.
    void fiscalKeys_data()
    {
        QTest::addColumn<TCobranza>("row");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("receipt");
        QTest::addColumn<QString>("serie");
        QTest::addColumn<int>("folio");
        TCobranza stamped;
        stamped.SerieFactura = QStringLiteral("A");
        stamped.FolioFactura = 1234;
        stamped.NuPedido = 77;
        stamped.NuCliente_Mov = 901;
        stamped.UUID = QStringLiteral("6F1C-UUID");
        TCobranza plain = stamped;
        plain.UUID.clear();
        QTest::newRow("stamped invoice") << stamped << 1 << false << "A" << 1234;
        QTest::newRow("ticket by its sale") << plain << 1 << false << "NUPEDIDO" << 77;
        QTest::newRow("stamped payment") << stamped << 2 << true << "A" << 1234;
        QTest::newRow("payment by its movement") << plain << 2 << true << "NUCLIENTE_MOV" << 901;
    }

    void fiscalKeys()
    {
        QFETCH(TCobranza, row);
        QFETCH(int, mode);
        QFETCH(bool, receipt);
        QFETCH(QString, serie);
        QFETCH(int, folio);
        QCOMPARE(fiscalKey(row, HistoryMode(mode)), (FiscalKey{receipt, serie, folio}));
        QCOMPARE(orderFiscalKey(4411), (FiscalKey{false, QStringLiteral("NUPEDIDO"), 4411}));
    }

    // Documents give "Factura_" and payments give "REP_", followed by serie and folio. An empty
    // row gives "Factura_0.pdf" from an empty serie and folio 0.
    void pdfNames()
    {
        TCobranza row;
        row.SerieFactura = QStringLiteral("A");
        row.FolioFactura = 1234;
        QCOMPARE(invoicePdfName(row), QStringLiteral("Factura_A1234.pdf"));
        QCOMPARE(historyPdfName(row, HistoryMode::Documents), QStringLiteral("Factura_A1234.pdf"));
        QCOMPARE(historyPdfName(row, HistoryMode::Payments), QStringLiteral("REP_A1234.pdf"));
        TCobranza ticket;
        QCOMPARE(invoicePdfName(ticket), QStringLiteral("Factura_0.pdf"));
    }

    // paymentKeys records the payments known before sending. findNewPayment looks for one not
    // among them whose amount matches the amount sent: 500.001 matches a new 500, while 499.99
    // does not.
    void lostPaymentIsFoundAmongTheNewOnes()
    {
        // NuCliente_Mov is the folio plus 1000, and FolioUnico defaults to "0", so each payment
        // differs in folio and movement.
        auto payment = [](const char* serie, int folio, double amount, const char* interno = "0") {
            TCobranza p;
            p.SerieFactura = QString::fromLatin1(serie);
            p.FolioFactura = folio;
            p.NuCliente_Mov = folio + 1000;
            p.ImporteOriginal = amount;
            p.FolioUnico = QString::fromLatin1(interno);
            return p;
        };
        TListaCobranza before;
        before.ArrayCobranza = {payment("P", 10, 500), payment("P", 11, 250)};
        const PaymentKeys keys = paymentKeys(before);

        TListaCobranza after = before;
        // An earlier payment of the same amount is not the lost one.
        QVERIFY(!findNewPayment(keys, after, 500).has_value());
        after.ArrayCobranza.insert(after.ArrayCobranza.begin(), payment("P", 12, 499.99));
        QVERIFY(!findNewPayment(keys, after, 500).has_value());
        after.ArrayCobranza.insert(after.ArrayCobranza.begin(), payment("P", 13, 500, "88"));
        const std::optional<TCobranza> found = findNewPayment(keys, after, 500.001);
        QVERIFY(found.has_value());
        QCOMPARE(found->FolioFactura, 13);
        // foliosOf reads the payment folio from FolioFactura and the internal folio from
        // FolioUnico, here 13 and 88.
        QCOMPARE(foliosOf(*found).payment, 13);
        QCOMPARE(foliosOf(*found).internal, 88);
    }

    // The store keys waiting payments by company and client. add refuses a second one for the same
    // pair and writes the reason when given a string pointer, while nullptr skips the reason.
    // remove deletes only the entry of that company.
    void aWaitingPaymentIsKeptUntilRemoved()
    {
        QTemporaryDir dir;
        PendingPayment p;
        p.company = QStringLiteral("DISTRIBUIDORA NORTE");
        p.client.NuClienteKorvel = 77;
        p.client.Nombre = QStringLiteral("FERRETERÍA LA ÚNICA");
        p.request.client = 77;
        p.request.movements = QStringLiteral("501,502,0,0,0,0,0,0,0,0,");
        p.request.currency = 2;
        p.request.amount = 1200.5;
        p.request.date = QDate(2026, 12, 13);
        p.request.methodCode = QStringLiteral("R");
        p.request.operationNumber = QStringLiteral("SPEI 9");
        p.before = {QStringLiteral("P|10|1010")};
        p.formPosition = 4;
        p.amountText = QStringLiteral("1,200.50");
        {
            PendingPaymentStore store(dir.path());
            QVERIFY(store.add(p, nullptr));
            // A second payment of the same client is refused while the first waits.
            QString why;
            PendingPayment again = p;
            again.request.amount = 5;
            QVERIFY(!store.add(again, &why));
            QVERIFY(!why.isEmpty());
            // Another client, or the same number in another company, may pay.
            PendingPayment other = p;
            other.company = QStringLiteral("OTRA EMPRESA");
            QVERIFY(store.add(other, nullptr));
        }
        // What a restarted app reads.
        PendingPaymentStore reread(dir.path());
        const std::optional<PendingPayment> back = reread.find(p.company, 77);
        QVERIFY(back.has_value());
        QCOMPARE(back->client.Nombre, p.client.Nombre);
        QCOMPARE(back->request.movements, p.request.movements);
        QCOMPARE(back->request.currency, 2);
        QCOMPARE(back->request.amount, 1200.5);
        QCOMPARE(back->request.date, p.request.date);
        QCOMPARE(back->request.operationNumber, p.request.operationNumber);
        QCOMPARE(back->before, p.before);
        QCOMPARE(back->formPosition, 4);
        QCOMPARE(back->amountText, p.amountText);
        QCOMPARE(reread.all(p.company).size(), 1);
        QVERIFY(!reread.find(p.company, 78).has_value());

        reread.remove(p.company, 77);
        QVERIFY(!PendingPaymentStore(dir.path()).find(p.company, 77).has_value());
        QVERIFY(PendingPaymentStore(dir.path()).find(QStringLiteral("OTRA EMPRESA"), 77).has_value());
    }

    // Invalid JSON, an object instead of a list, entries of the wrong type, an id of 1e300 and a
    // "nan" amount must all read as no entries rather than crash.
    void aDamagedWaitingFileIsNoCrash_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not json") << QByteArray("{[");
        QTest::newRow("an object") << QByteArray("{\"a\":1}");
        QTest::newRow("bad entries") << QByteArray(
            "[1, \"x\", {\"request\":null}, {\"client\":{\"NuClienteKorvel\":1e300}}]");
        QTest::newRow("not finite amount") << QByteArray("[{\"client\":{\"NuClienteKorvel\":5},\"amount\":\"nan\"}]");
    }

    void aDamagedWaitingFileIsNoCrash()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        QFile file(dir.filePath(PendingPaymentStore::kFileName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        PendingPaymentStore store(dir.path());
        QVERIFY(store.all(QString()).isEmpty());
        // The next payment rewrites it.
        PendingPayment p;
        // company stays empty, which is why the lookup below passes QString().
        p.request.client = p.client.NuClienteKorvel = 5;
        p.request.amount = 10;
        QVERIFY(store.add(p, nullptr));
        QVERIFY(PendingPaymentStore(dir.path()).find(QString(), 5).has_value());
    }

    // Transport, malformed and cancelled errors count as an answer that may have been lost, while
    // faults, description errors and usage errors do not.
    void answersThatMayHaveBeenLost_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("lost");
        using K = ServiceError::Kind;
        QTest::newRow("transport") << int(K::Transport) << true;
        QTest::newRow("malformed answer") << int(K::Malformed) << true;
        QTest::newRow("cancelled") << int(K::Cancelled) << true;
        QTest::newRow("server refused") << int(K::Fault) << false;
        QTest::newRow("description not read") << int(K::Description) << false;
        QTest::newRow("not sendable") << int(K::Usage) << false;
    }

    void answersThatMayHaveBeenLost()
    {
        QFETCH(int, kind);
        QTEST(answerMayBeLost(ServiceError(ServiceError::Kind(kind), QStringLiteral("x"))), "lost");
    }

    // setDebts resets the model once. setChecked changes one row with a single dataChanged and
    // returns false for an index out of range. checked() has one flag per row, and clear empties
    // both rows and flags. QAbstractItemModelTester checks model consistency throughout.
    void debtModel()
    {
        DebtListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.setDebts(debts({100, 200}));
        QCOMPARE(reset.size(), 1);
        QCOMPARE(model.rowCount(), 2);
        const QHash<int, QByteArray> roles = model.roleNames();
        // Row 1 holds movement 502 with no dates, so its text has empty brackets.
        QCOMPARE(model.index(1).data(roles.key("text")).toString(), QStringLiteral("Factura 502\nFecha [] - Vence []"));
        QCOMPARE(model.index(1).data(roles.key("detail")).toString(), QStringLiteral("$ 200.00"));
        QVERIFY(model.setChecked(1, true));
        QCOMPARE(changed.size(), 1);
        QVERIFY(model.index(1).data(roles.key("checked")).toBool());
        QVERIFY(!model.setChecked(2, true));
        QVERIFY(!model.setChecked(-1, true));
        QCOMPARE(model.checked(), (QList<bool>{false, true}));
        model.clear();
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(model.checked().isEmpty());
    }

    // In Payments mode the text uses the invoice serie and folio, and the detail uses
    // ImporteOriginal. row(1), past the only row, yields nothing.
    void historyModel()
    {
        InvoiceHistoryModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        TListaCobranza rows = debts({1});
        rows.ArrayCobranza[0].SerieFactura = QStringLiteral("P");
        rows.ArrayCobranza[0].FolioFactura = 3;
        rows.ArrayCobranza[0].ImporteOriginal = 10;
        model.setRows(rows, HistoryMode::Payments);
        const QHash<int, QByteArray> roles = model.roleNames();
        QCOMPARE(model.index(0).data(roles.key("text")).toString(), QStringLiteral("P - 3, Factura 501"));
        QCOMPARE(model.index(0).data(roles.key("detail")).toString(), QStringLiteral("$ 10.00 - Fecha []"));
        QVERIFY(!model.row(1));
    }
};

// Runs every slot without a GUI application. The moc include is needed for the Q_OBJECT class
// declared in this .cpp.
QTEST_GUILESS_MAIN(CollectionRulesTest)
#include "tst_collectionrules.moc"

// The sandbox spreads a payment over the documents oldest due date first,
// whatever order the collections screen (or any client) lists them in.

#include "SandboxCalls.h"

#include <QTest>

using namespace korvel;
using namespace korvel::testing;

// Checks that one payment covering several of a client's documents settles them by due date,
// whatever order their ids are sent in; every data row pays 150 across three debts of 100 each.
class PaymentOrderTest : public QObject {
    Q_OBJECT

private slots:
    // The sandbox is started once and shared by every row; if it fails to start, the whole case
    // stops with the sandbox's own error text.
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_sb.start(&error), qPrintable(error));
    }

    // Each row lists the same three documents in a different order, so a pass in every row shows
    // that the settled amounts do not depend on the order sent.
    void oldestDueDateIsPaidFirst_data()
    {
        QTest::addColumn<QList<int>>("order"); // indexes into the documents, oldest due date first
        QTest::newRow("oldest first") << QList<int>{0, 1, 2};
        QTest::newRow("newest first") << QList<int>{2, 1, 0};
        QTest::newRow("mixed") << QList<int>{1, 2, 0};
    }

    void oldestDueDateIsPaidFirst()
    {
        QFETCH(QList<int>, order);
        // Each row inserts a fresh client, so the debts of one row never mix with another's, and
        // the operation number below stays unique per row.
        const int client =
            m_sb.insert(QStringLiteral("clientes"),
                        {{"NuEmpresa", 0}, {"Nombre", QStringLiteral("Orden de Pago")}, {"NuTipoPago", 2}});
        // Due dates: March, January (issued later than the next), January.
        const QList<std::pair<QString, QString>> dates{{QStringLiteral("2026-01-02"), QStringLiteral("2026-01-31")},
                                                       {QStringLiteral("2026-01-05"), QStringLiteral("2026-01-31")},
                                                       {QStringLiteral("2026-02-01"), QStringLiteral("2026-03-31")}};
        // Documents 0 and 1 both fall due on 2026-01-31 and document 2 on 2026-03-31; 0 is issued
        // before 1, and the expectations below assume that earlier issue date is paid first when
        // due dates tie.
        QList<int> documents;
        for (const auto& [fecha, vence] : dates)
            documents << m_sb.insert(QStringLiteral("cliente_movs"),
                                     {{"NuEmpresa", 0},
                                      {"NuCliente", client},
                                      {"Tipo", 2},
                                      {"Fecha", fecha},
                                      {"FechaVence", vence},
                                      {"ImporteOriginal", 100.0},
                                      {"ImporteDeuda", 100.0}});
        auto rq = SandboxCalls::request<ops::Cliente_AbonoMultiple>();
        // Ids are joined with a trailing comma, so order {2, 1, 0} sends "id2,id1,id0," followed
        // by the fixed tail appended next.
        for (int i : order)
            rq.NUCLIENTE_MOVS += QString::number(documents[i]) + u',';
        rq.NUCLIENTE_MOVS += QStringLiteral("0,0,0,0,0,0,0,");
        rq.PAGONUMONEDA = 1;
        rq.ABONO = 150;
        rq.FECHAPAGO.date = QDate::currentDate();
        rq.NUMETODOPAGOCOB = QStringLiteral("F");
        rq.NUMOPERACION = QStringLiteral("EF-%1").arg(client);
        rq.DESCRIPCION = QStringLiteral("Abono");
        // The call's result must be true; the balances are then read back from the table, not from
        // the response.
        QVERIFY(m_sb.call<ops::Cliente_AbonoMultiple>(rq).result);
        auto balance = [&](int movement) {
            return m_sb
                .scalar(QStringLiteral("SELECT ImporteDeuda FROM cliente_movs WHERE NuCliente_Mov = ?"), {movement})
                .toDouble();
        };
        // Tracing 150 through the due-date order: document 0 takes 100 and is left at 0, document
        // 1 takes the remaining 50 and is left at 50, and document 2 is untouched at 100.
        QCOMPARE(balance(documents[0]), 0.0);
        QCOMPARE(balance(documents[1]), 50.0);
        QCOMPARE(balance(documents[2]), 100.0);
    }

private:
    SandboxCalls m_sb;
};

QTEST_GUILESS_MAIN(PaymentOrderTest)
#include "tst_payment_order.moc"

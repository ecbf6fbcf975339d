// The sale review: the reader of the server's text on its cases, the summary
// texts, the product check (any of three codes, case and spaces ignored,
// each line once), and the screen's search and check flows.

#include "ShellFixture.h"

#include "deliveries/SaleReviewController.h"
#include "shell/Handoffs.h"

#include <QAbstractItemModelTester>

using namespace korvel;
using namespace korvel::testing;

namespace {

const QString kThreeLines =
    QStringLiteral("TST-1,7500000000011,,Pieza,MARTILLO UÑA CURVA 16 OZ,2,100.00,250.56,|"
                   "TST-1,7500000000028,7500000000011,Caja,MARTILLO UÑA CURVA 16 OZ,3,1080.00,4059.07,|"
                   "tst-2 ,7500000000035,,Pieza,CLAVO 2 PULGADAS,2.5,10.00,29.00,|");

// A shell with the controller registered, scanned codes routed to it and a manager signed in. The
// fake server answers RevisionVentaBasicoJSon with `answer`, or, while `refusal` is set, with that
// message and an empty result.
struct Review : ShellFixture {
    SaleReviewController c{shell.context()};
    QString answer = kThreeLines;
    QString refusal;

    Review()
    {
        shell.navigator()->registerController(&c);
        QObject::connect(shell.handoffs(), &Handoffs::codeScanned, &c, &SaleReviewController::codeScanned);
        signIn(QStringLiteral("gerente"), QStringLiteral("gerente123"));
        fake.on<ops::RevisionVentaBasicoJSon>([this](const auto&, auto& rs) {
            rs.Msg = refusal;
            rs.result = refusal.isEmpty() ? answer : QString();
        });
    }
    // The search runs as a task, so it waits for the tasks before returning.
    void search(const QString& folio)
    {
        c.setFolioCta(folio);
        c.BuscarCtaBtnClick();
        QVERIFY(waitTasks());
    }
    // Closes the previous message first, so each check's message can be read on its own; the check
    // needs no wait.
    void check(const QString& code)
    {
        messages().MsgImg1Click();
        c.setFolioRev(code);
        c.BuscarProdRevBtnClick();
    }
};

} // namespace

class SaleReviewTest : public QObject {
    Q_OBJECT

private slots:
    // The number texts in these tests, such as "7.50", are written under the Spanish (Mexico)
    // default locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico)); }

    // Rows cover the three sample lines and an empty answer. Text after the last bar is no line.
    // The total counts only when a comma follows it. Missing fields read as empty or 0. Numbers
    // are read leniently ("tres" gives 0, " 1 234.5 " gives 1234.5, "(7)" gives 7). Lines stop at
    // 100, and texts stop at 255 characters.
    void reader_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("first"); // code1..description of the first line
        QTest::addColumn<QList<double>>("numbers");
        QTest::newRow("three lines") << kThreeLines << 3
                                     << QStringList{"TST-1", "7500000000011", "", "Pieza", "MARTILLO UÑA CURVA 16 OZ"}
                                     << QList<double>{2, 100, 250.56};
        QTest::newRow("empty answer") << "" << 0 << QStringList() << QList<double>();
        QTest::newRow("text after the last bar is no line")
            << "A,B,C,U,D,1,2,3,|A,B,C,U,D,1,2,3," << 1 << QStringList{"A", "B", "C", "U", "D"}
            << QList<double>{1, 2, 3};
        QTest::newRow("no last comma: total 0")
            << "A,B,C,U,D,1,2,3|" << 1 << QStringList{"A", "B", "C", "U", "D"} << QList<double>{1, 2, 0};
        QTest::newRow("fewer fields: the rest empty")
            << "A,B,|" << 1 << QStringList{"A", "B", "", "", ""} << QList<double>{0, 0, 0};
        QTest::newRow("numbers read leniently")
            << "A,,,U,D,tres, 1 234.5 ,(7),|" << 1 << QStringList{"A", "", "", "U", "D"} << QList<double>{0, 1234.5, 7};
        QTest::newRow("at most 100 lines") << QStringLiteral("A,B,C,U,D,1,1,1,|").repeated(150) << 100
                                           << QStringList{"A", "B", "C", "U", "D"} << QList<double>{1, 1, 1};
        QTest::newRow("texts keep 255 characters")
            << QString(400, u'x') + QStringLiteral(",,,,,1,,,|") << 1 << QStringList{QString(255, u'x'), "", "", "", ""}
            << QList<double>{1, 0, 0};
    }
    void reader()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, first);
        QFETCH(QList<double>, numbers);
        const QList<SaleReviewLine> lines = readSaleReview(text);
        QTEST(int(lines.size()), "count");
        // Rows without lines only check the count.
        if (lines.isEmpty())
            return;
        const SaleReviewLine& l = lines.first();
        QCOMPARE((QStringList{l.code1, l.code2, l.code3, l.unit, l.description}), first);
        QCOMPARE((QList<double>{l.quantity, l.price, l.total}), numbers);
    }

    // The sum is the quantities, 2 + 3 + 2.5, not the totals. The footer writes "renglones" and
    // the summary "ren". A line's detail is its code1, its quantity with two decimals and its
    // unit.
    void summaries()
    {
        const QList<SaleReviewLine> lines = readSaleReview(kThreeLines);
        QCOMPARE(saleReviewFooter(lines), QStringLiteral("3 renglones   -   7.50 suma"));
        QCOMPARE(saleReviewSummary(lines), QStringLiteral("3 ren   -   7.50 suma"));
        QCOMPARE(saleReviewFooter({}), QStringLiteral("0 renglones   -   0.00 suma"));
        QCOMPARE(saleReviewDetail(lines[1]), QStringLiteral("TST-1  -  3.00 Caja"));
    }

    // For each code typed in turn, the line it marks, with earlier marks kept.
    void productCheck_data()
    {
        QTest::addColumn<QString>("codes"); // typed one after the other
        QTest::addColumn<QString>("found"); // the line each finds, -1 for none
        QTest::newRow("by code 2") << "7500000000035"
                                   << "2";
        QTest::newRow("a code of two lines checks each in turn") << "7500000000011;7500000000011;7500000000011"
                                                                 << "0;1;-1";
        QTest::newRow("lower case and spaces") << "  tst-2 "
                                               << "2";
        QTest::newRow("a line sold in 3 is checked once") << "TST-2;TST-2"
                                                          << "2;-1";
        QTest::newRow("two lines with the same code, in order") << "tst-1;tst-1;tst-1"
                                                                << "0;1;-1";
        QTest::newRow("unknown code") << "999"
                                      << "-1";
        QTest::newRow("empty code matches no empty field") << " "
                                                           << "-1";
    }
    void productCheck()
    {
        QFETCH(QString, codes);
        QFETCH(QString, found);
        const QList<SaleReviewLine> lines = readSaleReview(kThreeLines);
        // The marks are shared across the typed codes, as the screen keeps them for one sale.
        QList<bool> checked(lines.size(), false);
        const QStringList expected = found.split(u';');
        const QStringList typed = codes.split(u';');
        for (qsizetype i = 0; i < typed.size(); ++i) {
            const int row = findUncheckedLine(lines, checked, typed[i]);
            QCOMPARE(row, expected[i].toInt());
            // Only a found line is marked; a miss leaves the marks as they were.
            if (row >= 0)
                checked[row] = true;
        }
    }

    void reviewingASale()
    {
        Review t;
        // Checks the lines model for consistent signals and indexes through every step below.
        QAbstractItemModelTester tester(t.c.lines());
        t.shell.navigator()->RevisaCuenta();
        QVERIFY(!t.c.reviewing());
        // A scanned link searches the folio that follows "?ID=".
        t.search(QStringLiteral("https://korvel.mx/cuenta?ID=5501"));
        // The link is cut to the folio after "?ID=", both in the request and in the folio field.
        QCOMPARE(t.fake.lastRequest<ops::RevisionVentaBasicoJSon>().Folio, QStringLiteral("5501"));
        QCOMPARE(t.c.folioCta(), QStringLiteral("5501"));
        QVERIFY(t.c.reviewing());
        QCOMPARE(t.c.lines()->count(), 3);
        QCOMPARE(t.c.footerText(), QStringLiteral("3 renglones   -   7.50 suma"));
        QCOMPARE(t.c.labelRes(), QStringLiteral("3 ren   -   7.50 suma"));

        t.check(QStringLiteral("7500000000028"));
        QCOMPARE(t.messages().msgTitulo(), QStringLiteral("Encontrado"));
        QCOMPARE(t.messages().msgKind(), int(Messages::Success));
        QCOMPARE(t.message(), QStringLiteral("El Producto MARTILLO UÑA CURVA 16 OZ, ha sido Encontrado"));
        QCOMPARE(t.c.currentRow(), 1);
        QVERIFY(t.c.lines()->data(t.c.lines()->index(1), SaleReviewModel::CheckedRole).toBool());
        QVERIFY(t.c.folioRev().isEmpty());

        t.check(QStringLiteral("7500000000028"));
        QCOMPARE(t.messages().msgKind(), int(Messages::Error));
        QCOMPARE(t.message(), QStringLiteral("El Producto 7500000000028 NO fue encontrado"));

        // A scanned product code checks the same way; a scanned sale folio searches again.
        t.messages().MsgImg1Click();
        emit t.shell.handoffs()->codeScanned(ScanTarget::SaleProduct, QStringLiteral("tst-2"));
        QCOMPARE(t.message(), QStringLiteral("El Producto CLAVO 2 PULGADAS, ha sido Encontrado"));
        // An empty answer, so the next search loads no lines; a scanned folio searches as a task,
        // hence the wait.
        t.answer = QString();
        emit t.shell.handoffs()->codeScanned(ScanTarget::SaleFolio, QStringLiteral("5502"));
        QVERIFY(t.waitTasks());
        QCOMPARE(t.fake.lastRequest<ops::RevisionVentaBasicoJSon>().Folio, QStringLiteral("5502"));
        QCOMPARE(t.c.lines()->count(), 0);
        QCOMPARE(t.c.footerText(), QStringLiteral("0 renglones   -   0.00 suma"));

        // The picture starts over.
        t.c.ImagenRevClick();
        QVERIFY(!t.c.reviewing());
        QVERIFY(t.c.folioCta().isEmpty());
    }

    // A refused search shows the server's message under "Error". A transport failure shows "No se
    // pudo conectar" followed by its text. Neither enters review.
    void searchesThatFail()
    {
        Review t;
        t.refusal = QStringLiteral("No existe la cuenta 77");
        t.search(QStringLiteral("77"));
        QCOMPARE(t.message(), QStringLiteral("No existe la cuenta 77"));
        QCOMPARE(t.messages().msgTitulo(), QStringLiteral("Error"));
        QVERIFY(!t.c.reviewing());

        t.fake.on<ops::RevisionVentaBasicoJSon>([](const auto&, auto&) -> void {
            throw ServiceError(ServiceError::Kind::Transport, QStringLiteral("sin red"));
        });
        t.search(QStringLiteral("77"));
        QCOMPARE(t.message(), QStringLiteral("No se pudo conectar sin red"));
        QVERIFY(!t.c.reviewing());

        // Clears the recorded calls, so the check below sees only the blank search.
        t.fake.clearCalls();
        t.messages().MsgImg1Click();
        // A folio of spaces counts as empty.
        t.search(QStringLiteral("   "));
        QVERIFY(t.fake.calls().isEmpty()); // an empty folio asks for one, without a call
        QCOMPARE(t.message(), QStringLiteral("Escriba el folio de la cuenta"));
    }
};

QTEST_MAIN(SaleReviewTest)
#include "tst_salereview.moc"

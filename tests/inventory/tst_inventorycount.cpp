// The inventory count without a window: the unit a line is counted in, the
// rows of a list as the server sends them, and the screen's flows against a
// service answered in process (new list, reopening open, closed and unknown
// folios, counted products handed over by the product search, deletion).

#include "ShellFixture.h"

#include "inventory/InventoryCountController.h"
#include "shell/ScreenState.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace korvel;
using namespace korvel::testing;

namespace {

// A product with three unit levels: level 1 is Pieza (unit 1, factor 1), level 2 is Caja (unit 2,
// 12 per unit), and level 5 is Tarima (unit 7, 600 per unit).
TProducto tornillo()
{
    TProducto p;
    p.ID = QStringLiteral("INV-1");
    p.Descripcion = QStringLiteral("TORNILLO HEXAGONAL 1/4 X 2");
    p.NuUnidadMedida = 1;
    p.Unidad = QStringLiteral("Pieza");
    p.NuUnidadMedida2 = 2;
    p.Unidad2 = QStringLiteral("Caja");
    p.UXC2 = 12;
    p.NuUnidadMedida5 = 7;
    p.Unidad5 = QStringLiteral("Tarima");
    p.UXC5 = 600;
    return p;
}

// The result the product search hands back: the product, the unit level it was found at and the
// counted quantity.
PickedProduct picked(int level, double quantity)
{
    PickedProduct p;
    p.product = tornillo();
    p.unitLevel = level;
    p.quantity = quantity;
    return p;
}

// One count line as the server sends it; a negative movement marks a deleted line, shown as
// "Eliminado".
TTomaInv line(int movement, const QString& text, double quantity, const QString& unit)
{
    TTomaInv l;
    l.NuListaInv_Mov = movement;
    l.Descripcion = text;
    l.Cantidad = quantity;
    l.Unidad = unit;
    return l;
}

// The controller bound to the shell, plus a fake service answering each TI operation from the
// fields below, so tests steer outcomes by changing those fields.
struct Count : ShellFixture {
    InventoryCountController c{shell.context()};
    // The server side: lists 7 (open) and 8 (closed), each with lines.
    QList<TTomaInv> lines7{line(11, QStringLiteral("MARTILLO"), 2, QStringLiteral("Pieza")),
                           line(-12, QStringLiteral("CLAVO"), 1, QStringLiteral("Kilo")),
                           line(13, QStringLiteral("TORNILLO"), 1234.5, QStringLiteral("Caja"))};
    // Decides whether TI_NuevaConteo succeeds.
    bool nextCountOk = true;
    // Decides whether TI_EliminaConteo succeeds.
    bool deleteOk = true;
    ProductPickRequest request; // the last product request of the count

    // The search button, and `p` picked on the product list it opens.
    void count(const PickedProduct& p)
    {
        // search() issues the product request that the constructor's connection stores in
        // `request`, so it must run before reply is used.
        c.search(Pages::TabTI);
        // Stands in for the product list answering the request.
        emit request.reply->picked(p);
    }

    Count()
    {
        // Registering lets the navigator route the screen's buttons to this controller.
        shell.navigator()->registerController(&c);
        QObject::connect(shell.handoffs(), &Handoffs::productPickRequested,
                         [this](const ProductPickRequest& r) { request = r; });
        signIn();
        // A non-blank name gets folio 41; a blank one is refused with folio 0.
        fake.on<ops::TI_NuevaLista>([](const auto& rq, auto& rs) {
            rs.result = !rq.Descripcion.trimmed().isEmpty();
            rs.FolioLista = rs.result ? 41 : 0;
        });
        // Only folios 7 and 1234 are found. Folio 8 is not found yet has lines, which the
        // controller shows read-only as a closed list.
        fake.on<ops::TI_Folio>([](const auto& rq, auto& rs) {
            rs.result = rq.FolioLista == 7 || rq.FolioLista == 1234;
            rs.Nombre = rq.FolioLista == 8 ? QStringLiteral("Cerrada") : QStringLiteral("Pasillo 3");
        });
        // Only lists 7 and 8 have lines; any other folio answers with an empty list.
        fake.on<ops::TI_ListaTomaInventario>([this](const auto& rq, auto& rs) {
            if (rq.FolioLista != 7 && rq.FolioLista != 8)
                return;
            rs.result.ArrayTomaInv.assign(lines7.begin(), lines7.end());
            rs.result.Count = int(lines7.size());
        });
        // Every stored count gets movement 90.
        fake.on<ops::TI_NuevaConteo>([this](const auto&, auto& rs) {
            rs.result = nextCountOk;
            rs.NuMov = 90;
        });
        fake.on<ops::TI_EliminaConteo>([this](const auto&, auto& rs) { rs.result = deleteOk; });
    }

    void reopen(const QString& folio)
    {
        c.TIConsultarBtnClick();
        c.setRNum(folio);
        c.RetomarListaBtnClick();
        // Waits for the asynchronous folio and line requests to finish.
        QVERIFY(waitTasks());
    }
    // Each row as "text|detail", read through the model's roles.
    QStringList rows()
    {
        QStringList out;
        for (int i = 0; i < c.lines()->rowCount(); ++i) {
            const QModelIndex at = c.lines()->index(i);
            out << at.data(CountLineModel::TextRole).toString() + u'|' + at.data(CountLineModel::DetailRole).toString();
        }
        return out;
    }
    // Closes the message box through its first button image, so the next message is read fresh.
    void dismiss() { messages().MsgImg1Click(); }
};

} // namespace

class InventoryCountTest : public QObject {
    Q_OBJECT

private slots:
    // Under this locale the expected details read "1,234.50", with ',' grouping and '.' decimals.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico)); }

    void countUnit_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("nuMedida");
        QTest::addColumn<double>("uxc");
        QTest::addColumn<QString>("unit");
        QTest::newRow("found by name: the base unit, factor 1") << 1 << 1 << 1.0 << "Pieza";
        QTest::newRow("second unit's barcode") << 2 << 2 << 12.0 << "Caja";
        QTest::newRow("fifth unit") << 5 << 7 << 600.0 << "Tarima";
        // An unknown level falls back to the base unit with factor 1.
        QTest::newRow("no such level") << 9 << 1 << 1.0 << "Pieza";
    }
    void countUnit()
    {
        QFETCH(int, level);
        const CountUnit u = korvel::countUnit(tornillo(), level);
        QTEST(u.nuMedida, "nuMedida");
        QTEST(u.uxc, "uxc");
        QTEST(u.unidad, "unit");
    }

    void rowsOfAList()
    {
        TListaTomaInv list;
        list.ArrayTomaInv = {line(11, QStringLiteral("MARTILLO"), 1234.5, QStringLiteral("Pieza")),
                             line(-12, QStringLiteral("CLAVO"), 1, QStringLiteral("Kilo")),
                             line(13, QStringLiteral("no contado"), 1, QStringLiteral("Kilo"))};
        // Only the first Count lines belong to the list, even though three are carried.
        list.Count = 2; // the count says how many lines are the list's
        const QList<CountRow> rows = countRows(list);
        QCOMPARE(rows.size(), 2);
        // The detail is the quantity with two decimals and grouping, followed by the unit; the
        // movement is kept.
        QCOMPARE(rows[0], (CountRow{QStringLiteral("MARTILLO"), QStringLiteral("1,234.50 Pieza"), 11}));
        // A negative movement gives "Eliminado", an empty detail and no movement.
        QCOMPARE(rows[1], (CountRow{QStringLiteral("Eliminado"), QString(), std::nullopt}));
        list.Count = 99; // never beyond the lines received
        QCOMPARE(countRows(list).size(), 3);
    }

    void newListOpensIt()
    {
        Count t;
        QAbstractItemModelTester tester(t.c.lines());
        // Opening the count screen hides the collect button until a list is open.
        t.shell.navigator()->TomaInventarioBtnClick();
        QVERIFY(!t.shell.navigator()->screen().collectVisible);
        // A new list first asks for a name and shows no list.
        t.c.TINuevaListaBtnClick();
        QVERIFY(t.c.namingList() && !t.c.listShown());
        t.c.setNombreLista(QString(80, u'x'));
        QCOMPARE(t.c.nombreLista().size(), 50); // the edit holds 50 characters at most
        t.c.setNombreLista(QStringLiteral("Pasillo 3"));
        t.c.GuardarNuevaListaBtnClick();
        QVERIFY(t.waitTasks());
        QCOMPARE(t.fake.lastRequest<ops::TI_NuevaLista>().Descripcion, QStringLiteral("Pasillo 3"));
        QCOMPARE(t.c.folioLista(), 41);
        // After a successful save, folio 41 is open and shown with its name, and the naming step
        // ends.
        QVERIFY(t.c.folioListaEdo() && t.c.listShown() && !t.c.namingList());
        QCOMPARE(t.c.editTI1(), QStringLiteral("41"));
        QCOMPARE(t.c.editTI2(), QStringLiteral("Pasillo 3"));
        QVERIFY(t.shell.navigator()->screen().collectVisible);
        QVERIFY(t.c.canDelete());

        // Refused by the server: nothing changes, nothing is shown.
        t.c.TINuevaListaBtnClick();
        // The fake refuses a blank name: folioLista reads 0 afterwards, not the earlier 41, the
        // name prompt stays and no message is shown.
        t.c.setNombreLista(QStringLiteral("  "));
        t.c.GuardarNuevaListaBtnClick();
        QVERIFY(t.waitTasks());
        QCOMPARE(t.c.folioLista(), 0);
        QVERIFY(t.c.namingList());
        QVERIFY(t.message().isEmpty());
    }

    void reopen_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("sent");
        QTest::addColumn<int>("open"); // FolioLista afterwards
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("message");
        QTest::newRow("open list") << "7" << 7 << 7 << 3 << "";
        QTest::newRow("closed list: read-only") << "8" << 8 << 0 << 3 << "";
        // "1,234" is read with the locale's group separator as 1234; the folio is found but has no
        // lines, so the message shows while 1234 stays open.
        QTest::newRow("thousands separator") << "1,234" << 1234 << 1234 << 0 << "No se encontro inventario";
        // Text that is not an integer is sent as folio 0.
        QTest::newRow("not an integer reads 0") << "12a" << 0 << 0 << 0 << "No se encontro inventario";
        QTest::newRow("unknown folio") << "99" << 99 << 0 << 0 << "No se encontro inventario";
    }
    void reopen()
    {
        QFETCH(QString, typed);
        QFETCH(int, open);
        QFETCH(int, rows);
        QFETCH(QString, message);
        Count t;
        t.shell.navigator()->TomaInventarioBtnClick();
        t.reopen(typed);
        // Both the folio lookup and the line request carry the parsed folio.
        QTEST(t.fake.lastRequest<ops::TI_Folio>().FolioLista, "sent");
        QTEST(t.fake.lastRequest<ops::TI_ListaTomaInventario>().FolioLista, "sent");
        QCOMPARE(t.c.folioLista(), open);
        QCOMPARE(t.c.lines()->count(), rows);
        QCOMPARE(t.message(), message);
        QVERIFY(t.c.listShown() && !t.c.askingFolio());
        // The folio field shows the number as sent, so "1,234" becomes "1234".
        QCOMPARE(t.c.editTI1(), QString::number(t.fake.lastRequest<ops::TI_Folio>().FolioLista));
        // Collecting and deleting are offered only while an open list is shown.
        QCOMPARE(t.shell.navigator()->screen().collectVisible, open > 0);
        QCOMPARE(t.c.canDelete(), open > 0);
        if (rows)
            QCOMPARE(t.rows(), (QStringList{"MARTILLO|2.00 Pieza", "Eliminado|", "TORNILLO|1,234.50 Caja"}));
    }

    void countedProductsAreAdded()
    {
        Count t;
        t.shell.navigator()->TomaInventarioBtnClick();
        t.reopen(QStringLiteral("7"));
        // By the box's barcode, then by name: the unit and factor follow the level.
        t.c.search(Pages::TabTI);
        QCOMPARE(t.request.purpose, ProductPickPurpose::CountLine);
        QCOMPARE(t.request.back, Pages::TabTI);
        QSignalSpy taken(t.request.reply.data(), &ProductPickReply::accepted);
        // Level 2 quantity 3 is counted in Caja with factor 12; the next pick, level 1 quantity 5,
        // is counted in Pieza with factor 1.
        t.count(picked(2, 3));
        t.count(picked(1, 5));
        QVERIFY(t.waitTasks());
        QCOMPARE(taken.count(), 2); // the product list goes on after each stored count
        QCOMPARE(t.fake.operations().count(QStringLiteral("TI_NuevaConteo")), 2);
        // New counts are appended after the list's three server rows.
        QCOMPARE(t.rows().mid(3),
                 (QStringList{"TORNILLO HEXAGONAL 1/4 X 2|3.00 Caja", "TORNILLO HEXAGONAL 1/4 X 2|5.00 Pieza"}));
        const auto last = t.fake.lastRequest<ops::TI_NuevaConteo>();
        QCOMPARE(last.FolioLista, 7);
        QCOMPARE(last.N123, QStringLiteral("INV-1"));
        QCOMPARE(last.CANTIDAD, 5.0);
        QCOMPARE(last.UXC, 1.0);
        QCOMPARE(last.NUMEDIDA, 1);
        // The current row moves to the new row 4, which carries the server's movement 90.
        QCOMPARE(t.c.currentRow(), 4);
        QCOMPARE(t.c.lines()->data(t.c.lines()->index(4), CountLineModel::MovementRole).toInt(), 90);

        // Refused: no row; a closed list takes nothing.
        t.nextCountOk = false;
        // A refused count adds no row and does not accept the pick.
        t.count(picked(1, 1));
        QVERIFY(t.waitTasks());
        QCOMPARE(t.c.lines()->count(), 5);
        QCOMPARE(taken.count(), 2);
        // Closing the list empties it, and later picks send nothing.
        t.c.CerrarTIBtnClick();
        QCOMPARE(t.c.lines()->count(), 0);
        t.fake.clearCalls();
        t.count(picked(1, 1));
        QVERIFY(t.waitTasks());
        QVERIFY(t.fake.calls().isEmpty());
    }

    void deletingLines()
    {
        Count t;
        t.shell.navigator()->TomaInventarioBtnClick();
        t.reopen(QStringLiteral("7"));
        // rowKept tells the view to keep a row whose deletion failed.
        QSignalSpy kept(&t.c, &InventoryCountController::rowKept);

        t.deleteOk = false; // refused: the row stays, nothing is shown
        // Row 2 is TORNILLO, movement 13.
        t.c.ListTIDeletingItem(2);
        QVERIFY(t.waitTasks());
        QCOMPARE(t.c.lines()->count(), 3);
        QVERIFY(t.message().isEmpty());
        QCOMPARE(kept.size(), 1);

        t.deleteOk = true;
        t.c.ListTIDeletingItem(2);
        QVERIFY(t.waitTasks());
        QCOMPARE(t.fake.lastRequest<ops::TI_EliminaConteo>().Mov, 13);
        QCOMPARE(t.rows(), (QStringList{"MARTILLO|2.00 Pieza", "Eliminado|"}));

        // A deleted line has no movement number.
        t.fake.clearCalls();
        // Row 1 is CLAVO, movement -12, so the controller shows the connection message without
        // calling the service.
        t.c.ListTIDeletingItem(1);
        QVERIFY(t.fake.calls().isEmpty());
        QVERIFY(t.message().startsWith(QStringLiteral("NO hay Conexión con el WS ")));
        QCOMPARE(t.c.lines()->count(), 2);
        // Closes the message so the next check reads only the new one.
        t.dismiss();

        // The call fails: the error text follows the message; the row stays.
        t.fake.on<ops::TI_EliminaConteo>([](const auto&, auto&) -> void {
            throw ServiceError(ServiceError::Kind::Transport, QStringLiteral("sin red"));
        });
        t.c.ListTIDeletingItem(0);
        QVERIFY(t.waitTasks());
        QCOMPARE(t.message(), QStringLiteral("NO hay Conexión con el WS sin red"));
        QCOMPARE(t.c.lines()->count(), 2);

        // A closed list shown read-only deletes nothing.
        t.reopen(QStringLiteral("8"));
        t.fake.clearCalls();
        t.c.ListTIDeletingItem(0);
        QVERIFY(t.fake.calls().isEmpty());
    }

    void callsThatFail()
    {
        Count t;
        // A transport failure on a new list shows a message titled "Error", leaves folio 0 and
        // hides the wait indicator.
        t.fake.on<ops::TI_NuevaLista>([](const auto&, auto&) -> void {
            throw ServiceError(ServiceError::Kind::Transport, QStringLiteral("sin red"));
        });
        t.c.TINuevaListaBtnClick();
        t.c.setNombreLista(QStringLiteral("Pasillo"));
        t.c.GuardarNuevaListaBtnClick();
        QVERIFY(t.waitTasks());
        QCOMPARE(t.message(), QStringLiteral("NO hay Conexión con el WS"));
        QCOMPARE(t.messages().msgTitulo(), QStringLiteral("Error"));
        QCOMPARE(t.c.folioLista(), 0);
        QVERIFY(!t.messages().esperaVisible());
    }

    void aNewLoginClosesTheList()
    {
        Count t;
        t.reopen(QStringLiteral("7"));
        // A new login closes any open list and hides it.
        t.shell.session()->Reiniciar();
        QCOMPARE(t.c.folioLista(), 0);
        QCOMPARE(t.c.lines()->count(), 0);
        QVERIFY(!t.c.listShown());
    }
};

QTEST_MAIN(InventoryCountTest)
#include "tst_inventorycount.moc"

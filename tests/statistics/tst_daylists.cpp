// The lists of the statistics menu's day views: the branch chooser, the
// branches of a day with their sum row, the categories of a branch, the
// company status sections and the product filter footer.

#include "RowDump.h"

#include "statistics/Amounts.h"
#include "statistics/BranchLists.h"
#include "statistics/CompanyStatus.h"
#include "statistics/DayLists.h"

#include <QTest>

using namespace korvel;
using namespace korvel::testing;

// Registering these types lets them serve as QTest data columns that are read back with QFETCH.
Q_DECLARE_METATYPE(korvel::TListaDBS)
Q_DECLARE_METATYPE(korvel::TListaInfo1)
Q_DECLARE_METATYPE(korvel::TListaInfo2)
Q_DECLARE_METATYPE(korvel::TEstatusEmpresa)
Q_DECLARE_METATYPE(korvel::BranchChooser)
Q_DECLARE_METATYPE(korvel::StatisticsKind)
Q_DECLARE_METATYPE(korvel::ListRow)

namespace {

// Builds a branch list whose ids start at 10 by position, with Count matching the array. So the
// dumps below end in 10 for the first branch and 11 for the second.
TListaDBS branches(const QStringList& names)
{
    TListaDBS list;
    for (const QString& n : names)
        list.ArrayDBS.push_back(TDBS{int(list.ArrayDBS.size()) + 10, n, QStringLiteral("C:\\datos.fdb")});
    list.Count = qint32(list.ArrayDBS.size());
    return list;
}

// Builds one row of a day's answer with Total as cash plus credit. An invalid date leaves Fecha
// unset, which one case uses to make the sum row fall back on the day asked.
TInfo1 dayRow(int db, int almacen, const QString& warehouse, const QString& branch, double contado, double credito,
              double cant = 0, QDate date = QDate(2021, 1, 4))
{
    TInfo1 r;
    r.DB = db;
    r.NuAlmacen = almacen;
    r.Nombre = warehouse;
    r.Sucursal = branch;
    r.Contado = contado;
    r.Credito = credito;
    r.Total = contado + credito;
    r.Cant = cant;
    if (date.isValid())
        r.Fecha = XsDateTime{date, QTime(0, 0), XsZone::none()};
    return r;
}

// Wraps rows as an answer whose Count matches them.
TListaInfo1 day(std::vector<TInfo1> rows)
{
    TListaInfo1 list;
    list.ArrayInfo1 = std::move(rows);
    list.Count = qint32(list.ArrayInfo1.size());
    return list;
}

// Every category row belongs to DB 0 and warehouse 1, which shows as category|0|1| in the dumps.
TInfo2 categoryRow(const QString& categoria, double contado, double credito)
{
    TInfo2 r;
    r.DB = 0;
    r.NuAlmacen = 1;
    r.Categoria = categoria;
    r.Contado = contado;
    r.Credito = credito;
    r.Total = contado + credito;
    return r;
}

// No filter adds nothing. The filter's unit PZA labels quantities, and its product name fills the
// footer and, under categories, every row's name.
const ProductFilter kNoFilter;
const ProductFilter kFilter{QStringLiteral("TRU-100"), QStringLiteral("PZA"), QStringLiteral("LLAVE AJUSTABLE 8\"")};

// The labels listed under a header of the status, up to the next header.
QStringList section(const ListRows& rows, const QString& header)
{
    QStringList labels;
    bool inside = false;
    for (const ListRow& r : rows) {
        // Any non-item row ends a section already entered. Before that, only a header with the
        // exact text opens one, so footers and other headers are passed by.
        if (r.kind != RowKind::Item) {
            if (inside)
                break;
            inside = r.kind == RowKind::Header && r.text == header;
            continue;
        }
        if (inside)
            labels << r.text + QLatin1Char('=') + r.detail;
    }
    return labels;
}

// Lists every header's text, so a case can prove a section is absent rather than empty.
QStringList headers(const ListRows& rows)
{
    QStringList out;
    for (const ListRow& r : rows)
        if (r.kind == RowKind::Header)
            out << r.text;
    return out;
}

} // namespace

class TestDayLists : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void branchChooser_data();
    void branchChooser();
    void dayBranches_data();
    void dayBranches();
    void dayCategories_data();
    void dayCategories();
    void statusSections_data();
    void statusSections();
    void statusWholeList();
};

void TestDayLists::branchChooser_data()
{
    QTest::addColumn<TListaDBS>("list");
    QTest::addColumn<BranchChooser>("chooser");
    QTest::addColumn<ProductFilter>("filter");
    QTest::addColumn<QStringList>("rows");

    const TListaDBS two = branches({QStringLiteral("Bajío"), QStringLiteral("Sauz")});
    // The status chooser has no sum row and drops the footer even though a filter is set.
    QTest::newRow("status: no sum row, no filter footer")
        << two << BranchChooser::Status << kFilter
        << QStringList{"H|ESTATUS|", "I|BAJÍO|Reporte de Estatus de sucursal|Estatus|Mas|branch|0|Bajío|10",
                       "I|SAUZ|Reporte de Estatus de sucursal|Estatus|Mas|branch|1|Sauz|11"};
    // With two branches a weekly chooser adds a SUMA GLOBAL row of kind sum at -1, and only after
    // it the filter's footer.
    QTest::newRow("weekly, two branches, filter")
        << two << BranchChooser::Weekly << kFilter
        << QStringList{"H|SEMANAS|", "I|BAJÍO|Resumen por semana de sucursal|Semanas|Mas|branch|0|Bajío|10",
                       "I|SAUZ|Resumen por semana de sucursal|Semanas|Mas|branch|1|Sauz|11",
                       "I|SUMA GLOBAL|Suma Total de Sucursales|Semanas|Mas|sum|-1|-1|",
                       "F|LLAVE AJUSTABLE 8\"|Filtro Aplicado por Producto"};
    // A single branch gets no sum row, and the footer goes with it although a filter is set.
    QTest::newRow("monthly, one branch: no sum row, so no footer")
        << branches({QStringLiteral("Bajío")}) << BranchChooser::Monthly << kFilter
        << QStringList{"H|MESES|", "I|BAJÍO|Resumen mensual de sucursal|Meses|Mas|branch|0|Bajío|10"};
    // Count of 7 against two entries: only the two that exist are listed.
    TListaDBS overCounted = two;
    overCounted.Count = 7;
    QTest::newRow("Count beyond the array reads only the array")
        << overCounted << BranchChooser::Monthly << kNoFilter
        << QStringList{"H|MESES|", "I|BAJÍO|Resumen mensual de sucursal|Meses|Mas|branch|0|Bajío|10",
                       "I|SAUZ|Resumen mensual de sucursal|Meses|Mas|branch|1|Sauz|11",
                       "I|SUMA GLOBAL|Suma Total de Sucursales|Meses|Mas|sum|-1|-1|"};
    // A negative Count lists no branch, so the header stands alone.
    TListaDBS negative = two;
    negative.Count = -3;
    QTest::newRow("negative Count: no branches")
        << negative << BranchChooser::Weekly << kNoFilter << QStringList{"H|SEMANAS|"};
}

void TestDayLists::branchChooser()
{
    QFETCH(TListaDBS, list);
    QFETCH(BranchChooser, chooser);
    QFETCH(ProductFilter, filter);
    QFETCH(QStringList, rows);
    KORVEL_COMPARE_ROWS(dump(branchChooserRows(list, chooser, filter)), rows);
}

void TestDayLists::dayBranches_data()
{
    QTest::addColumn<TListaInfo1>("answer");
    QTest::addColumn<ProductFilter>("filter");
    QTest::addColumn<QStringList>("rows");

    // Every day case opens with the same header, built from the day asked rather than from the
    // rows.
    const QString header = QStringLiteral("H|SUCURSALES - Lun 4, Ene 2021|");
    const TListaInfo1 three = day({
        dayRow(0, 1, QStringLiteral("Matriz"), QStringLiteral("Bajío"), 1200.5, 800, 3),
        dayRow(0, 0, QStringLiteral("Sin almacén"), QStringLiteral("Bajío"), 0.1, 0.2, 1.5),
        dayRow(7, 4, QStringLiteral("Bodega"), QStringLiteral("Sucursal Norte"), 1000000, 0, 12),
    });
    // DB 0 takes its name from the branch list by position, while DB 7 lies past its two entries
    // and shows the row's own Sucursal. A warehouse follows a slash only where NuAlmacen is not 0,
    // so Sin almacén is dropped. Credit prints before cash, and the sum row is 2,000.50 + 0.30 +
    // 1,000,000.00 = 1,002,000.80.
    QTest::newRow("names by position, warehouse after a slash, sum row of the first row's date")
        << three << kNoFilter
        << QStringList{header, "I|Bajío/Matriz| 800.00 | 1,200.50|$ 2,000.50|Mas|branch|0|1|Bajío",
                       "I|Bajío| 0.20 | 0.10|$ 0.30|Mas|branch|0|0|Bajío",
                       "I|Sucursal Norte/Bodega| 0.00 | 1,000,000.00|$ 1,000,000.00|Mas|branch|7|4|Sucursal Norte",
                       "I|SUMA GLOBAL 04/Ene/21|Suma Total de Sucursales|$ 1,002,000.80|Mas|sum|-1|-1|"};
    // With a filter each branch row gains its quantity in the filter's unit, 1.5 keeping its
    // decimal and 3 showing none, and the footer follows the sum row.
    QTest::newRow("a filter adds the quantity and the footer")
        << three << kFilter
        << QStringList{header,
                       "I|Bajío/Matriz| 800.00 | 1,200.50 | Cant: 3 PZA|$ 2,000.50|Mas|branch|0|1|Bajío",
                       "I|Bajío| 0.20 | 0.10 | Cant: 1.5 PZA|$ 0.30|Mas|branch|0|0|Bajío",
                       "I|Sucursal Norte/Bodega| 0.00 | 1,000,000.00 | Cant: 12 PZA|$ "
                       "1,000,000.00|Mas|branch|7|4|Sucursal Norte",
                       "I|SUMA GLOBAL 04/Ene/21|Suma Total de Sucursales|$ 1,002,000.80|Mas|sum|-1|-1|",
                       "F|LLAVE AJUSTABLE 8\"|Filtro Aplicado por Producto"};
    // One row gets no sum row, and without a sum row the footer goes too.
    QTest::newRow("one branch: no sum row and no footer")
        << day({dayRow(1, 0, QString(), QStringLiteral("Sauz"), 5, 0, 1)}) << kFilter
        << QStringList{header, "I|Sauz| 0.00 | 5.00 | Cant: 1 PZA|$ 5.00|Mas|branch|1|0|Sauz"};
    // An empty answer still yields the header.
    QTest::newRow("a day without movement: only the header") << day({}) << kFilter << QStringList{header};
    // The first row has no date, so the sum row is labelled with the day asked; rows without a
    // Sucursal take their names from the list by DB.
    QTest::newRow("first row without a date: the sum row takes the day asked")
        << day({dayRow(0, 0, QString(), QString(), 1, 0, 0, QDate()), dayRow(1, 0, QString(), QString(), 2, 0, 0)})
        << kNoFilter
        << QStringList{header, "I|Bajío| 0.00 | 1.00|$ 1.00|Mas|branch|0|0|Bajío",
                       "I|Sauz| 0.00 | 2.00|$ 2.00|Mas|branch|1|0|Sauz",
                       "I|SUMA GLOBAL 04/Ene/21|Suma Total de Sucursales|$ 3.00|Mas|sum|-1|-1|"};
    // 0.1 + 0.2 + 0.3 is 0.6000000000000001 in binary; 3 × 0.005 shows 0.01 each.
    QTest::newRow("the sum row adds the amounts shown")
        << day({dayRow(0, 0, QString(), QString(), 0.005, 0), dayRow(0, 0, QString(), QString(), 0.005, 0),
                dayRow(1, 0, QString(), QString(), 0.005, 0)})
        << kNoFilter
        << QStringList{header, "I|Bajío| 0.00 | 0.01|$ 0.01|Mas|branch|0|0|Bajío",
                       "I|Bajío| 0.00 | 0.01|$ 0.01|Mas|branch|0|0|Bajío",
                       "I|Sauz| 0.00 | 0.01|$ 0.01|Mas|branch|1|0|Sauz",
                       "I|SUMA GLOBAL 04/Ene/21|Suma Total de Sucursales|$ 0.03|Mas|sum|-1|-1|"};
}

void TestDayLists::dayBranches()
{
    QFETCH(TListaInfo1, answer);
    QFETCH(ProductFilter, filter);
    QFETCH(QStringList, rows);
    const TListaDBS list = branches({QStringLiteral("Bajío"), QStringLiteral("Sauz")});
    // Every case reads names from the same two-branch list and the same day.
    KORVEL_COMPARE_ROWS(dump(dayBranchRows(answer, list, QDate(2021, 1, 4), filter)), rows);
}

void TestDayLists::dayCategories_data()
{
    QTest::addColumn<ListRow>("dayRow");
    QTest::addColumn<ProductFilter>("filter");
    QTest::addColumn<int>("categories");
    QTest::addColumn<QStringList>("rows");

    const TListaDBS list = branches({QStringLiteral("Bajío")});
    // Two rows of Bajío, so dayBranchRows yields the header, two items and a sum row: index 1 is
    // the first branch and index 3 the sum row.
    const ListRows dayRows = dayBranchRows(day({dayRow(0, 1, QStringLiteral("Matriz"), QStringLiteral("Bajío"), 1, 0),
                                                dayRow(0, 2, QStringLiteral("Sur"), QStringLiteral("Bajío"), 2, 0)}),
                                           list, QDate(2021, 1, 4), kNoFilter);
    const ListRow branch = dayRows[1];
    const ListRow sum = dayRows[3];
    // The header walks from the branch, without its warehouse, through the day to Categoría. Each
    // row shows credit then cash, and the sum row, named after the branch, adds 1,250.25 + 99.99 =
    // 1,350.24.
    QTest::newRow("two categories: sum row named after the branch")
        << branch << kNoFilter << 2
        << QStringList{"H|Bajío > Lun 4, Ene 2021 > Categoría|",
                       "I|Herramienta| Crédito: $ 250.00 y Contado $ 1,000.25|$ 1,250.25||category|0|1|",
                       "I|Eléctrico| Crédito: $ 0.00 y Contado $ 99.99|$ 99.99||category|0|1|",
                       "I|SUMA GLOBAL|Suma de Categorías \"Bajío\"|$ 1,350.24||sum|-1|-1|"};
    // With a filter the product name replaces each category name, and the footer closes the list
    // after the sum row.
    QTest::newRow("a filter names every row after the product and adds the footer")
        << branch << kFilter << 2
        << QStringList{"H|Bajío > Lun 4, Ene 2021 > Categoría|",
                       "I|LLAVE AJUSTABLE 8\"| Crédito: $ 250.00 y Contado $ 1,000.25|$ 1,250.25||category|0|1|",
                       "I|LLAVE AJUSTABLE 8\"| Crédito: $ 0.00 y Contado $ 99.99|$ 99.99||category|0|1|",
                       "I|SUMA GLOBAL|Suma de Categorías \"Bajío\"|$ 1,350.24||sum|-1|-1|",
                       "F|LLAVE AJUSTABLE 8\"|Filtro Aplicado por Producto"};
    // A Count of 1 reads only the first category, so neither sum row nor footer appears, even with
    // a filter.
    QTest::newRow("one category: no sum row")
        << branch << kFilter << 1
        << QStringList{"H|Bajío > Lun 4, Ene 2021 > Categoría|",
                       "I|LLAVE AJUSTABLE 8\"| Crédito: $ 250.00 y Contado $ 1,000.25|$ 1,250.25||category|0|1|"};
    // Choosing the day's sum row puts Todas las Sucursales in the header.
    QTest::newRow("the day's sum row stands for every branch")
        << sum << kNoFilter << 1
        << QStringList{"H|Todas las Sucursales > Lun 4, Ene 2021 > Categoría|",
                       "I|Herramienta| Crédito: $ 250.00 y Contado $ 1,000.25|$ 1,250.25||category|0|1|"};
}

void TestDayLists::dayCategories()
{
    QFETCH(ListRow, dayRow);
    QFETCH(ProductFilter, filter);
    QFETCH(int, categories);
    QFETCH(QStringList, rows);
    TListaInfo2 answer;
    answer.ArrayInfo2 = {categoryRow(QStringLiteral("Herramienta"), 1000.25, 250),
                         categoryRow(QStringLiteral("Eléctrico"), 99.99, 0)};
    // The same two categories serve every case; the Count from the data limits how many are read.
    answer.Count = categories;
    KORVEL_COMPARE_ROWS(dump(dayCategoryRows(answer, dayRow, QDate(2021, 1, 4), filter)), rows);
}

void TestDayLists::statusSections_data()
{
    QTest::addColumn<TEstatusEmpresa>("status");
    QTest::addColumn<StatisticsKind>("kind");
    QTest::addColumn<bool>("withTaxes");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QStringList>("labels"); // of that section; "-" when the section is absent

    TEstatusEmpresa s;
    s.VentasContado = 1000;
    s.VentasCredito = 500.5;
    s.CobradoEfectivo = 600;
    s.CobradoTarjetaCred = 0;
    s.CobradoTarjetaDeb = -20;
    s.CobradoTransfer = 300;
    s.Cobranza = 400;
    s.CobranzaEfectivo = 100;
    s.CobranzaCheque = 250;
    // Sales forms list only positive amounts, so the 0 credit card and -20 debit card are left
    // out. Other forms is total sales minus every form, negative included: 1,500.50 - 600 - 0 + 20
    // - 300 = 620.50.
    QTest::newRow("sales: only positive payment forms, the rest as other forms")
        << s << StatisticsKind::Ventas << true << "FORMA DE PAGO VENTAS"
        << QStringList{"Efectivo=$ 600.00", "Transferencia Electrónica=$ 300.00", "Otras formas de pago=$ 620.50"};
    // Without taxes the sales section keeps its positive forms but loses the remainder row.
    QTest::newRow("without taxes: no other forms under sales")
        << s << StatisticsKind::Ventas << false << "FORMA DE PAGO VENTAS"
        << QStringList{"Efectivo=$ 600.00", "Transferencia Electrónica=$ 300.00"};
    // Collections keep their remainder either way: 400 - 100 - 250 = 50.
    QTest::newRow("without taxes: other forms of collections still listed")
        << s << StatisticsKind::Ventas << false << "FORMA DE PAGO COBRANZA"
        << QStringList{"Efectivo=$ 100.00", "Cheque Nominativo=$ 250.00", "Otras formas de pago=$ 50.00"};
    // The summary lists cash, credit and their total of 1,500.50.
    QTest::newRow("sales summary always listed")
        << s << StatisticsKind::Ventas << true << "RESUMEN DE VENTAS"
        << QStringList{"Ventas de Contado=$ 1,000.00", "Ventas de Crédito=$ 500.50", "TOTAL DE VENTAS=$ 1,500.50"};
    // Credit notes show even though none were set.
    QTest::newRow("credit notes always listed, even at 0")
        << s << StatisticsKind::Ventas << true << "RESUMEN NOTAS DE CREDITO"
        << QStringList{"N.C. por Devolución=$ 0.00", "N.C. por Ajuste Manual=$ 0.00", "TOTAL DE NC=$ 0.00"};

    TEstatusEmpresa noCash = s;
    noCash.VentasContado = 0;
    // With no cash sales the sales forms section disappears, although 500.50 of credit sales
    // remain.
    QTest::newRow("no cash sales: no payment form section at all")
        << noCash << StatisticsKind::Ventas << true << "FORMA DE PAGO VENTAS" << QStringList{"-"};

    // 2.12 - (0.01 + 2.11) is 4.4e-16 in binary: no "Otras formas de pago" of $ 0.00.
    TEstatusEmpresa exact;
    exact.VentasContado = 2.12;
    exact.CobradoEfectivo = 0.01;
    exact.CobradoTransfer = 2.11;
    exact.Cobranza = 2.12;
    exact.CobranzaEfectivo = 0.01;
    exact.CobranzaCheque = 2.11;
    QTest::newRow("forms that add up exactly leave no other forms row")
        << exact << StatisticsKind::Ventas << true << "FORMA DE PAGO VENTAS"
        << QStringList{"Efectivo=$ 0.01", "Transferencia Electrónica=$ 2.11"};
    QTest::newRow("collections that add up exactly leave no other forms row")
        << exact << StatisticsKind::Ventas << true << "FORMA DE PAGO COBRANZA"
        << QStringList{"Efectivo=$ 0.01", "Cheque Nominativo=$ 2.11"};

    TEstatusEmpresa top;
    top.Mas1VendidoProducto = QStringLiteral("Martillo");
    top.Mas1VendidoProductoT = 0;
    top.Mas3VendidoProducto = QStringLiteral("Pinzas <mini>");
    top.Mas3VendidoProductoT = 12.5;
    top.Mas10VendidoProducto = QStringLiteral("Taladro");
    top.Mas10VendidoProductoT = 1999;
    // Mas2 has no name, so only the three named products appear. A named one shows even at 0, and
    // its name is kept as given, angle brackets included.
    QTest::newRow("top products without a name are skipped")
        << top << StatisticsKind::Ventas << true << "PRODUCTOS MAS VENDIDOS"
        << QStringList{"Martillo=$ 0.00", "Pinzas <mini>=$ 12.50", "Taladro=$ 1,999.00"};
    // Purchases list the same top-product fields under a buying header.
    QTest::newRow("purchases: the top products bought")
        << top << StatisticsKind::Compras << true << "PRODUCTOS MAS COMPRADOS"
        << QStringList{"Martillo=$ 0.00", "Pinzas <mini>=$ 12.50", "Taladro=$ 1,999.00"};
    // Purchases have no sales payment forms section at all.
    QTest::newRow("purchases: no payment forms")
        << s << StatisticsKind::Compras << true << "FORMA DE PAGO VENTAS" << QStringList{"-"};
    // The purchase summary reuses the sales amounts under purchase labels.
    QTest::newRow("purchases summary") << s << StatisticsKind::Compras << true << "RESUMEN DE COMPRAS"
                                       << QStringList{"Compras de Contado=$ 1,000.00", "Compras de Crédito=$ 500.50",
                                                      "TOTAL DE COMPRAS=$ 1,500.50"};
}

void TestDayLists::statusSections()
{
    QFETCH(TEstatusEmpresa, status);
    QFETCH(StatisticsKind, kind);
    QFETCH(bool, withTaxes);
    QFETCH(QString, header);
    QFETCH(QStringList, labels);
    // An empty ListRow stands for the chosen branch, since only the sections are checked here.
    const ListRows rows = companyStatusRows(status, kind, withTaxes, ListRow(), QDate(2021, 1, 4));
    if (labels == QStringList{"-"})
        QVERIFY(!headers(rows).contains(header));
    else
        QCOMPARE(section(rows, header), labels);
}

void TestDayLists::statusWholeList()
{
    // Takes the Bajío item from the status chooser as the chosen row, so the list opens with its
    // name and detail as a header.
    ListRow branch = branchChooserRows(branches({QStringLiteral("Bajío")}), BranchChooser::Status, kNoFilter)[1];
    TEstatusEmpresa s;
    s.VentasContado = 10;
    s.CtaXCobrarUSD = 3.5;
    s.Mas2VendidoProducto = QStringLiteral("Cinta");
    s.Mas2VendidoProductoT = 10;
    // With 10 of cash and no forms, the sales remainder is 10.00. The collections forms header
    // stays empty since nothing was collected, both currencies of receivables show, an unnamed
    // header comes before the top products (only the named Cinta appears), and a footer with the
    // day closes the list.
    KORVEL_COMPARE_ROWS(dump(companyStatusRows(s, StatisticsKind::Ventas, true, branch, QDate(2021, 1, 4))),
                        (QStringList{"H|BAJÍO|Reporte de Estatus de sucursal",
                                     "H|RESUMEN DE VENTAS|",
                                     "I|Ventas de Contado||$ 10.00||amount|||",
                                     "I|Ventas de Crédito||$ 0.00||amount|||",
                                     "I|TOTAL DE VENTAS||$ 10.00||amount|||",
                                     "H|FORMA DE PAGO VENTAS|",
                                     "I|Otras formas de pago||$ 10.00||amount|||",
                                     "H|RESUMEN NOTAS DE CREDITO|",
                                     "I|N.C. por Devolución||$ 0.00||amount|||",
                                     "I|N.C. por Ajuste Manual||$ 0.00||amount|||",
                                     "I|TOTAL DE NC||$ 0.00||amount|||",
                                     "H|RESUMEN COBRANZA|",
                                     "I|Cobranza de Créditos||$ 0.00||amount|||",
                                     "H|FORMA DE PAGO COBRANZA|",
                                     "H|RESUMEN CUENTAS X COBRAR|",
                                     "I|Cuentas en MXN||$ 0.00||amount|||",
                                     "I|Cuentas en USD||$ 3.50||amount|||",
                                     "H||",
                                     "H|PRODUCTOS MAS VENDIDOS|",
                                     "I|Cinta||$ 10.00||amount|||",
                                     "F|ESTATUS - Lun 4, Ene 2021|"}));
}

// No chart is drawn here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestDayLists)
#include "tst_daylists.moc"

// The statistics screens through their controllers, without a window, signed
// in as the manager against a sandbox on its busiest demo day: the day by
// branch and by category, the company status of a branch, the year by week
// and by month, the back moves, the charts each list asks for, the product
// filter, purchases, a server that goes away, and a new login.

#include "LoggedInApp.h"
#include "SandboxProcess.h"

#include "statistics/Amounts.h"
#include "util/LenientReaders.h"

#include <QTest>

using namespace korvel;
using namespace korvel::testing;
using namespace korvel::Pages;

namespace {

// The amount shown in a row's detail, as whole cents.
qint64 cents(const ListRow& row)
{
    return toCents(readAmount(row.detail));
}

// Copies of the plain item rows, without header, footer or sum row.
QList<ListRow> items(const RowListModel& model)
{
    QList<ListRow> out;
    for (const ListRow& r : model.rows())
        if (r.kind == RowKind::Item && !isSumRow(r))
            out.append(r);
    return out;
}

qint64 itemsTotal(const RowListModel& model)
{
    qint64 sum = 0;
    for (const ListRow& r : items(model))
        sum += cents(r);
    return sum;
}

// Index of the first sum row, or -1; an index above 0 means a header comes before it.
int sumRowIndex(const RowListModel& model)
{
    for (int i = 0; i < model.count(); ++i)
        if (isSumRow(*model.rowAt(i)))
            return i;
    return -1;
}

// The sum row's amount, or the only item's.
qint64 listTotal(const RowListModel& model)
{
    const int sum = sumRowIndex(model);
    if (sum >= 0)
        return cents(*model.rowAt(sum));
    const QList<ListRow> only = items(model);
    return only.size() == 1 ? cents(only.front()) : 0;
}

// The statistics menu's filter, picked on the product list the menu asks.
void chooseFilter(LoggedInApp& a, const ProductFilter& filter)
{
    // The click makes the menu ask the product search for a pick; the test checks the request's
    // title and that it accepts picks, then emits filterChosen on the request's reply as a chosen
    // product would.
    a.features.statisticsMenu()->FiltroXProdcutoRectClick();
    const ProductPickRequest asked = a.features.productSearch()->request();
    QCOMPARE(asked.title, QStringLiteral("Filtro > Productos"));
    QVERIFY(asked.okPicks());
    emit asked.reply->filterChosen(filter);
}

// Index of the first item that is not a sum row, or -1 when there is none.
int firstItem(const RowListModel& model)
{
    for (int i = 0; i < model.count(); ++i)
        if (model.rowAt(i)->kind == RowKind::Item && !isSumRow(*model.rowAt(i)))
            return i;
    return -1;
}

} // namespace

class TestStatisticsScreens : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(m_sandbox.running());
        // The busiest day is read from the sandbox's database file and becomes the app's current
        // date in app(), so the screens open on a day that has sales.
        m_day = busiestDay(m_sandbox.databaseFile());
        QVERIFY(m_day.isValid());
    }

    void dayBranchesAndCategoriesAddUp()
    {
        // Each test builds its own app signed in as the manager on m_day, so screen state does not
        // carry over from one test to the next.
        LoggedInApp a = app();
        DayViewController& day = *a.features.dayView();
        a.nav.MenuEstadistica();
        QCOMPARE(a.nav.page(), TabEstadisticaMenu);
        QCOMPARE(a.nav.title(), QStringLiteral("Estadísticas"));
        QCOMPARE(a.features.statisticsMenu()->menuTitle(), QStringLiteral("Estadísticas de las Ventas"));

        a.features.statisticsMenu()->MovtosDelDiaRectClick();
        // settle waits for the server's answers; an empty message means no error was shown.
        QVERIFY(a.settle());
        QCOMPARE(a.message(), QString());
        QCOMPARE(a.nav.page(), TabEstadistica);
        QCOMPARE(a.nav.title(), QStringLiteral("Ventas del Día"));
        QCOMPARE(day.shownList(), int(DayViewController::Sucursales));
        QVERIFY(day.dayButtonsVisible());
        QVERIFY(a.nav.screen().chartVisible);
        QCOMPARE(day.fechaText(), m_day.toString(QStringLiteral("dd/MM/yyyy")));
        const RowListModel& branches = day.branchRows();
        // Row 0 is the header that names the list.
        QVERIFY(branches.rowAt(0)->text.startsWith(QStringLiteral("SUCURSALES - ")));
        // The sum row comes after the header and the branch items, so its index is above 0.
        QVERIFY2(sumRowIndex(branches) > 0, "the busiest day has sales in more than one branch");
        QCOMPARE(itemsTotal(branches), listTotal(branches));

        // Each branch's categories add up to its row; so do the day's.
        for (int row : {firstItem(branches), sumRowIndex(branches)}) {
            // The row is copied so its amount is kept whatever the click does to the list.
            const ListRow branch = *branches.rowAt(row);
            day.ListaSucButtonClick(row);
            QVERIFY(a.settle());
            QCOMPARE(day.shownList(), int(DayViewController::Categorias));
            QVERIFY(!day.dayButtonsVisible());
            QVERIFY(a.nav.screen().chartVisible);
            QCOMPARE(listTotal(day.categoryRows()), cents(branch));
            QVERIFY(day.categoryRows().rowAt(0)->text.endsWith(QStringLiteral(" > Categoría")));
            // Back shows the day's branches again without asking the server.
            const int before = branches.count();
            // busy is checked straight after the click, before any settle, and the row count is
            // compared with the one taken before Back.
            a.nav.BackBtnClick();
            QVERIFY(!a.busy());
            QCOMPARE(day.shownList(), int(DayViewController::Sucursales));
            QCOMPARE(branches.count(), before);
        }
        a.nav.BackBtnClick();
        QCOMPARE(a.nav.page(), TabEstadisticaMenu);
    }

    void companyStatusOfABranchMatchesItsDay()
    {
        LoggedInApp a = app();
        DayViewController& day = *a.features.dayView();
        YearViewController& year = *a.features.yearView();
        a.nav.MenuEstadistica();
        // The day's branches are loaded directly, without the menu, to learn what the first branch
        // sold.
        day.CargarSucursales(true);
        QVERIFY(a.settle());
        // Rows whose column 1 is 0 belong to the branch at position 0, the one picked below; all
        // of them add up to its figure.
        qint64 firstBranch = 0;
        for (const ListRow& r : items(day.branchRows()))
            if (r.intValue(1) == 0)
                firstBranch += cents(r);

        a.features.statisticsMenu()->EstatusEmpresaRectClick();
        QVERIFY(a.settle());
        QCOMPARE(a.nav.page(), TabEjer);
        QCOMPARE(a.nav.title(), QStringLiteral("Estatus Empresa"));
        QCOMPARE(year.tag(), YearViewController::kStatus);
        QCOMPARE(year.labelEjer(), QStringLiteral("Seleccione una Sucursal"));
        // Row 0 of the chooser is its ESTATUS header, so row 1 is the first branch.
        QCOMPARE(year.chooserRows().rowAt(0)->text, QStringLiteral("ESTATUS"));
        QCOMPARE(sumRowIndex(year.chooserRows()), -1); // the status is of one branch
        QVERIFY(!a.nav.screen().chartVisible);

        year.ListaSucEButtonClick(1); // position 0
        QVERIFY(a.settle());
        QCOMPARE(a.message(), QString());
        QCOMPARE(a.nav.page(), TabEstadistica);
        QCOMPARE(a.nav.title(), QStringLiteral("Estatus Empresa Ingresos"));
        QCOMPARE(day.shownList(), int(DayViewController::Estatus));
        QVERIFY(!a.nav.screen().chartVisible);
        const QList<ListRow>& lines = day.statusRows().rows();
        // The first status line repeats the chosen branch's text, and the last starts with the
        // ESTATUS heading.
        QCOMPARE(lines.front().text, year.chooserRows().rowAt(1)->text);
        QVERIFY(lines.back().text.startsWith(QStringLiteral("ESTATUS - ")));
        const auto total =
            std::find_if(lines.cbegin(), lines.cend(), [](const ListRow& r) { return r.text == u"TOTAL DE VENTAS"; });
        QVERIFY(total != lines.cend());
        // The status's sales total equals that branch's rows on the same day.
        QCOMPARE(cents(*total), firstBranch);

        // The next day goes back to the branch chooser, for the new day.
        day.NextFechaBtnClick();
        QVERIFY(a.settle());
        QCOMPARE(a.nav.page(), TabEjer);
        QCOMPARE(year.tag(), YearViewController::kStatus);
        QCOMPARE(day.fechaText(), m_day.addDays(1).toString(QStringLiteral("dd/MM/yyyy")));
        year.ListaSucEButtonClick(1);
        QVERIFY(a.settle());
        QVERIFY(day.statusRows().rows().back().text.startsWith(QStringLiteral("ESTATUS - ")));
        // Back: the status lines, then the chooser, then the menu.
        a.nav.BackBtnClick();
        // The first Back returns to the chooser and is waited for with settle; the second goes
        // straight to the menu.
        QVERIFY(a.settle());
        QCOMPARE(a.nav.page(), TabEjer);
        a.nav.BackBtnClick();
        QCOMPARE(a.nav.page(), TabEstadisticaMenu);
    }

    void aYearByWeekAndByMonthAddsUp()
    {
        LoggedInApp a = app();
        YearViewController& year = *a.features.yearView();
        // m_day is a QDateTime here, so the year comes from its date.
        const int y = m_day.date().year();
        // totals[0] holds the weekly total and totals[1] the monthly one; both must match at the
        // end.
        qint64 totals[2] = {};
        for (int monthly = 0; monthly < 2; ++monthly) {
            if (monthly)
                a.features.statisticsMenu()->MensualRectClick();
            else
                a.features.statisticsMenu()->SemanalRectClick();
            QVERIFY(a.settle());
            QCOMPARE(a.nav.title(),
                     monthly ? QStringLiteral("Ejercicio Mensual") : QStringLiteral("Ejercicio Semanal"));
            QCOMPARE(year.chooserRows().rowAt(0)->text, monthly ? QStringLiteral("MESES") : QStringLiteral("SEMANAS"));
            QVERIFY(!year.periodButtonsVisible());
            QVERIFY(a.nav.screen().chartVisible);
            // The chooser's sum row is the all-branches entry; picking it shows the year's
            // periods.
            const int all = sumRowIndex(year.chooserRows());
            QVERIFY(all > 0);
            year.ListaSucEButtonClick(all);
            QVERIFY(a.settle());
            QCOMPARE(year.shownList(), int(YearViewController::Periodos));
            QCOMPARE(year.labelEjer(), QStringLiteral("Año de Consulta: %1").arg(y));
            QVERIFY(year.periodButtonsVisible());
            const RowListModel& periods = year.periodRows();
            // A year has 12 months and 52 or 53 ISO weeks, as isoWeeksInYear gives; each period is
            // one item row.
            QCOMPARE(items(periods).size(), monthly ? 12 : isoWeeksInYear(y));
            QCOMPARE(itemsTotal(periods), listTotal(periods));
            totals[monthly] = listTotal(periods);
            QVERIFY(totals[monthly] > 0);

            // Period 1's categories, then 2, back to 1, and never before 1.
            year.ListaPerButtonClick(1);
            // Row 1 is period 1, since row 0 is the header.
            QCOMPARE(year.shownList(), int(YearViewController::Categorias));
            const QString unit = monthly ? QStringLiteral("Mes: ") : QStringLiteral("Semana: ");
            QCOMPARE(year.labelEjer(), unit + QStringLiteral("1"));
            QCOMPARE(listTotal(year.categoryRows()), cents(*periods.rowAt(1)));
            year.NextEjerBtnClick();
            QCOMPARE(year.labelEjer(), unit + QStringLiteral("2"));
            QCOMPARE(listTotal(year.categoryRows()), cents(*periods.rowAt(2)));
            // Two steps back from period 2 end at period 1: the second Prior stays at 1 and does
            // not move before it.
            year.PriorEjerBtnClick();
            year.PriorEjerBtnClick();
            QCOMPARE(year.labelEjer(), unit + QStringLiteral("1"));
            QVERIFY(!a.busy()); // the categories come from the answer already held

            // The sum row: the whole year's categories, without period buttons.
            year.ListaPerButtonClick(sumRowIndex(periods));
            QCOMPARE(year.labelEjer(), QStringLiteral("Todo"));
            QVERIFY(!year.periodButtonsVisible());
            QCOMPARE(listTotal(year.categoryRows()), totals[monthly]);

            // Back: periods (asked again), branches, menu.
            a.nav.BackBtnClick();
            QVERIFY(a.settle());
            QCOMPARE(year.shownList(), int(YearViewController::Periodos));
            a.nav.BackBtnClick();
            QVERIFY(a.settle());
            QCOMPARE(year.shownList(), int(YearViewController::Sucursales));
            a.nav.BackBtnClick();
            QCOMPARE(a.nav.page(), TabEstadisticaMenu);
        }
        // Weeks and months cover the same year, so both totals must be equal.
        QCOMPARE(totals[1], totals[0]);
    }

    void theYearButtonsMoveTheYear()
    {
        LoggedInApp a = app();
        YearViewController& year = *a.features.yearView();
        // The weekly chooser is loaded directly, and row 1 picks its first branch.
        year.CargarEjercicioSem();
        QVERIFY(a.settle());
        year.ListaSucEButtonClick(1);
        QVERIFY(a.settle());
        const int y = m_day.date().year();
        // Prior on the periods list moves the year back one and asks the server again; the header
        // and the week count follow the new year.
        year.PriorEjerBtnClick();
        QVERIFY(a.settle());
        QCOMPARE(year.labelEjer(), QStringLiteral("Año de Consulta: %1").arg(y - 1));
        QCOMPARE(year.periodRows().rowAt(0)->text, QStringLiteral("SEMANAS %1").arg(y - 1));
        QCOMPARE(items(year.periodRows()).size(), isoWeeksInYear(y - 1));
    }

    void chartsShowWhatTheListHolds()
    {
        LoggedInApp a = app();
        DayViewController& day = *a.features.dayView();
        YearViewController& year = *a.features.yearView();
        ChartController& chart = *a.features.chart();
        day.CargarSucursales(true);
        QVERIFY(a.settle());
        // The chart button opens the chart page for the list on show, here the day's branches,
        // with one point per branch item.
        a.nav.GenerarGraficaBtnClick();
        QCOMPARE(a.nav.page(), TabGrafica);
        QCOMPARE(a.nav.title(), QStringLiteral("Gráfica"));
        QVERIFY(a.nav.screen().backVisible);
        QCOMPARE(chart.chartTitle(), QStringLiteral("Ventas por Sucursal"));
        QCOMPARE(chart.pointCount(), int(items(day.branchRows()).size()));
        // The second speed button turns the series into a pie.
        chart.SpeedButton2Click();
        QCOMPARE(chart.seriesType(), int(ChartType::Pie));
        // Back from the chart returns to the list it was drawn from, unchanged.
        a.nav.BackBtnClick();
        QCOMPARE(a.nav.page(), TabEstadistica);
        QCOMPARE(a.nav.title(), QStringLiteral("Ventas del Día"));
        QCOMPARE(day.shownList(), int(DayViewController::Sucursales));

        // Weekly periods: only weeks above 10.00; a new chart starts as bars.
        year.CargarEjercicioSem();
        QVERIFY(a.settle());
        year.ListaSucEButtonClick(1);
        QVERIFY(a.settle());
        a.nav.GenerarGraficaBtnClick();
        QCOMPARE(chart.seriesType(), int(ChartType::Bar));
        // The year's weeks are drawn, whichever week row was chosen: the title says so.
        QVERIFY2(chart.chartTitle().startsWith(u"Ejercicio 20") && chart.chartTitle().endsWith(u" por Semana"),
                 qPrintable(chart.chartTitle()));
        // The subtitle is the chosen branch row's second value.
        QCOMPARE(chart.chartSubtitle(), year.chooserRows().rowAt(1)->values[1]);
        int plotted = 0;
        for (const ListRow& r : items(year.periodRows()))
            plotted += cents(r) > 1000;
        QCOMPARE(chart.pointCount(), plotted);
        a.nav.BackBtnClick();
        QCOMPARE(a.nav.page(), TabEjer);
        QCOMPARE(year.shownList(), int(YearViewController::Periodos));

        // The branch list's chart button shows the period bar.
        a.nav.BackBtnClick();
        // The second Back returns to the branch chooser, where the chart button opens the period
        // bar instead of a chart.
        QVERIFY(a.settle());
        a.nav.GenerarGraficaBtnClick();
        QVERIFY(year.periodBarVisible());
        QCOMPARE(year.periodBarLabel(), QStringLiteral("Semana a graficar:"));
        QCOMPARE(year.periodItems().size(), 54);
        // "Categoría" of the whole year draws nothing.
        year.GraficarXSucXCatClick();
        // Nothing is asked and the page stays, with the period bar closed.
        QVERIFY(!a.busy());
        QCOMPARE(a.nav.page(), TabEjer);
        QVERIFY(!year.periodBarVisible());
        // "Por Mes" of the whole year: a series per branch, asked branch by branch.
        a.nav.GenerarGraficaBtnClick();
        // Each branch is asked in turn, so settle waits for all of them; the chart gets one series
        // per branch item in the chooser, listed in the legend, without marks.
        year.GraficarXSucClick();
        QVERIFY(a.settle());
        QCOMPARE(a.message(), QString());
        QCOMPARE(a.nav.page(), TabGrafica);
        const int branchCount = int(items(year.chooserRows()).size());
        QCOMPARE(chart.content().series.size(), branchCount);
        QVERIFY(chart.content().legendListsSeries);
        QVERIFY(!chart.marksVisible());
        // The list's own answer is still the branch's it was.
        a.nav.BackBtnClick();
        QCOMPARE(a.nav.page(), TabEjer);
        // One period of every branch.
        a.nav.GenerarGraficaBtnClick();
        // MesGChange(1) picks period 1 in the bar, so the category chart covers week 1 across the
        // branches.
        year.MesGChange(1);
        year.GraficarXSucXCatClick();
        QVERIFY(a.settle());
        QVERIFY2(chart.chartTitle().startsWith(u"Categorías de la Semana 1 de 20")
                     && chart.chartTitle().endsWith(u" por Sucursal"),
                 qPrintable(chart.chartTitle()));
    }

    void theProductFilterNarrowsTheLists()
    {
        LoggedInApp a = app();
        StatisticsMenuController& menu = *a.features.statisticsMenu();
        DayViewController& day = *a.features.dayView();
        // The product taken is the one whose uncancelled sales on m_day reach the most distinct
        // NuEmpresa values.
        const QString id =
            storeValue(m_sandbox.databaseFile(),
                       QStringLiteral("SELECT m.ID FROM ventas_mov m JOIN ventas v ON v.FolioVenta = m.FolioVenta"
                                      " WHERE substr(v.Fecha, 1, 10) = '%1' AND v.Cancelada = 0"
                                      " GROUP BY m.ID ORDER BY COUNT(DISTINCT v.NuEmpresa) DESC LIMIT 1")
                           .arg(m_day.date().toString(Qt::ISODate)))
                .toString();
        QVERIFY(!id.isEmpty());
        a.nav.MenuEstadistica();
        QVERIFY(!menu.filterVisible());
        // The filter holds the product's ID, a unit and a name; the menu shows the ID and the
        // name.
        chooseFilter(a, {id, QStringLiteral("PZA"), QStringLiteral("PRODUCTO FILTRADO")});
        QVERIFY(menu.filterVisible());
        QCOMPARE(menu.filterText(), id + QStringLiteral(" - PRODUCTO FILTRADO"));

        day.CargarSucursales(true);
        QVERIFY(a.settle());
        const QList<ListRow>& rows = day.branchRows().rows();
        // Filtered item rows add the quantity to their second line.
        QVERIFY(items(day.branchRows()).front().secondLine.contains(QStringLiteral(" | Cant: ")));
        // The footer naming the filter follows the sum row, so it is checked only when the
        // filtered day has one.
        if (sumRowIndex(day.branchRows()) > 0) {
            QCOMPARE(rows.back().kind, RowKind::Footer);
            QCOMPARE(rows.back().text, QStringLiteral("PRODUCTO FILTRADO"));
            QCOMPARE(rows.back().secondLine, QStringLiteral("Filtro Aplicado por Producto"));
        }
        // The filtered day is part of the whole day.
        const qint64 filtered = listTotal(day.branchRows());
        menu.CleanFiltroBtnClick();
        QVERIFY(!menu.filterVisible());
        day.CargarSucursales(true);
        QVERIFY(a.settle());
        // Without the filter the day's total is larger, and the last row has kind Item again, with
        // no filter footer.
        QVERIFY(listTotal(day.branchRows()) > filtered);
        QCOMPARE(day.branchRows().rows().back().kind, RowKind::Item);
    }

    void purchasesNameTheirViews()
    {
        LoggedInApp a = app();
        a.nav.MenuEstadistica();
        // Choice 1 switches the menu to purchases, which renames the menu, the day view and the
        // status view.
        a.features.statisticsMenu()->TipoEstaChange(1);
        QCOMPARE(a.features.statisticsMenu()->menuTitle(), QStringLiteral("Estadísticas de las Compras"));
        a.features.statisticsMenu()->MovtosDelDiaRectClick();
        QVERIFY(a.settle());
        QCOMPARE(a.message(), QString());
        QCOMPARE(a.nav.title(), QStringLiteral("Compras del Día"));
        a.features.statisticsMenu()->EstatusEmpresaRectClick();
        QVERIFY(a.settle());
        // Row 1 picks the first branch of the status chooser.
        a.features.yearView()->ListaSucEButtonClick(1);
        QVERIFY(a.settle());
        QCOMPARE(a.nav.title(), QStringLiteral("Estatus Empresa Egresos"));
        const QList<ListRow>& lines = a.features.dayView()->statusRows().rows();
        QVERIFY(
            std::any_of(lines.cbegin(), lines.cend(), [](const ListRow& r) { return r.text == u"TOTAL DE COMPRAS"; }));
    }

    void aServerThatGoesAwayLeavesTheListAsItWas()
    {
        // The test runs its own sandbox, so stopping it leaves the shared one running for the
        // other tests.
        SandboxProcess sandbox;
        QVERIFY(sandbox.running());
        LoggedInApp a(sandbox.descriptionUrl(), QStringLiteral("gerente"), QStringLiteral("gerente123"),
                      busiestDay(sandbox.databaseFile()));
        DayViewController& day = *a.features.dayView();
        day.CargarSucursales(true);
        QVERIFY(a.settle());
        const QList<ListRow> before = day.branchRows().rows();
        // With the server stopped, the next day's read fails.
        sandbox.stop();
        day.NextFechaBtnClick();
        QVERIFY(a.settle());
        // A read that cannot reach the server says so on the page, not in a box.
        QVERIFY2(a.messages.offlineNotice().startsWith(QStringLiteral("Sin conexión")),
                 qPrintable(a.messages.offlineNotice()));
        // The list keeps the previous day's rows and the page does not change.
        QCOMPARE(day.branchRows().rows(), before);
        QCOMPARE(a.nav.page(), TabEstadistica);
    }

    void aLoginStartsAfresh()
    {
        LoggedInApp a = app();
        DayViewController& day = *a.features.dayView();
        chooseFilter(a, {QStringLiteral("X1"), QStringLiteral("PZA"), QStringLiteral("X")});
        QVERIFY(a.features.statisticsMenu()->filterVisible());
        day.CargarSucursales(true);
        QVERIFY(a.settle());
        day.PriorFechaBtnClick();
        QVERIFY(a.settle());
        // The app's clock moves 30 days on before Reiniciar, so the restarted session's date must
        // come from the new now and not from the day browsed before.
        a.now = m_day.addDays(30);
        a.session.Reiniciar();
        QVERIFY(!a.features.statisticsMenu()->filterVisible());
        QCOMPARE(day.fechaText(), m_day.addDays(30).toString(QStringLiteral("dd/MM/yyyy")));
        // The day list, its shown list and the year chooser are all emptied, and the filter is
        // cleared.
        QCOMPARE(day.branchRows().count(), 0);
        QCOMPARE(day.shownList(), int(DayViewController::NoList));
        QCOMPARE(a.features.yearView()->chooserRows().count(), 0);
    }

private:
    LoggedInApp app()
    {
        // Every test signs in as gerente on the sandbox's busiest day.
        return LoggedInApp(m_sandbox.descriptionUrl(), QStringLiteral("gerente"), QStringLiteral("gerente123"), m_day);
    }

    SandboxProcess m_sandbox;
    QDateTime m_day;
};

QTEST_GUILESS_MAIN(TestStatisticsScreens)
#include "tst_statisticsscreens.moc"

// The statistics and the purchase history driven through the real window
// (`korvel-movil --script`) as the manager, against a sandbox: the menu, the
// branches of a day and of the next one, a branch's categories, the company
// status of a branch, a year by week and by month with a week's categories,
// a chart of each kind and the all-branches chart, and a product's purchase
// history with its cost summary, the product picked in the product list.
// What the screens show adds up across views.

#include "SandboxDatabase.h"
#include "SandboxProcess.h"
#include "ScriptRun.h"

#include "util/LenientReaders.h"

#include <QTest>

#include <cmath>

using namespace korvel;
using namespace korvel::testing;

namespace {

// A dumped row "text | $ 1,234.56": its amount in cents.
qint64 cents(const QString& row)
{
    const qsizetype bar = row.lastIndexOf(QStringLiteral(" | "));
    return bar < 0 ? 0 : std::llround(readAmount(row.mid(bar + 3)) * 100);
}

struct Sums {
    qint64 items = 0;
    qint64 sum = -1; // the "SUMA GLOBAL" row, -1 when there is none
    int itemCount = 0;
};

// Adds the rows with an amount, except the sum row, and reads the sum row.
Sums sums(const QStringList& rows)
{
    Sums s;
    for (const QString& r : rows) {
        if (!r.contains(QStringLiteral(" | $")))
            continue;
        if (r.startsWith(QStringLiteral("SUMA GLOBAL"))) {
            s.sum = cents(r);
        } else {
            s.items += cents(r);
            ++s.itemCount;
        }
    }
    return s;
}

} // namespace

class StatisticsScriptTest : public QObject {
    Q_OBJECT

private slots:
    void theManagerLooksAtTheBusiness()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        SandboxProcess sandbox;
        QVERIFY(sandbox.running());
        const QDate busiest = QDate::fromString(
            SandboxDatabase(sandbox.databaseFile())
                .value(
                    QStringLiteral("SELECT substr(Fecha, 1, 10) AS d FROM ventas WHERE Cancelada = 0 AND NuEmpresa = 0"
                                   " GROUP BY d ORDER BY COUNT(DISTINCT NuAlmacen) DESC, COUNT(*) DESC LIMIT 1"))
                .toString(),
            Qt::ISODate);
        QVERIFY(busiest.isValid());
        const QString dayBefore = busiest.addDays(-1).toString(QStringLiteral("dd/MM/yyyy"));

        ScriptRun run;
        const QString shots = run.documents();
        QString script = loginSteps(QStringLiteral("gerente"), QStringLiteral("gerente123"));
        script +=
            QStringLiteral(
                "tap EstadisticaLayout\nwait TabEstadisticaMenu\ndump\n" // 0 menu
                "tap MovtosDelDiaRect\nwait ListaSuc\n"
                "type CalFecha %1\nkey Enter\nwait ListaSuc\ndump\n" // 1 the day before
                "tap NextFechaBtn\nwait ListaSuc\ndump\n"            // 2 the busiest day
                "tap ListaSucBtn1\nwait ListaCat\ndump\n"            // 3 its categories
                "key Back\nwait ListaSuc\n"
                "tap GenerarGraficaBtn\nwait TabGrafica\ndump\nshot %2/bar.png\n" // 4 bar chart
                "tap SpeedButton2\nsleep 300\ndump\nshot %2/pie.png\n"            // 5 pie
                "tap SpeedButton4\nsleep 300\nshot %2/line.png\n"
                "key Back\nwait TabEstadistica\ndump\n" // 6 back to the list
                "key Back\nwait TabEstadisticaMenu\n"
                "tap EstatusEmpresaRect\nwait ListaSucE\ndump\n" // 7 status chooser
                "tap ListaSucEBtn1\nwait ListEst\ndump\n"        // 8 status of branch 0
                "key Back\nwait ListaSucE\nkey Back\nwait TabEstadisticaMenu\n"
                "tap SemanalRect\nwait ListaSucE\ndump\n"        // 9 weekly chooser
                "tap ListaSucEBtn1\nwait ListaPer\ndump\n"       // 10 weeks of branch 0
                "tap ListaPerBtn1\nwait ListaEje\ndump\n"        // 11 week 1
                "tap GenerarGraficaBtn\nwait TabGrafica\ndump\n" // 12 its chart
                "key Back\nwait ListaEje\nkey Back\nwait ListaPer\nkey Back\nwait ListaSucE\n"
                "tap GenerarGraficaBtn\nwait SelMes\ntap GraficarXSuc\nwait TabGrafica\ndump\n" // 13 all branches
                "shot %2/all-branches.png\n"
                "key Back\nwait ListaSucE\nkey Back\nwait TabEstadisticaMenu\n"
                "tap MensualRect\nwait ListaSucE\ntap ListaSucEBtn1\nwait ListaPer\ndump\n") // 14 months of branch 0
                .arg(dayBefore, shots);
        const ScriptResult r = run.play(script, sandbox.hostAndPort());
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        QCOMPARE(r.dumps.size(), 15);
        const QList<QJsonObject>& d = r.dumps;
        for (const QJsonObject& dump : d)
            QVERIFY2(dump.value(QStringLiteral("message")).isNull(), qPrintable(ScriptResult::whole(dump)));

        // The menu.
        QCOMPARE(d[0].value(QStringLiteral("title")).toString(), QStringLiteral("Estadísticas"));
        QCOMPARE(ScriptResult::text(d[0], QStringLiteral("LabelEstadistica")),
                 QStringLiteral("Estadísticas de las Ventas"));

        // The day before, then the next day: each day's branches add up to its sum row.
        QCOMPARE(d[1].value(QStringLiteral("title")).toString(), QStringLiteral("Ventas del Día"));
        QCOMPARE(ScriptResult::text(d[1], QStringLiteral("CalFecha")), dayBefore);
        QCOMPARE(ScriptResult::text(d[2], QStringLiteral("CalFecha")), busiest.toString(QStringLiteral("dd/MM/yyyy")));
        const QStringList dayRows = ScriptResult::rows(d[2], QStringLiteral("ListaSuc"));
        const Sums day = sums(dayRows);
        QVERIFY2(day.itemCount > 1 && day.sum > 0, qPrintable(dayRows.join(QLatin1Char('\n'))));
        QCOMPARE(day.items, day.sum);
        const Sums before = sums(ScriptResult::rows(d[1], QStringLiteral("ListaSuc")));
        if (before.itemCount > 1)
            QCOMPARE(before.items, before.sum);

        // The first branch's categories add up to its row.
        const Sums cat = sums(ScriptResult::rows(d[3], QStringLiteral("ListaCat")));
        QVERIFY(cat.itemCount > 0);
        QCOMPARE(cat.items, cents(dayRows[1]));
        if (cat.itemCount > 1)
            QCOMPARE(cat.sum, cat.items);

        // The bar and pie charts of the day's branches, and back to the same list.
        QVERIFY(ScriptResult::names(d[4]).contains(QStringLiteral("Chart1")));
        QVERIFY(d[4].value(QStringLiteral("toolbar")).toArray().contains(QStringLiteral("BackBtn")));
        QCOMPARE(ScriptResult::enabled(d[5], QStringLiteral("SpeedButton2")), true);
        QCOMPARE(ScriptResult::rows(d[6], QStringLiteral("ListaSuc")), dayRows);
        QCOMPARE(d[6].value(QStringLiteral("title")).toString(), QStringLiteral("Ventas del Día"));

        // The status of the first branch: its sales are that branch's rows of the day.
        const QString branch0 =
            ScriptResult::rows(d[7], QStringLiteral("ListaSucE")).value(1).section(QStringLiteral(" | "), 0, 0);
        qint64 branchDay = 0;
        for (const QString& row : dayRows)
            if (row.section(QLatin1Char('|'), 0, 0).section(QLatin1Char('/'), 0, 0).trimmed().toUpper() == branch0)
                branchDay += cents(row);
        QCOMPARE(d[8].value(QStringLiteral("title")).toString(), QStringLiteral("Estatus Empresa Ingresos"));
        const QStringList status = ScriptResult::rows(d[8], QStringLiteral("ListEst"));
        const auto total = std::find_if(status.cbegin(), status.cend(), [](const QString& s) {
            return s.startsWith(QStringLiteral("TOTAL DE VENTAS"));
        });
        QVERIFY(total != status.cend());
        QCOMPARE(cents(*total), branchDay);

        // The year by week: the weeks add up; week 1's categories add up to its row.
        QCOMPARE(d[9].value(QStringLiteral("title")).toString(), QStringLiteral("Ejercicio Semanal"));
        const QStringList weeks = ScriptResult::rows(d[10], QStringLiteral("ListaPer"));
        const Sums byWeek = sums(weeks);
        QVERIFY(byWeek.itemCount == 52 || byWeek.itemCount == 53);
        QCOMPARE(byWeek.items, byWeek.sum);
        QVERIFY(ScriptResult::text(d[10], QStringLiteral("LabelEjer")).startsWith(QStringLiteral("Año de Consulta: ")));
        const Sums week1 = sums(ScriptResult::rows(d[11], QStringLiteral("ListaEje")));
        QCOMPARE(ScriptResult::text(d[11], QStringLiteral("LabelEjer")), QStringLiteral("Semana: 1"));
        QCOMPARE(week1.items, cents(weeks[1]));
        QVERIFY(ScriptResult::names(d[12]).contains(QStringLiteral("Chart1")));

        // The chart of every branch.
        QCOMPARE(d[13].value(QStringLiteral("page")).toString(), QStringLiteral("TabGrafica"));

        // The year by month adds up to the same year.
        const Sums byMonth = sums(ScriptResult::rows(d[14], QStringLiteral("ListaPer")));
        QCOMPARE(byMonth.itemCount, 12);
        QCOMPARE(byMonth.sum, byWeek.sum);

        for (const char* shot : {"bar.png", "pie.png", "line.png", "all-branches.png"})
            QVERIFY2(QFileInfo(shots + QLatin1Char('/') + QLatin1String(shot)).size() > 0, shot);
    }

    void aProductsPurchaseHistory()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        SandboxProcess sandbox;
        QVERIFY(sandbox.running());
        // A product the first branch bought often.
        const QString key =
            SandboxDatabase(sandbox.databaseFile())
                .value(QStringLiteral("SELECT m.ID FROM compras_mov m JOIN compras c ON c.NuCompra = m.NuCompra"
                                      " WHERE c.NuEmpresa = 0 GROUP BY m.ID ORDER BY COUNT(*) DESC LIMIT 1"))
                .toString();
        QVERIFY(!key.isEmpty());
        ScriptRun run;
        QString script = loginSteps(QStringLiteral("gerente"), QStringLiteral("gerente123"));
        script +=
            QStringLiteral(
                "tap HistoriaLayout\nwait ListaSucC\ndump\n" // 0 branches
                "tap ListaSucCBtn1\nwait PanelCom\n"
                "tap HistorialCompraBtn\nsleep 200\ndump\ntap MsgImg2\n" // 1 no product yet
                "tap BuscarProductoBtn\nwait TabListaPro\ndump\n"        // 2 the product list
                "tap LPTipo\ntap \"Clave Alpha\"\ntype Filtro %1\ntap BuscarBtn\nwait ListaProRow0\ntap ListaProRow0\n"
                "tap OKBtn\nwait TabCompra\n"
                "tap HistorialCompraBtn\nwait ListaCom1\ndump\n" // 3 the history
                "tap HistorialCompraBtn\nwait ListaCom1\ndump\n" // 4 stacked
                "tap LimpiarHistBtn\nsleep 200\ndump\n")         // 5 cleared
                .arg(key);
        const ScriptResult r = run.play(script, sandbox.hostAndPort());
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        QCOMPARE(r.dumps.size(), 6);
        const QList<QJsonObject>& d = r.dumps;
        QCOMPARE(d[0].value(QStringLiteral("title")).toString(), QStringLiteral("Compras"));
        const QString branch =
            ScriptResult::rows(d[0], QStringLiteral("ListaSucC")).value(1).section(QStringLiteral(" | "), 0, 0);
        QVERIFY(!branch.isEmpty());

        const QJsonObject msg = d[1].value(QStringLiteral("message")).toObject();
        QCOMPARE(msg.value(QStringLiteral("title")).toString(), QStringLiteral("Filtro"));
        QCOMPARE(msg.value(QStringLiteral("text")).toString(), QStringLiteral("Debe seleccionar primero un Producto"));

        QCOMPARE(d[2].value(QStringLiteral("title")).toString(), QStringLiteral("Compra > ") + branch);

        QVERIFY2(d[3].value(QStringLiteral("message")).isNull(), qPrintable(ScriptResult::whole(d[3])));
        QCOMPARE(d[3].value(QStringLiteral("title")).toString(), QStringLiteral("Compras"));
        QCOMPARE(ScriptResult::text(d[3], QStringLiteral("HistCompSuc")), branch);
        const QStringList rows = ScriptResult::rows(d[3], QStringLiteral("ListaCom1"));
        // Header, product, 10 records (the default), footer, summary.
        QCOMPARE(rows.size(), 14);
        QCOMPARE(rows[0], branch);
        QVERIFY(rows[1].endsWith(QStringLiteral(" | ") + key));
        QCOMPARE(rows[12], QStringLiteral("Resumen de Costos"));
        QVERIFY(rows[13].startsWith(QStringLiteral("Minimo [")));
        QVERIFY(ScriptResult::text(d[3], QStringLiteral("LabelProC")).size() > 0);

        // A second query stacks its block below; "Limpiar" empties the list.
        const QStringList stacked = ScriptResult::rows(d[4], QStringLiteral("ListaCom1"));
        QCOMPARE(stacked.size(), 28);
        QCOMPARE(stacked.mid(14), rows);
        QVERIFY(ScriptResult::rows(d[5], QStringLiteral("ListaCom1")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(StatisticsScriptTest)
#include "tst_statistics_script.moc"

// The printer screen end to end: `korvel-movil --script` against the sandbox
// and a network ticket printer emulated on a loopback port. The screen lists
// the printer once added, "Conectar" shows "Conectado", both test prints
// arrive byte for byte, and the template saved with "Guardar" is there again
// after a restart with the same documents folder.

#include "EmulatedPrinter.h"
#include "SandboxProcess.h"
#include "ScriptRun.h"

#include "printing/commands/LabelTemplate.h"
#include "printing/layouts/TestPrints.h"

using namespace korvel::testing;
using namespace korvel::printing;

namespace {

QJsonObject lastDumpOf(const ScriptResult& r, const QString& page)
{
    for (qsizetype i = r.dumps.size() - 1; i >= 0; --i)
        if (r.dumps[i].value(QStringLiteral("page")).toString() == page)
            return r.dumps[i];
    return {};
}

} // namespace

class PrinterScriptTest : public QObject {
    Q_OBJECT

private slots:
    void printerScreenEndToEnd()
    {
        SandboxProcess sandbox;
        QVERIFY(sandbox.running());
        EmulatedPrinter printer;
        const QString device = printer.deviceName();
        ScriptRun run;
        const QString docs = run.documents();

        const QString firstRun = loginSteps(QStringLiteral("demo"), QStringLiteral("demo"))
            + QStringLiteral(
                  "key Menu\nsleep 600\ntap PrinterSetupBtn\nwait TabPrinter\n"
                  "shot %1/printer-empty.png\n"
                  "type ImpresoraRed %2\ntap AgregarImpresoraRedBtn\ndump\n"
                  "tap btnConectar\nwait \"Conectado\" 20\ndump\nshot %1/printer-connected.png\n"
                  "tap btnImprimir\ntap btnImprimir2\nsleep 1500\n"
                  "tap CodeLimpiarBtn\ntype codigo [BOLD]\ntap ComandoAddBtn\ntap CodeGuardarBtn\ndump\n"
                  "tap MsgImg1\ntap VistaPreviaBtn\nwait VistaPrevia 10\nsleep 300\nshot %1/printer-template.png\n")
                  .arg(docs, device);
        const ScriptResult first = run.play(firstRun, sandbox.hostAndPort());
        QVERIFY2(first.exitCode == 0, qPrintable(first.errors));
        QCOMPARE(first.dumps.size(), 3);

        // The network printer added is listed and chosen in the picker.
        const QJsonObject listed = first.dumps[0];
        QCOMPARE(listed.value(QStringLiteral("page")).toString(), QStringLiteral("TabPrinter"));
        QCOMPARE(ScriptResult::text(listed, QStringLiteral("cbxDevices")), device);
        QCOMPARE(ScriptResult::text(listed, QStringLiteral("lblStatus")), QStringLiteral("Desconectado"));

        const QJsonObject connected = first.dumps[1];
        QCOMPARE(ScriptResult::text(connected, QStringLiteral("lblStatus")), QStringLiteral("Conectado"));
        QVERIFY(ScriptResult::enabled(connected, QStringLiteral("btnImprimir")));
        QVERIFY(ScriptResult::enabled(connected, QStringLiteral("btnImprimir2")));

        // Both test prints arrived, in order, exactly: the label with the
        // built-in template, then the ticket, at the start-up module state.
        PrinterModule module;
        module.setLineSp(49);
        TicketJob label(module);
        TicketContext context;
        labelTestPrint(label, PlantillaBC(), context);
        TicketJob ticket(module);
        ticketTestPrint(ticket, defaultTicketTestData());
        QCOMPARE(printer.received(), label.take().bytes + ticket.take().bytes);
        QCOMPARE(printer.connections(), 1);

        const QJsonObject saved = first.dumps[2];
        QCOMPARE(ScriptResult::text(saved, QStringLiteral("codigo")), QStringLiteral("[BOLD]\n[RIGHT]"));
        const QJsonObject box = saved.value(QStringLiteral("message")).toObject();
        QCOMPARE(box.value(QStringLiteral("title")).toString(), QStringLiteral("Configuración"));
        QCOMPARE(box.value(QStringLiteral("text")).toString(), QStringLiteral("Configuración guardada exitosamente"));
        for (const char* shot : {"printer-empty.png", "printer-connected.png", "printer-template.png"})
            QVERIFY2(QFile::exists(docs + QLatin1Char('/') + QLatin1String(shot)), shot);

        // A restart with the same documents folder: the saved template is in
        // the editor, and the printer saved by "Conectar" is chosen again,
        // which it only is when the new list holds it.
        ScriptRun again(docs);
        const ScriptResult second = again.play(
            QStringLiteral("wait TabItem1\ntap IngresarBtn\nwait SignInRect\ntype iUser demo\ntype iPass demo\n"
                           "tap SignInRectBTN\nwait TabEmpresa\nkey Menu\nsleep 600\ntap PrinterSetupBtn\n"
                           "wait TabPrinter\ndump\n"),
            sandbox.hostAndPort());
        QVERIFY2(second.exitCode == 0, qPrintable(second.errors));
        const QJsonObject reopened = lastDumpOf(second, QStringLiteral("TabPrinter"));
        QCOMPARE(ScriptResult::text(reopened, QStringLiteral("codigo")), QStringLiteral("[BOLD]\n[RIGHT]"));
        QCOMPARE(ScriptResult::text(reopened, QStringLiteral("cbxDevices")), device);
        QCOMPARE(ScriptResult::text(reopened, QStringLiteral("lblStatus")), QStringLiteral("Desconectado"));
    }
};

QTEST_GUILESS_MAIN(PrinterScriptTest)
#include "tst_printer_script.moc"

// The field screens end to end: korvel-movil plays a script against a sandbox
// of its own, and what the sandbox stored is read back from its database.
// An inventory list counted through the product search (by key and by a
// unit's barcode), a line deleted and the list reopened; a delivery found by
// a typed link, signed, registered as delivered at a replayed position and
// posted to the company's endpoint; a sale reviewed line by line; a pending
// price approved and another denied.

#include "SandboxDatabase.h"
#include "SandboxProcess.h"
#include "ScriptRun.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace korvel::testing;

// Each slot starts its own server process and queries its database for suitable rows before the
// script runs. It then checks both the screen dumps and the rows stored afterwards.
class FieldOpsTest : public QObject {
    Q_OBJECT

private slots:
    void inventoryCountedDeletedAndReopened()
    {
        SandboxProcess sandbox;
        QVERIFY(sandbox.running());
        SandboxDatabase store(sandbox.databaseFile());
        // Picks three products with NuEstado 0, a second barcode and a UXC2 above 1. The script
        // finds the first and third by ID and the second by Barcode2.
        const QList<QVariantList> products = store.rows(
            QStringLiteral("SELECT ID, Barcode2, Descripcion, Unidad, Unidad2, NuUnidadMedida2, UXC2 FROM productos"
                           " WHERE Barcode2 <> '' AND NuEstado = 0 AND UXC2 > 1 ORDER BY ID LIMIT 3"));
        QCOMPARE(products.size(), 3);
        ScriptRun run;
        // Dumps: [0] is the new list's header, [1] three counted lines, [2] after the second line
        // (ListTI_1) is dragged from x 300 to x 40 and "Eliminar" is tapped, and [3] the list
        // reopened by its folio. LPTipo is set to "Clave Alpha" once, before the first search.
        const QString script = loginSteps(QStringLiteral("almacen"), QStringLiteral("conteo123"))
            + QStringLiteral(
                  "tap InventarioLayout\nwait TabTI\ntap TINuevaListaBtn\ntype NombreLista Conteo pasillo 3\n"
                  "tap GuardarNuevaListaBtn\ndump\n"
                  "tap CollectBtn\nwait TabListaPro\ntap LPTipo\nsleep 300\ntap \"Clave Alpha\"\nsleep 300\n"
                  "type Filtro %1\ntap BuscarBtn\nwait TabTI\n"
                  "tap CollectBtn\nwait TabListaPro\ntype Filtro %2\ntap BuscarBtn\nwait TabTI\n"
                  "tap CollectBtn\nwait TabListaPro\ntype Filtro %3\ntap BuscarBtn\nwait TabTI\ndump\n"
                  "draw ListTI_1 300,30 260,30 200,30 120,30 40,30\nsleep 400\ntap \"Eliminar\"\ndump\n"
                  "tap CerrarTIBtn\ntap TIConsultarBtn\ntype RNum {FOLIO}\ntap RetomarListaBtn\ndump\n"
                  "shot %4/TabTI.png\n")
                  .arg(products[0][0].toString(), products[1][1].toString(), products[2][0].toString(),
                       run.documents());
        // The folio is known once the list exists: the first part creates it.
        const int before = store.value(QStringLiteral("SELECT COALESCE(MAX(NuListaInv), 0) FROM listas_inv")).toInt();
        // The placeholder is filled before playing because the whole script is handed over at
        // once. It takes the new list to be the next number: with lists up to 41, the script
        // reopens list 42.
        QString full = script;
        full.replace(QStringLiteral("{FOLIO}"), QString::number(before + 1));
        const ScriptResult r = run.play(full, sandbox.hostAndPort());
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        QCOMPARE(r.dumps.size(), 4);

        const QString folio = QString::number(before + 1);
        QCOMPARE(ScriptResult::text(r.dumps[0], QStringLiteral("EditTI1")), folio);
        QCOMPARE(ScriptResult::text(r.dumps[0], QStringLiteral("EditTI2")), QStringLiteral("Conteo pasillo 3"));
        // Expected row text is the description, a quantity of 1.00 and a unit. For the line found
        // by barcode (box true) the unit is Unidad2 (column 4); otherwise it is Unidad (column 3).
        auto row = [&](int i, bool box) {
            return products[i][2].toString() + QStringLiteral(" | 1.00 ") + products[i][box ? 4 : 3].toString();
        };
        QCOMPARE(ScriptResult::rows(r.dumps[1], QStringLiteral("ListTI")),
                 (QStringList{row(0, false), row(1, true), row(2, false)}));
        // After the delete the screen drops the line, yet the reopened list shows "Eliminado" in
        // its place, matching the deleted row kept in listas_inv_mov.
        QCOMPARE(ScriptResult::rows(r.dumps[2], QStringLiteral("ListTI")), (QStringList{row(0, false), row(2, false)}));
        QCOMPARE(ScriptResult::rows(r.dumps[3], QStringLiteral("ListTI")),
                 (QStringList{row(0, false), QStringLiteral("Eliminado"), row(2, false)}));
        QCOMPARE(ScriptResult::text(r.dumps[3], QStringLiteral("EditTI1")), folio);

        // What the server holds: the box counted in its unit with its factor, the second line deleted.
        const QList<QVariantList> lines = store.rows(
            QStringLiteral("SELECT ID, Cantidad, UXC, NuUnidad, Eliminado FROM listas_inv_mov WHERE NuListaInv = ?"
                           " ORDER BY NuListaInv_Mov"),
            {before + 1});
        QCOMPARE(lines.size(), 3);
        // Columns are ID, Cantidad, UXC, NuUnidad and Eliminado. A line found by ID has factor 1.0
        // and unit 1. The barcode line takes the product's UXC2 and NuUnidadMedida2 and is flagged
        // deleted.
        QCOMPARE(lines[0], (QVariantList{products[0][0], 1.0, 1.0, 1, 0}));
        QCOMPARE(lines[1], (QVariantList{products[1][0], 1.0, products[1][6], products[1][5], 1}));
        QCOMPARE(lines[2][4].toInt(), 0);
    }

    void deliveryByTypedLinkSignedAndPosted()
    {
        SandboxProcess sandbox;
        QVERIFY(sandbox.running());
        SandboxDatabase store(sandbox.databaseFile());
        // A sale of company 0 with origin 'ADM', not cancelled and with EstatusEntrega 1, found by
        // the script through its folio.
        const QList<QVariantList> sale = store.rows(QStringLiteral(
            "SELECT FolioVenta, Receptor FROM ventas WHERE NuEmpresa = 0 AND Origen = 'ADM' AND Cancelada = 0"
            " AND EstatusEntrega = 1 ORDER BY FolioVenta LIMIT 1"));
        QCOMPARE(sale.size(), 1);
        const QString folio = sale[0][0].toString();
        // Points the app's position source at a recorded NMEA file, so the stored latitude and
        // longitude are known in advance. It is unset right after play so later tests run without
        // it.
        qputenv("KORVEL_NMEA_FILE", QByteArray(KORVEL_NMEA_FIXTURE));
        // Quotes, a backslash and accented letters check that the notes pass through the script,
        // the stored row and the posted JSON unchanged.
        const QString notes = QStringLiteral("Recibió \"Juan\" \\ en la puerta");
        ScriptRun run;
        // The link is typed whole, and LabelFolioEnt shows that the app took the folio from its ID
        // parameter. The draw signs the Firma pad before registering.
        const ScriptResult r =
            run.play(loginSteps(QStringLiteral("chofer"), QStringLiteral("ruta123"))
                         + QStringLiteral("tap EntregaLayout\nwait TabEntrega\n"
                                          "type FolioOpera https://korvel.mx/entrega?ID=%1\ntap BuscarOperaBtn\ndump\n"
                                          "tap RE1\ntype REN %2\ndraw Firma 20,60 80,30 140,90 200,40 260,100 320,50\n"
                                          "shot %3/TabEntrega.png\ntap RegistrarEntregaBtn\ndump\nsleep 2000\n")
                               .arg(folio, notes, run.documents()),
                     sandbox.hostAndPort());
        qunsetenv("KORVEL_NMEA_FILE");
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        QCOMPARE(r.dumps.size(), 2);
        QCOMPARE(ScriptResult::text(r.dumps[0], QStringLiteral("LabelFolioEnt")), folio);
        QCOMPARE(ScriptResult::text(r.dumps[0], QStringLiteral("LabelEnt1")), sale[0][1].toString());
        // No message box may show after the search; on failure the whole dump is printed.
        QVERIFY2(ScriptResult::message(r.dumps[0]).isEmpty(), qPrintable(ScriptResult::whole(r.dumps[0])));
        QCOMPARE(ScriptResult::message(r.dumps[1]).value(QStringLiteral("text")).toString(),
                 QStringLiteral("Registrado Satisfactoriamente"));
        QCOMPARE(ScriptResult::message(r.dumps[1]).value(QStringLiteral("title")).toString(),
                 QStringLiteral("Entregado"));
        QVERIFY(ScriptResult::names(r.dumps[1]).contains(QStringLiteral("LayoutBFolio")));

        const QList<QVariantList> delivery = store.rows(
            QStringLiteral("SELECT Estatus, Notas, Firma, Latitud, Longitud FROM entregas WHERE FolioVenta = ?"),
            {folio});
        // Exactly one delivery row for the sale, with Estatus 3, the notes as typed, a signature
        // whose bytes begin like a JPEG, and the replayed position.
        QCOMPARE(delivery.size(), 1);
        QCOMPARE(delivery[0][0].toInt(), 3);
        QCOMPARE(delivery[0][1].toString(), notes);
        QVERIFY(delivery[0][2].toByteArray().startsWith("\xFF\xD8"));
        // The coordinates are doubles, so they are compared within 1e-6 rather than for equality.
        QVERIFY(qAbs(delivery[0][3].toDouble() - 21.12345) < 1e-6);
        QVERIFY(qAbs(delivery[0][4].toDouble() + 101.6789) < 1e-6);
        // The signature is also kept as exactly one file in the documents folder, with a name
        // matching, for example, firma012.jpg.
        QCOMPARE(QDir(run.documents()).entryList({QStringLiteral("firma[0-8][0-8][0-8].jpg")}).size(), 1);

        // The company's endpoint got the record, every text intact.
        const QList<QVariantList> posts =
            store.rows(QStringLiteral("SELECT Cuerpo FROM entregas_post WHERE NuPedido = ?"), {folio});
        QCOMPARE(posts.size(), 1);
        // The stored body is JSON, and its Productos field is itself a JSON string, parsed a
        // second time. It must hold one entry per line of the sale in ventas_mov.
        const QJsonObject record = QJsonDocument::fromJson(posts[0][0].toString().toUtf8()).object();
        QCOMPARE(record.value(QStringLiteral("NuPedido")).toString(), folio);
        QCOMPARE(record.value(QStringLiteral("NotasEntrega")).toString(), notes);
        QCOMPARE(record.value(QStringLiteral("UsuarioEntrego")).toString(), QStringLiteral("chofer"));
        QCOMPARE(record.value(QStringLiteral("Cliente")).toString(), sale[0][1].toString());
        const QJsonArray products =
            QJsonDocument::fromJson(record.value(QStringLiteral("Productos")).toString().toUtf8()).array();
        QCOMPARE(products.size(),
                 store.value(QStringLiteral("SELECT COUNT(*) FROM ventas_mov WHERE FolioVenta = ?"), {folio}).toInt());
    }

    void deliveryFolioFromAScannedQrLink()
    {
        SandboxProcess sandbox;
        QVERIFY(sandbox.running());
        SandboxDatabase store(sandbox.databaseFile());
        // The same sale query as the delivery test above; an empty folio means there is no sale to
        // deliver.
        const QString folio =
            store
                .value(QStringLiteral(
                    "SELECT FolioVenta FROM ventas WHERE NuEmpresa = 0 AND Origen = 'ADM' AND Cancelada = 0"
                    " AND EstatusEntrega = 1 ORDER BY FolioVenta LIMIT 1"))
                .toString();
        QVERIFY(!folio.isEmpty());
        // The link printed on the invoice, ending in its folio.
        QTemporaryDir pictures;
        const QString picture = pictures.filePath(QStringLiteral("link.png"));
        // Runs the external qrencode tool to write the link as a PNG with 6-pixel modules. The
        // test fails unless it finishes with exit code 0 within 10 seconds.
        QProcess qrencode;
        qrencode.start(QStringLiteral("qrencode"),
                       {QStringLiteral("-s"), QStringLiteral("6"), QStringLiteral("-o"), picture,
                        QStringLiteral("https://korvel.mx/entrega?ID=%1").arg(folio)});
        QVERIFY(qrencode.waitForFinished(10000) && qrencode.exitCode() == 0);
        ScriptRun run;
        // The scan command feeds the picture to the barcode screen. Reaching LabelFolioEnt means
        // the decoded link led to the sale.
        const ScriptResult r =
            run.play(loginSteps(QStringLiteral("chofer"), QStringLiteral("ruta123"))
                         + QStringLiteral("tap EntregaLayout\nwait TabEntrega\ntap ScanEntregaBtn\nwait LayoutBarCode\n"
                                          "scan %1\nwait LabelFolioEnt\ndump\n")
                               .arg(picture),
                     sandbox.hostAndPort());
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        QCOMPARE(r.dumps.size(), 1);
        QCOMPARE(ScriptResult::text(r.dumps[0], QStringLiteral("LabelFolioEnt")), folio);
        QVERIFY2(ScriptResult::message(r.dumps[0]).isEmpty(), qPrintable(ScriptResult::whole(r.dumps[0])));
        // The scanner layout must have closed once the folio was read.
        QVERIFY(!ScriptResult::names(r.dumps[0]).contains(QStringLiteral("LayoutBarCode")));
    }

    void saleReviewedLineByLine()
    {
        SandboxProcess sandbox;
        QVERIFY(sandbox.running());
        SandboxDatabase store(sandbox.databaseFile());
        // A sale of company 0 from 'ADM', not cancelled, with between three and six lines in
        // ventas_mov.
        const QString folio =
            store
                .value(QStringLiteral(
                    "SELECT v.FolioVenta FROM ventas v WHERE v.NuEmpresa = 0 AND v.Origen = 'ADM' AND v.Cancelada = 0"
                    " AND (SELECT COUNT(*) FROM ventas_mov m WHERE m.FolioVenta = v.FolioVenta) BETWEEN 3 AND 6"
                    " ORDER BY v.FolioVenta LIMIT 1"))
                .toString();
        QVERIFY(!folio.isEmpty());
        const QList<QVariantList> lines = store.rows(
            QStringLiteral("SELECT ID, Descripcion FROM ventas_mov WHERE FolioVenta = ? ORDER BY NuVenta_Mov"),
            {folio});
        ScriptRun run;
        QString checks;
        for (qsizetype i = 0; i < lines.size(); ++i) // typed in lower case: the check ignores case
            checks += QStringLiteral("type FolioRev %1\nkey Enter\ndump\ntap MsgImg1\n")
                          .arg(lines[i][0].toString().toLower());
        // The first ID once more, after every line has been found; the expected answer names it in
        // upper case.
        checks += QStringLiteral("type FolioRev %1\nkey Enter\ndump\n").arg(lines[0][0].toString());
        // Dumps are the sale loaded from its link, one per checked line, and the final lookup.
        // With four lines that is 4 + 2 = 6 dumps.
        const ScriptResult r = run.play(loginSteps(QStringLiteral("gerente"), QStringLiteral("gerente123"))
                                            + QStringLiteral("tap RevisionLayout\nwait TabRevisa\n"
                                                             "type FolioCta https://korvel.mx/cuenta?ID=%1\nkey Enter\n"
                                                             "dump\n%2shot %3/TabRevisa.png\n")
                                                  .arg(folio, checks, run.documents()),
                                        sandbox.hostAndPort());
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        QCOMPARE(r.dumps.size(), int(lines.size()) + 2);
        QCOMPARE(ScriptResult::rows(r.dumps[0], QStringLiteral("ListRev")).size(), lines.size());
        // LabelRes begins with the line count, for example "4 ren   -   ".
        QVERIFY(ScriptResult::text(r.dumps[0], QStringLiteral("LabelRes"))
                    .startsWith(QString::number(lines.size()) + QStringLiteral(" ren   -   ")));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QJsonObject box = ScriptResult::message(r.dumps[i + 1]);
            // Each line's message names its description, in NuVenta_Mov order.
            QCOMPARE(box.value(QStringLiteral("title")).toString(), QStringLiteral("Encontrado"));
            QCOMPARE(box.value(QStringLiteral("text")).toString(),
                     QStringLiteral("El Producto ") + lines[i][1].toString() + QStringLiteral(", ha sido Encontrado"));
        }
        // Every line checked: the first code once more finds none left.
        QCOMPARE(ScriptResult::message(r.dumps.last()).value(QStringLiteral("text")).toString(),
                 QStringLiteral("El Producto ") + lines[0][0].toString().toUpper()
                     + QStringLiteral(" NO fue encontrado"));
    }

    void pendingPricesApprovedAndDenied()
    {
        SandboxProcess sandbox;
        QVERIFY(sandbox.running());
        SandboxDatabase store(sandbox.databaseFile());
        // Lines of company 0's carts with REQ_AUTH 'R'. The query is run again after the script to
        // count what is still pending.
        const QString pendingSql =
            QStringLiteral("SELECT m.NuCarro, m.NuCarro_Mov FROM carros_mov m JOIN carros c ON c.NuCarro = m.NuCarro"
                           " WHERE c.NuEmpresa = 0 AND m.REQ_AUTH = 'R'");
        const QList<QVariantList> pending = store.rows(pendingSql);
        QVERIFY(pending.size() >= 2);
        ScriptRun run;
        // Approves the first row with AutorizaBtn_0 and its confirmation, then drags across the
        // new first row from right to left and taps "Denegar".
        const ScriptResult r = run.play(
            loginSteps(QStringLiteral("gerente"), QStringLiteral("gerente123"))
                + QStringLiteral("tap AutorizaLayout\nwait TabAuth\ndump\ntap AutorizaBtn_0\ntap AutorizarSiBtn\ndump\n"
                                 "draw ListAuth_0 300,45 260,45 200,45 120,45 40,45\nsleep 400\ntap \"Denegar\"\ndump\n"
                                 "shot %1/TabAuth.png\n")
                      .arg(run.documents()),
            sandbox.hostAndPort());
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        QCOMPARE(r.dumps.size(), 3);
        // Each decision removes one row: with 5 pending, the list goes 5, 4, 3.
        const int shown = int(ScriptResult::rows(r.dumps[0], QStringLiteral("ListAuth")).size());
        QCOMPARE(shown, int(pending.size()));
        QCOMPARE(ScriptResult::rows(r.dumps[1], QStringLiteral("ListAuth")).size(), shown - 1);
        QCOMPARE(ScriptResult::rows(r.dumps[2], QStringLiteral("ListAuth")).size(), shown - 2);
        // No message box may remain after the denial.
        QVERIFY(ScriptResult::message(r.dumps[2]).isEmpty());

        // Reads the new flag of every originally pending line, binding its NuCarro and
        // NuCarro_Mov. Exactly one must be 'A' and one 'D'.
        QStringList decided;
        for (const QVariantList& p : pending)
            decided << store
                           .value(
                               QStringLiteral("SELECT REQ_AUTH FROM carros_mov WHERE NuCarro = ? AND NuCarro_Mov = ?"),
                               p)
                           .toString();
        QCOMPARE(decided.count(QStringLiteral("A")), 1);
        QCOMPARE(decided.count(QStringLiteral("D")), 1);
        QCOMPARE(store.rows(pendingSql).size(), pending.size() - 2);
    }
};

QTEST_GUILESS_MAIN(FieldOpsTest)
#include "tst_fieldops.moc"

// korvel-cli ticket over case files: the bytes it writes are the golden
// bytes of the case, the preview is a PNG of the paper, and refusals and
// wrong usage have their exit codes.

#include "GoldenBytes.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TstCliTicket : public QObject {
    Q_OBJECT

private slots:
    void writesTheLayout_data();
    void writesTheLayout();
    void bytesToStandardOutput();
    void refusals_data();
    void refusals();
};

namespace {

// exitCode stays -1 when the run times out or crashes, so such a run fails any exit-code
// comparison.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the built tool with ticket as the first argument and waits up to 60 seconds. On timeout,
// output is not collected.
Run cli(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(KORVEL_CLI_PATH), QStringList{QStringLiteral("ticket")} + arguments);
    Run run;
    if (!process.waitForFinished(60000))
        return run;
    // A crash yields -1 instead of an exit code that means nothing.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QString casePath(const QString& name)
{
    return QStringLiteral(KORVEL_TEST_DATA "/cases/") + name + QStringLiteral(".json");
}

} // namespace

void TstCliTicket::writesTheLayout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("paper");
    QTest::addColumn<int>("width");

    // width is the expected preview width in pixels: 640 for 80 mm and 464 for 58 mm, both 8
    // pixels per millimetre. 0 marks the label command sets, where no preview is asked for.
    QTest::newRow("order ticket 80 mm") << "order_escpos"
                                        << "80" << 640;
    QTest::newRow("payment receipt 80 mm") << "receipt_escpos"
                                           << "80" << 640;
    QTest::newRow("fiscal document 80 mm") << "cfdi_invoice_escpos"
                                           << "80" << 640;
    QTest::newRow("ticket test 58 mm") << "ticket_test_55mm_escpos"
                                       << "58" << 464;
    QTest::newRow("SLCS label, no preview") << "label_unit3_slcs"
                                            << "" << 0;
    QTest::newRow("CPCL order, no preview") << "order_step1_cpcl"
                                            << "" << 0;
}

void TstCliTicket::writesTheLayout()
{
    QFETCH(QString, name);
    QFETCH(QString, paper);
    QFETCH(int, width);
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("job.bin"));
    const QString png = dir.filePath(QStringLiteral("job.png"));
    QStringList args{QStringLiteral("--input"), casePath(name), QStringLiteral("--out"), out};
    // Preview options go only with ESC/POS rows; the other rows then check that no PNG was made.
    if (width > 0)
        args << QStringLiteral("--png") << png << QStringLiteral("--paper") << paper;
    const Run run = cli(args);
    QVERIFY2(run.exitCode == 0, run.err.constData());
    // With --out given, nothing may reach standard output.
    QVERIFY(run.out.isEmpty());
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(golden::matches(name, file.readAll()));
    if (width == 0) {
        QVERIFY(!QFile::exists(png));
        return;
    }
    const QImage image(png);
    QVERIFY(!image.isNull());
    QCOMPARE(image.width(), width);
    // Only a lower bound on height, since the paper's length follows the ticket's content.
    QVERIFY(image.height() > 400);
}

void TstCliTicket::bytesToStandardOutput()
{
    // Without --out, the job bytes arrive on standard output and must still match the golden file.
    const Run run = cli({QStringLiteral("--input"), casePath(QStringLiteral("label_test_slcs"))});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(golden::matches(QStringLiteral("label_test_slcs"), run.out));
}

void TstCliTicket::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    // Per these rows, exit code 1 refuses the content and 2 rejects the usage; the message is
    // matched as a substring of standard error.
    QTest::newRow("order without lines") << QStringList{"--input", casePath("order_without_lines"), "--out", "OUT"} << 1
                                         << "Seleccione un Pedido";
    QTest::newRow("document without date")
        << QStringList{"--input", casePath("cfdi_without_date"), "--out", "OUT"} << 1 << "nothing to print";
    QTest::newRow("preview of a CPCL job")
        << QStringList{"--input", casePath("order_step1_cpcl"), "--out", "OUT", "--png", "OUT.png"} << 2 << "ESC/POS";
    QTest::newRow("no input") << QStringList{"--out", "OUT"} << 2 << "--input is required";
    QTest::newRow("missing file") << QStringList{"--input", "/nonexistent/case.json"} << 2 << "cannot read";
    QTest::newRow("unknown option") << QStringList{"--input", casePath("order_escpos"), "--pdf", "x"} << 2
                                    << "unknown option --pdf";
    QTest::newRow("bad paper") << QStringList{"--input", casePath("order_escpos"), "--paper", "110"} << 2 << "58 or 80";
}

void TstCliTicket::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // Arguments starting with OUT are moved into the temporary directory, so the last check can
    // prove that no file was created there.
    for (QString& a : arguments) {
        if (a.startsWith(QStringLiteral("OUT")))
            a = dir.filePath(a);
    }
    const Run run = cli(arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message.toUtf8()), run.err.constData());
    QVERIFY(run.out.isEmpty());
    // Nothing is written when nothing prints.
    QVERIFY(QDir(dir.path()).isEmpty());
}

QTEST_GUILESS_MAIN(TstCliTicket)
#include "tst_cli_ticket.moc"

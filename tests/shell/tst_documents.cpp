// Fetched documents: names made from server data never leave the documents
// folder, and an answer that is empty or not a PDF writes no file.

#include "platform/desktop/DesktopActions.h"
#include "shell/Documents.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace korvel;

// Checks the name cleaning on its own, then a save through Documents, where the cleaned name
// decides which file is written in a temporary folder.
class DocumentsTest : public QObject {
    Q_OBJECT

private slots:
    // The expected names show the rules: each slash, backslash, colon or control character becomes
    // one underscore, a run of two dots becomes one underscore, a single dot before an extension
    // stays, and accented letters stay. For example ../../etc/passwd gives four underscores, one
    // for each .. and one for each slash, then etc_passwd.
    void safeFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("safe");
        QTest::newRow("plain") << "Factura_A_1200.pdf"
                               << "Factura_A_1200.pdf";
        QTest::newRow("separator in the series") << "Factura_A/B_12.pdf"
                                                 << "Factura_A_B_12.pdf";
        QTest::newRow("backslash") << "Factura_..\\..\\x.pdf"
                                   << "Factura_____x.pdf";
        QTest::newRow("climbing out") << "../../etc/passwd"
                                      << "____etc_passwd";
        QTest::newRow("drive letter") << "C:\\Windows\\x.pdf"
                                      << "C__Windows_x.pdf";
        QTest::newRow("control characters") << QString::fromUtf8("Pedido_\n1\t2\x01.pdf") << "Pedido__1_2_.pdf";
        QTest::newRow("only dots") << ".."
                                   << "_";
        // An empty name falls back to a fixed name, so the result is never an empty file name.
        QTest::newRow("empty") << ""
                               << "documento";
        QTest::newRow("accents stay") << "Cotización_5.pdf"
                                      << "Cotización_5.pdf";
        // A 300-character name is cut to its first 120 characters.
        QTest::newRow("too long") << QString(300, u'x') << QString(120, u'x');
    }

    void safeFileName()
    {
        QFETCH(QString, name);
        QFETCH(QString, safe);
        QCOMPARE(korvel::safeFileName(name), safe);
    }

    void onlyPdfAnswersAreWritten_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QTest::newRow("pdf") << QByteArray("%PDF-1.4\n%...\n%%EOF\n") << "";
        QTest::newRow("empty") << QByteArray() << "El documento recibido está vacío";
        QTest::newRow("html error page") << QByteArray("<html>Error 500</html>")
                                         << "El documento recibido no es un PDF";
    }

    void onlyPdfAnswersAreWritten()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        // A fresh temporary folder holds only what this save writes, so listing its files shows
        // whether anything was written at all.
        QTemporaryDir dir;
        DesktopActions actions;
        Documents documents(dir.path(), actions);
        QString why;
        // The requested name carries ../, so a successful save also proves the stored name is
        // cleaned: Factura_, then _ for .., then _ for /, then A_1.pdf.
        const QString path = documents.savePdf(QStringLiteral("Factura_../A_1.pdf"), bytes, &why);
        QCOMPARE(why, error);
        // A path comes back only when no reason was given, and an empty path always comes with a
        // reason.
        QCOMPARE(path.isEmpty(), !error.isEmpty());
        const QStringList files = QDir(dir.path()).entryList(QDir::Files);
        if (error.isEmpty()) {
            QCOMPARE(files, QStringList{"Factura___A_1.pdf"});
            QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
        } else {
            QVERIFY(files.isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(DocumentsTest)
#include "tst_documents.moc"

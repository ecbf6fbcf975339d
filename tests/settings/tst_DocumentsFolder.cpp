/*
 * Tests the folder that holds the program's files: it is created with any missing parents only
 * when a path inside it is first asked for, it refuses any name that could point outside it, and
 * resolveRoot picks the root from an option, an environment variable or the standard Documents
 * location. Every test works under one temporary directory, m_dir, using its own sub path or a
 * bare name. Failures are thrown as DocumentsError, and the tests check its text to tell a bad
 * name from a folder that could not be made.
 */
#include "shell/settings/DocumentsFolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using korvel::DocumentsError;
using korvel::DocumentsFolder;

class TestDocumentsFolder : public QObject {
    Q_OBJECT

private slots:
    void createsMissingParents();
    void unusableRoot_data();
    void unusableRoot();
    void refusesNamesOutsideTheFolder_data();
    void refusesNamesOutsideTheFolder();
    void acceptsBareNames_data();
    void acceptsBareNames();
    void resolveRoot_data();
    void resolveRoot();

private:
    // Lives as long as the test object, so all test functions share it; they keep apart by using
    // distinct sub paths such as "a/b/c", "refused" and "archivo".
    QTemporaryDir m_dir;
};

void TestDocumentsFolder::createsMissingParents()
{
    const QString root = m_dir.filePath(QStringLiteral("a/b/c"));
    // The trailing slash on the root must not double the separator: the expected path is root +
    // "/ZFKorvel.ini".
    const DocumentsFolder folder(root + QStringLiteral("/"));
    QCOMPARE(folder.filePath(DocumentsFolder::SettingsFile), root + QStringLiteral("/ZFKorvel.ini"));
    // The folder exists only after the path request above, so asking for a path is what creates
    // a/b/c.
    QVERIFY(QFileInfo(root).isDir());
    // Files handed to other programs go to the same folder.
    QCOMPARE(folder.sharedFilePath(QStringLiteral("Factura_1.pdf")), root + QStringLiteral("/Factura_1.pdf"));
}

void TestDocumentsFolder::unusableRoot_data()
{
    QTest::addColumn<QString>("root");
    // Paths that cannot become folders even for a privileged user.
    QTest::newRow("root is a file") << QStringLiteral("archivo");
    QTest::newRow("parent is a file") << QStringLiteral("archivo/sub/dir");
    // An empty root fails at the same point and with the same text as a root that cannot be made
    // into a folder.
    QTest::newRow("empty root") << QString();
}

void TestDocumentsFolder::unusableRoot()
{
    QFETCH(QString, root);
    // Rebuilt for each row, so "archivo" is a regular file and "archivo/sub/dir" lies below one.
    QFile file(m_dir.filePath(QStringLiteral("archivo")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // An empty root is passed as is, because m_dir.filePath("") would give the temporary directory
    // itself, which is usable.
    const DocumentsFolder folder(root.isEmpty() ? root : m_dir.filePath(root));
    try {
        // The error comes from filePath and not from the constructor, because the folder is
        // created only when a path is first asked for.
        folder.filePath(DocumentsFolder::OrderMarkerFile);
        QFAIL("no error");
    } catch (const DocumentsError& e) {
        QCOMPARE(e.text(), QStringLiteral("Unable to create directory"));
    }
}

void TestDocumentsFolder::refusesNamesOutsideTheFolder_data()
{
    // Rows cover each way a name could leave the folder or break a line: empty, "." and "..",
    // either slash, a drive prefix and a control character.
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << QString();
    QTest::newRow("dot") << QStringLiteral(".");
    QTest::newRow("dot dot") << QStringLiteral("..");
    QTest::newRow("parent path") << QStringLiteral("../ZFKorvel.ini");
    QTest::newRow("sub folder") << QStringLiteral("sub/x.ini");
    QTest::newRow("absolute") << QStringLiteral("/etc/passwd");
    QTest::newRow("backslash") << QStringLiteral("..\\x.ini");
    QTest::newRow("drive") << QStringLiteral("C:x.ini");
    QTest::newRow("line break") << QStringLiteral("a\nb");
}

void TestDocumentsFolder::refusesNamesOutsideTheFolder()
{
    QFETCH(QString, name);
    const QString root = m_dir.filePath(QStringLiteral("refused"));
    const DocumentsFolder folder(root);
    try {
        folder.filePath(name);
        QFAIL("name accepted");
    } catch (const DocumentsError& e) {
        // The refusal must come from the name check and not from creating the folder, and its text
        // must quote the refused name.
        QVERIFY(e.text() != QStringLiteral("Unable to create directory"));
        QVERIFY(e.text().contains(name));
    }
    // Names are checked before the folder is created, so a refused name leaves no folder behind.
    QVERIFY(!QFileInfo::exists(root));
}

void TestDocumentsFolder::acceptsBareNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("draft lines") << QString(DocumentsFolder::OrderLinesFile);
    QTest::newRow("pdf") << QStringLiteral("EstadoCuenta_123.pdf");
    // Only the exact names "." and ".." are refused; leading dots in a longer name are accepted.
    QTest::newRow("leading dots") << QStringLiteral("..oculto");
    QTest::newRow("accents") << QStringLiteral("Cotización_ñ.pdf");
}

void TestDocumentsFolder::acceptsBareNames()
{
    QFETCH(QString, name);
    const DocumentsFolder folder(m_dir.path());
    // An accepted name is joined to the root with one '/' and kept unchanged, accents included.
    QCOMPARE(folder.filePath(name), m_dir.path() + u'/' + name);
}

void TestDocumentsFolder::resolveRoot_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("environment"); // null: unset
    QTest::addColumn<QString>("expected");
    // Cleaned with cleanPath so it matches the cleaned form that resolveRoot returns.
    const QString standard = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // Rows trace the order of choice: a non-empty option wins, then a non-empty environment
    // variable with its trailing slash removed, then the standard Documents location; an empty
    // variable counts as unset, and a relative option is made absolute against the current
    // directory.
    QTest::newRow("option wins") << "/tmp/opcion"
                                 << "/tmp/entorno"
                                 << "/tmp/opcion";
    QTest::newRow("environment without option") << ""
                                                << "/tmp/entorno/"
                                                << "/tmp/entorno";
    QTest::newRow("empty environment") << ""
                                       << "" << standard;
    QTest::newRow("neither") << "" << QString() << standard;
    QTest::newRow("relative option made absolute")
        << "rel/docs" << QString() << QDir::current().absoluteFilePath(QStringLiteral("rel/docs"));
}

void TestDocumentsFolder::resolveRoot()
{
    QFETCH(QString, option);
    QFETCH(QString, environment);
    QFETCH(QString, expected);
    // A null column unsets the variable, which is a different case from the empty string the
    // "empty environment" row sets.
    if (environment.isNull())
        qunsetenv(DocumentsFolder::EnvironmentVariable);
    else
        qputenv(DocumentsFolder::EnvironmentVariable, environment.toUtf8());
    QCOMPARE(DocumentsFolder::resolveRoot(option), expected);
    // Unset again so the value does not carry into the next row.
    qunsetenv(DocumentsFolder::EnvironmentVariable);
}

QTEST_GUILESS_MAIN(TestDocumentsFolder)
#include "tst_DocumentsFolder.moc"

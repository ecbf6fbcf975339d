// The documents folder and what is written into it are its owner's alone:
// the folder created 0700 and tightened at start when found open, every file
// written 0600 (also when it replaces one that was open to others), and files
// named by the server kept inside the folder. The test process keeps the
// usual umask (022), so the rights come from the writers themselves.

#include "platform/fake/FakeActions.h"
#include "shell/Documents.h"
#include "shell/settings/DocumentsFolder.h"
#include "shell/settings/IniFile.h"
#include "util/ByteFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace korvel;

namespace {

constexpr QFileDevice::Permissions kOthers =
    QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
constexpr QFileDevice::Permissions kOwnerFile = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFileDevice::Permissions kOpenFile = kOwnerFile | QFile::ReadGroup | QFile::ReadOther;
constexpr QFileDevice::Permissions kOpenFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
    | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

bool isPrivate(const QString& path)
{
    const QFileInfo f(path);
    return f.exists() && !(f.permissions() & kOthers) && f.permissions().testFlag(QFile::ReadOwner);
}

void putOpenFile(const QString& path, const QByteArray& bytes = "x")
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    QVERIFY(QFile::setPermissions(path, kOpenFile));
}

} // namespace

class PrivateFilesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ::umask(022); // as a desktop session has it
    }

    void iniWritesAreOwnersOnly_data()
    {
        QTest::addColumn<bool>("existedOpen");
        QTest::newRow("new file") << false;
        QTest::newRow("replacing a file open to others") << true;
    }

    void iniWritesAreOwnersOnly()
    {
        QFETCH(bool, existedOpen);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ZFKorvel.ini"));
        if (existedOpen)
            putOpenFile(path, "[AppMovil]\r\nUser=ana\r\n");
        IniFile ini(path);
        ini.writeString(QStringLiteral("AppMovil"), QStringLiteral("WSDL"), QStringLiteral("http://x"));
        QVERIFY(isPrivate(path));
        if (existedOpen) {
            QVERIFY(QFile::setPermissions(path, kOpenFile));
            QVERIFY(ini.removeValue(QStringLiteral("AppMovil"), QStringLiteral("User")));
            QVERIFY(isPrivate(path));
        }
    }

    void byteFilesAreOwnersOnly()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Pedido.dat"));
        QVERIFY(writeBytes(path, "new"));
        QVERIFY(isPrivate(path));
        QVERIFY(QFile::setPermissions(path, kOpenFile));
        QVERIFY(writeBytes(path, "again"));
        QVERIFY(isPrivate(path));
    }

    // Whatever name the server sends, the file lands in the folder, private.
    void serverNamedFilesStayInside_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("climbing out") << "../../fuera.pdf";
        QTest::newRow("absolute") << "/tmp/fuera.pdf";
        QTest::newRow("climbing out with backslashes") << "..\\..\\fuera.pdf";
        QTest::newRow("drive") << "C:\\fuera.pdf";
        QTest::newRow("dots only") << "..";
        QTest::newRow("inner climb") << "Factura_A/../../../fuera.pdf";
        QTest::newRow("control characters") << QStringLiteral("Pedido_\n../\x01.pdf");
        QTest::newRow("very long") << QString(5000, u'a') + QStringLiteral("/../x.pdf");
    }

    void serverNamedFilesStayInside()
    {
        QFETCH(QString, name);
        QTemporaryDir outer;
        const QString root = outer.filePath(QStringLiteral("a/b/documentos"));
        FakeActions actions;
        Documents documents(root, actions);
        QString why;
        const QString path = documents.saveFile(name, "%PDF-1.4\n", &why);
        QVERIFY2(!path.isEmpty(), qPrintable(why));
        QCOMPARE(QFileInfo(path).absolutePath(), QDir(root).absolutePath());
        QVERIFY(isPrivate(path));
        QVERIFY(isPrivate(root));
        // Nothing was written anywhere else.
        QCOMPARE(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1);
        QCOMPARE(QDir(outer.filePath(QStringLiteral("a/b"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("documentos")});
    }

    void folderCreatedOwnersOnly()
    {
        QTemporaryDir outer;
        const QString root = outer.filePath(QStringLiteral("nuevo/documentos"));
        DocumentsFolder(root).filePath(QStringLiteral("ZFKorvel.ini"));
        QVERIFY(isPrivate(root));
        // Only the folder itself: its parents are made as the system makes them.
        QVERIFY(QFileInfo(outer.filePath(QStringLiteral("nuevo"))).permissions() & QFile::ReadOther);
    }

    // At start, a folder and the program's own files found open to others are
    // tightened and noted; other files of the user are left alone.
    void openFolderTightenedAtStart()
    {
        QTemporaryDir outer;
        const QString root = outer.filePath(QStringLiteral("documentos"));
        QVERIFY(QDir().mkdir(root));
        QVERIFY(QFile::setPermissions(root, kOpenFolder));
        putOpenFile(root + QStringLiteral("/ZFKorvel.ini"));
        putOpenFile(root + QStringLiteral("/ZFKorvelPed.ini"));
        putOpenFile(root + QStringLiteral("/Notas.txt"));
        const QStringList notes = DocumentsFolder(root).makePrivate();
        QCOMPARE(notes.size(), 3);
        QVERIFY2(notes[0].contains(QStringLiteral("0755")) && notes[0].contains(QStringLiteral("0700")),
                 qPrintable(notes[0]));
        QVERIFY(isPrivate(root));
        QVERIFY(isPrivate(root + QStringLiteral("/ZFKorvel.ini")));
        QVERIFY(isPrivate(root + QStringLiteral("/ZFKorvelPed.ini")));
        QCOMPARE(QFileInfo(root + QStringLiteral("/Notas.txt")).permissions() & kOthers,
                 QFile::ReadGroup | QFile::ReadOther);
        QCOMPARE(DocumentsFolder(root).makePrivate(), QStringList()); // nothing left to do
        QCOMPARE(DocumentsFolder(outer.filePath(QStringLiteral("no-existe"))).makePrivate(), QStringList());
    }
};

QTEST_GUILESS_MAIN(PrivateFilesTest)
#include "tst_PrivateFiles.moc"

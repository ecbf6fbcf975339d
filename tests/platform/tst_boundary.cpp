// Platform code stays in platform/: no other folder names an operating system
// (Q_OS_*) or includes a device module (Bluetooth, camera, positioning, D-Bus,
// the desktop's launcher) or a platform implementation; features see the
// service interfaces only. Tests may use the implementations and the fakes.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

const QString kRoot = QStringLiteral(KORVEL_SOURCE_DIR);

struct Finding {
    QString file;
    int line;
    QString text;
};

// Every C++ source and header, QML file and CMake list outside build trees,
// hidden folders and `skip` (relative folders).
QStringList sources(const QStringList& skip)
{
    QStringList files;
    QDirIterator it(kRoot, {"*.cpp", "*.h", "*.qml", "CMakeLists.txt", "*.cmake"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(kRoot.size() + 1);
        const QString top = relative.section(u'/', 0, 0);
        if (top.startsWith(u'.') || top.startsWith(QStringLiteral("build")))
            continue;
        bool skipped = false;
        for (const QString& folder : skip)
            skipped |= relative.startsWith(folder + u'/');
        if (!skipped)
            files << relative;
    }
    return files;
}

QList<Finding> grep(const QStringList& files, const QRegularExpression& pattern)
{
    QList<Finding> found;
    for (const QString& relative : files) {
        QFile file(kRoot + u'/' + relative);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        int number = 0;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            ++number;
            if (pattern.match(line).hasMatch())
                found.append({relative, number, line});
        }
    }
    return found;
}

QByteArray report(const QList<Finding>& found)
{
    QString text;
    for (const Finding& f : found)
        text += QStringLiteral("\n  %1:%2: %3").arg(f.file).arg(f.line).arg(f.text);
    return text.toUtf8();
}

} // namespace

class TstBoundary : public QObject {
    Q_OBJECT

private slots:
    void treeIsThere();
    void operatingSystemsOnlyInPlatform();
    void deviceModulesOnlyInPlatform();
    void implementationsOnlyInPlatformAndTests();
};

// The checks below would pass on an empty folder.
void TstBoundary::treeIsThere()
{
    const QStringList all = sources({});
    QVERIFY(all.contains(QStringLiteral("platform/PrinterLink.h")));
    QVERIFY(all.contains(QStringLiteral("app/main.cpp")));
    QVERIFY(all.size() > 200);
    // The pattern finds what it is meant to find.
    QVERIFY(!grep({QStringLiteral("platform/system/DurableFile.cpp")}, QRegularExpression(QStringLiteral("Q_OS_")))
                 .isEmpty());
}

void TstBoundary::operatingSystemsOnlyInPlatform()
{
    const QList<Finding> found = grep(sources({QStringLiteral("platform"), QStringLiteral("tests/platform")}),
                                      QRegularExpression(QStringLiteral("\\bQ_OS_[A-Z0-9_]+")));
    QVERIFY2(found.isEmpty(), report(found).constData());
}

void TstBoundary::deviceModulesOnlyInPlatform()
{
    static const QRegularExpression deviceHeader(
        QStringLiteral("^#\\s*include\\s*<(Qt(Bluetooth|Positioning|DBus)/|QBluetooth|QLowEnergy|QCamera|"
                       "QMediaDevices|QMediaCaptureSession|QGeo|QNmea|QDBus|QDesktopServices)"));
    const QList<Finding> found = grep(sources({QStringLiteral("platform"), QStringLiteral("tests")}), deviceHeader);
    QVERIFY2(found.isEmpty(), report(found).constData());
    static const QRegularExpression deviceModule(QStringLiteral("Qt6::(Bluetooth|Positioning|DBus)\\b"));
    QList<Finding> linked = grep(sources({QStringLiteral("platform")}), deviceModule);
    // The top list finds the modules for every folder.
    linked.removeIf([](const Finding& f) { return f.file == u"CMakeLists.txt"; });
    QVERIFY2(linked.isEmpty(), report(linked).constData());
}

void TstBoundary::implementationsOnlyInPlatformAndTests()
{
    static const QRegularExpression implementation(QStringLiteral("^#\\s*include\\s*\"platform/(desktop|fake)/"));
    const QList<Finding> found = grep(sources({QStringLiteral("platform"), QStringLiteral("tests")}), implementation);
    QVERIFY2(found.isEmpty(), report(found).constData());
}

QTEST_GUILESS_MAIN(TstBoundary)
#include "tst_boundary.moc"

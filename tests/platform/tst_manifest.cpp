// The Android manifest asks for exactly what the platform services list in
// code, nothing is left for the packaging tool to add, and documents are
// shared through a file provider limited to the documents folder.

#include "platform/AndroidPermission.h"
#include "platform/CameraFrames.h"
#include "platform/PairedDevices.h"
#include "platform/PlatformActions.h"
#include "platform/PositionSensor.h"
#include "platform/PrinterLink.h"

#include <QFile>
#include <QTest>
#include <QXmlStreamReader>

using namespace korvel;

// Registers AndroidPermission with Qt's meta-type system so that QList<AndroidPermission> can be a
// QTest data column in everyServiceIsDeclared_data() and be read back with QFETCH.
Q_DECLARE_METATYPE(korvel::AndroidPermission)

namespace {

// Namespace URI of the android: attributes. The attribute lookups below match by this URI, so they
// work whatever prefix the manifest binds to it.
const QString kAndroid = QStringLiteral("http://schemas.android.com/apk/res/android");

// Builds the comparison key for one permission: its name plus any non-default settings. A
// permission named P with maxSdkVersion 30 and the flag set gives "P maxSdkVersion=30
// neverForLocation". Two entries that differ only in a setting therefore compare unequal. A
// maxSdkVersion of 0 means the attribute is absent, so it is left out of the key.
QString describe(const AndroidPermission& p)
{
    QString text = p.name;
    if (p.maxSdkVersion > 0)
        text += QStringLiteral(" maxSdkVersion=%1").arg(p.maxSdkVersion);
    if (p.neverForLocation)
        text += QStringLiteral(" neverForLocation");
    return text;
}

// Holds everything readManifest() gathers in one pass. error is empty only when the file opened
// and the XML parsed without error.
struct Manifest {
    QList<AndroidPermission> permissions;
    // Element names such as a uses-permission variant or a permission declaration. The test
    // requires this list to be empty, because the permission comparison does not look at these
    // elements.
    QStringList otherPermissionElements;
    struct Provider {
        // Attribute text as written in the file, so placeholders like ${applicationId} stay
        // unexpanded. pathsResource stays empty until a FILE_PROVIDER_PATHS meta-data element is
        // found inside the provider.
        QString name, authorities, exported, grants, pathsResource;
    };
    QList<Provider> providers;
    QString error;
};

// Streams through the manifest once. inProvider records whether the reader is between a provider's
// start and end tags, so only meta-data nested in a provider is attached to it.
Manifest readManifest(const QString& path)
{
    Manifest m;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m.error = QStringLiteral("cannot read ") + path;
        return m;
    }
    QXmlStreamReader xml(&file);
    bool inProvider = false;
    while (!xml.atEnd()) {
        xml.readNext();
        // Checked before the start-element filter below, because the continue would otherwise skip
        // every end element.
        if (xml.isEndElement() && xml.name() == u"provider")
            inProvider = false;
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        // Exact match first, so the startsWith branch below only catches longer names that begin
        // with uses-permission.
        if (xml.name() == u"uses-permission") {
            AndroidPermission p;
            p.name = a.value(kAndroid, QStringLiteral("name")).toString();
            // toInt() gives 0 for a missing attribute, and describe() then omits it.
            p.maxSdkVersion = a.value(kAndroid, QStringLiteral("maxSdkVersion")).toInt();
            // The flags attribute is a '|'-separated list. Splitting it means neverForLocation is
            // found even when other flags sit beside it, and a flag that merely contains that text
            // is not counted.
            p.neverForLocation = a.value(kAndroid, QStringLiteral("usesPermissionFlags"))
                                     .split(u'|')
                                     .contains(QStringLiteral("neverForLocation"));
            m.permissions << p;
        } else if (xml.name().startsWith(u"uses-permission") || xml.name() == u"permission") {
            m.otherPermissionElements << xml.name().toString();
        } else if (xml.name() == u"provider") {
            inProvider = true;
            m.providers.append({a.value(kAndroid, QStringLiteral("name")).toString(),
                                a.value(kAndroid, QStringLiteral("authorities")).toString(),
                                a.value(kAndroid, QStringLiteral("exported")).toString(),
                                a.value(kAndroid, QStringLiteral("grantUriPermissions")).toString(),
                                {}});
        } else if (inProvider && xml.name() == u"meta-data"
                   && a.value(kAndroid, QStringLiteral("name")) == u"android.support.FILE_PROVIDER_PATHS") {
            // last() always has an element here, because inProvider is only set right after an
            // append.
            m.providers.last().pathsResource = a.value(kAndroid, QStringLiteral("resource")).toString();
        }
    }
    // On a parse error the elements read so far are kept, and error is set as well.
    if (xml.hasError())
        m.error = xml.errorString();
    return m;
}

} // namespace

class TstManifest : public QObject {
    Q_OBJECT

private slots:
    void declaresExactlyWhatTheServicesList();
    void everyServiceIsDeclared_data();
    void everyServiceIsDeclared();
    void nothingLeftForThePackagingTool();
    void documentsSharedThroughAFileProvider();
};

// Compares the describe() keys in both directions. A manifest entry whose maxSdkVersion differs
// from the code's therefore shows up as both missing and extra.
void TstManifest::declaresExactlyWhatTheServicesList()
{
    const Manifest manifest = readManifest(QStringLiteral(KORVEL_ANDROID_DIR "/AndroidManifest.xml"));
    QVERIFY2(manifest.error.isEmpty(), qPrintable(manifest.error));
    QStringList declared;
    for (const AndroidPermission& p : manifest.permissions)
        declared << describe(p);
    QStringList listed;
    for (const AndroidPermission& p : allAndroidPermissions())
        listed << describe(p);
    declared.sort();
    // Catches a permission declared twice in the manifest, which the contains() checks below
    // cannot see.
    QCOMPARE(declared.size(), QSet<QString>(declared.cbegin(), declared.cend()).size()); // no entry twice
    QStringList missing, extra;
    for (const QString& p : listed)
        if (!declared.contains(p))
            missing << p;
    for (const QString& p : declared)
        if (!listed.contains(p))
            extra << p;
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not in the manifest: ") + missing.join(u", ")));
    QVERIFY2(extra.isEmpty(), qPrintable(QStringLiteral("no service needs: ") + extra.join(u", ")));
    // Only uses-permission elements take part in the comparison, so any other permission element
    // fails here.
    QVERIFY(manifest.otherPermissionElements.isEmpty());
}

void TstManifest::everyServiceIsDeclared_data()
{
    // needsSome states whether the service's list must be non-empty. Only the open, share, mail,
    // dial and map actions must list no permission at all.
    QTest::addColumn<QList<AndroidPermission>>("listed");
    QTest::addColumn<bool>("needsSome");
    QTest::newRow("network") << networkPermissions() << true;
    QTest::newRow("printer link") << PrinterLink::androidPermissions() << true;
    QTest::newRow("paired devices") << PairedDevices::androidPermissions() << true;
    QTest::newRow("camera frames") << CameraFrames::androidPermissions() << true;
    QTest::newRow("position") << PositionSensor::androidPermissions() << true;
    QTest::newRow("open, share, mail, dial, map") << PlatformActions::androidPermissions() << false;
}

// Each service's own list is in the union (a service left out of
// allAndroidPermissions() would slip through the comparison above).
void TstManifest::everyServiceIsDeclared()
{
    QFETCH(QList<AndroidPermission>, listed);
    QFETCH(bool, needsSome);
    // Fails if a service's list is unexpectedly empty, which would pass the loop below vacuously.
    // It also fails if the actions' list gains an entry.
    QCOMPARE(!listed.isEmpty(), needsSome);
    const QList<AndroidPermission> all = allAndroidPermissions();
    for (const AndroidPermission& p : listed)
        QVERIFY2(all.contains(p), qPrintable(describe(p)));
}

// The placeholder tokens are searched for in the raw bytes, so they fail the test wherever they
// appear in the file.
void TstManifest::nothingLeftForThePackagingTool()
{
    QFile file(QStringLiteral(KORVEL_ANDROID_DIR "/AndroidManifest.xml"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(!text.contains("%%INSERT_PERMISSIONS"));
    QVERIFY(!text.contains("%%INSERT_FEATURES"));
}

void TstManifest::documentsSharedThroughAFileProvider()
{
    const Manifest manifest = readManifest(QStringLiteral(KORVEL_ANDROID_DIR "/AndroidManifest.xml"));
    // Exactly one provider, with its exported, grant and paths settings pinned.
    QCOMPARE(manifest.providers.size(), 1);
    const Manifest::Provider& p = manifest.providers.first();
    QCOMPARE(p.name, QStringLiteral("androidx.core.content.FileProvider"));
    QCOMPARE(p.authorities, QStringLiteral("${applicationId}.qtprovider"));
    QCOMPARE(p.exported, QStringLiteral("false"));
    QCOMPARE(p.grants, QStringLiteral("true"));
    QCOMPARE(p.pathsResource, QStringLiteral("@xml/qtprovider_paths"));

    QFile paths(QStringLiteral(KORVEL_ANDROID_DIR "/res/xml/qtprovider_paths.xml"));
    QVERIFY(paths.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&paths);
    QStringList shared;
    while (!xml.atEnd()) {
        xml.readNext();
        // Every element below the root, at any depth, is recorded as "element:path", e.g.
        // "external-files-path:Documents/". Requiring exactly that one entry means no other folder
        // is shared.
        if (xml.isStartElement() && xml.name() != u"paths")
            shared << xml.name().toString() + u':' + xml.attributes().value(QStringLiteral("path")).toString();
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(shared, QStringList{QStringLiteral("external-files-path:Documents/")});
}

QTEST_GUILESS_MAIN(TstManifest)
#include "tst_manifest.moc"

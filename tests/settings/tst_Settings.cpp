/*
 * Exercises Settings over an INI file in a temporary folder: first-run defaults, how each stored
 * value is read back, the exact bytes saveSettings writes, the login password going to a keychain
 * instead of the file, removal of an old Pass key, and the printer template's escaping. init()
 * deletes the file before every test function and data row, so each one starts either with no file
 * or with the bytes putBytes writes. FailingIniFile is handed to Settings in place of its own
 * file. It throws on one chosen key, so the tests can see which groups of keys still get written.
 */
#include "platform/keychain/FakeKeychain.h"
#include "shell/settings/PasswordVault.h"
#include "shell/settings/Settings.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using korvel::FakeKeychain;
using korvel::IniError;
using korvel::IniFile;
using korvel::PasswordVault;
using korvel::PrinterState;
using korvel::Settings;

namespace {

// Section every key lives in; used to check the file directly through IniFile, apart from
// Settings.
const QString S = QStringLiteral("AppMovil");

// Every key saveSettings(true) writes, in writing order.
const QStringList AllKeys = {"WSDL",     "UserPass",   "DarkMode", "KorvelFuente1", "KorvelFuente2", "PerFont",
                             "FontImp1", "FontImp2",   "FontImp3", "LineSp",        "ConImpuestos",  "CopiaPedido",
                             "ImageExp", "ReadBC2022", "SwitchAC", "SwitchIN",      "User",          "Sucursal",
                             "Printer",  "Auto",       "Recon",    "Comando",       "Codigo",        "CatalogoAuto"};

// An INI file whose write of one key fails, as a full disk would.
class FailingIniFile : public IniFile {
public:
    FailingIniFile(const QString& path, QString failingKey) : IniFile(path), m_failingKey(std::move(failingKey)) {}

    // Throws before writing, and only for the chosen key. The file then holds what was written
    // before the throw, plus whatever later groups Settings still writes, as
    // failingGroupLeavesOthersWritten expects.
    void writeValue(const QString& section, const QString& key, const QString& value) override
    {
        if (key == m_failingKey)
            throw IniError(QStringLiteral("No space left on device"));
        IniFile::writeValue(section, key, value);
    }

private:
    QString m_failingKey;
};

// Truncates, and the QFile closes as it leaves scope, so the bytes are on disk before a Settings
// object reads them.
void putBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A missing file reads as an empty array.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Non-default values on every control.
void setAllControls(Settings& s)
{
    s.setURLWSDL(QStringLiteral("http://srv.example:3269/WSKorvel.dll/wsdl/Ikorvel"));
    s.setSwitchUser(true);
    s.setDarkMode(true);
    s.setFuente1(13);
    s.setFuente2(16);
    s.setCon_Impuestos(true);
    s.setCopiaPedido(false);
    s.setReadBC(false);
    s.setImageExp(true);
    s.setCatalogoAuto(true);
    s.setSwitchAC(false);
    s.setSwitchIN(false);
    s.setPerFont(true);
    s.setFImp1(42);
    s.setFImp2(32);
    s.setFImp3(26);
    s.setLineSp(23);
    // This control and the ones after it are printer keys, written only by a logged-in save.
    s.setCbxDevices(QStringLiteral("MTP-II [A1]"));
    s.setSwitchB(true);
    s.setSwitchR(true);
    s.setComando(2);
    // Mixes a CRLF and a bare LF. The expected bytes in saveWritesEveryKey show them stored as
    // "&?%?" and "%?", with brackets turned into braces.
    s.setCodigo(QStringLiteral("[NAME]\r\n[PRICE]\n[BARCODE]"));
}

// What the start screen holds in those tests.
const Settings::LoginForm kLogin{QStringLiteral("Ana López"), QStringLiteral(" clave=;# "), 2};

} // namespace

class TestSettings : public QObject {
    Q_OBJECT

private slots:
    // The QTemporaryDir is shared by the whole class; removing the file gives each test and row a
    // fresh start in it.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("ZFKorvel.ini"));
        QFile::remove(m_path);
    }

    void firstRunDefaults();
    void loadReads_data();
    void loadReads();
    void saveWritesEveryKey();
    void rememberedLogin_data();
    void rememberedLogin();
    void legacyPassLeavesTheFile_data();
    void legacyPassLeavesTheFile();
    void printerKeysOnlyWhileLoggedIn_data();
    void printerKeysOnlyWhileLoggedIn();
    void readBCOnlyWhileEnabled_data();
    void readBCOnlyWhileEnabled();
    void failingGroupLeavesOthersWritten_data();
    void failingGroupLeavesOthersWritten();
    void loadCodigo_data();
    void loadCodigo();
    void singleKeys();

private:
    QTemporaryDir m_dir;
    QString m_path;
};

void TestSettings::firstRunDefaults()
{
    Settings s(m_path);
    QList<PrinterState> applied;
    connect(&s, &Settings::printerStateApplied, this, [&](PrinterState st) { applied << st; });
    // Load succeeds on a missing file and emits printerStateApplied once, with the defaults.
    QVERIFY(s.load());

    QCOMPARE(s.URLWSDL(), QStringLiteral("http://servidor.invalid:3269/WSKorvel.dll/wsdl/Ikorvel"));
    QVERIFY(s.isUnconfigured());
    QVERIFY(s.SwitchUser());
    QVERIFY(s.CopiaPedido());
    QVERIFY(s.ReadBC());
    QVERIFY(s.SwitchAC());
    QVERIFY(s.SwitchIN());
    QVERIFY(!s.DarkMode());
    QVERIFY(!s.Con_Impuestos());
    QVERIFY(!s.ImageExp());
    QVERIFY(!s.CatalogoAuto());
    QVERIFY(!s.PerFont());
    QCOMPARE(s.Fuente1(), 11);
    QCOMPARE(s.Fuente2(), 14);
    QCOMPARE(s.readUser(), QString());
    QCOMPARE(s.readSucursal(), 0);
    // The last four fields follow FImp1, FImp2, FImp3 and LineSp: setAllControls' 42, 32, 26, 23
    // reappear in that order in custom, and 64, 48, 25 and 49 are their first-run values.
    const PrinterState defaults{false, 64, 48, 25, 49};
    QCOMPARE(s.printerState(), defaults);
    QCOMPARE(applied, QList<PrinterState>{defaults});
    QVERIFY(!QFile::exists(m_path)); // reading creates nothing
}

void TestSettings::loadReads_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("expected");
    // Switches read 1 as on, and 2 or 0 as off. Text leaves a switch at its default, and an
    // integer at its default too, e.g. KorvelFuente1=grande gives 11.
    QTest::newRow("switch stored as 2 reads off")
        << QByteArray("[AppMovil]\nUserPass=2\n") << QByteArray("SwitchUser") << QVariant(false);
    QTest::newRow("default-on switch stored as 2")
        << QByteArray("[AppMovil]\nCopiaPedido=2\n") << QByteArray("CopiaPedido") << QVariant(false);
    QTest::newRow("switch stored as 1") << QByteArray("[AppMovil]\nDarkMode=1\n") << QByteArray("DarkMode")
                                        << QVariant(true);
    QTest::newRow("switch holding text keeps default")
        << QByteArray("[AppMovil]\nSwitchAC=si\n") << QByteArray("SwitchAC") << QVariant(true);
    QTest::newRow("integer holding text reads default")
        << QByteArray("[AppMovil]\nKorvelFuente1=grande\n") << QByteArray("Fuente1") << QVariant(11);
    QTest::newRow("integer") << QByteArray("[AppMovil]\nKorvelFuente2=20\n") << QByteArray("Fuente2") << QVariant(20);
    QTest::newRow("printer width") << QByteArray("[AppMovil]\nFontImp3=23\n") << QByteArray("FImp3") << QVariant(23);
    QTest::newRow("barcode reader key") << QByteArray("[AppMovil]\nReadBC2022=0\n") << QByteArray("ReadBC")
                                        << QVariant(false);
    QTest::newRow("statistics taxes") << QByteArray("[AppMovil]\nConImpuestos=1\n") << QByteArray("Con_Impuestos")
                                      << QVariant(true);
    QTest::newRow("catalogue after login")
        << QByteArray("[AppMovil]\nCatalogoAuto=1\n") << QByteArray("CatalogoAuto") << QVariant(true);
    // An empty value is read as empty, not replaced by the default address.
    QTest::newRow("empty address") << QByteArray("[AppMovil]\nWSDL=\n") << QByteArray("URLWSDL") << QVariant(QString());
    // Section and key names match regardless of case, with CRLF lines too.
    QTest::newRow("keys ignore case") << QByteArray("[appmovil]\r\nkorvelfuente1=9\r\n") << QByteArray("Fuente1")
                                      << QVariant(9);
    QTest::newRow("other section ignored")
        << QByteArray("[Otra]\nKorvelFuente1=9\n") << QByteArray("Fuente1") << QVariant(11);
    // The explicit length 24 keeps the embedded zero byte and the bytes after it. The section
    // header never closes, so ImageExp stays at its default false while load still succeeds.
    QTest::newRow("damaged file") << QByteArray("\xFF\xFE[AppMovil\x00\nImageExp=1\n", 24) << QByteArray("ImageExp")
                                  << QVariant(false);
    // Auto is a printer key, which load() leaves alone, so SwitchB stays false though the file
    // says 1.
    QTest::newRow("printer keys are not loaded at start-up")
        << QByteArray("[AppMovil]\nAuto=1\n") << QByteArray("SwitchB") << QVariant(false);
}

void TestSettings::loadReads()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, expected);
    putBytes(m_path, file);
    Settings s(m_path);
    QVERIFY(s.load());
    // Reads through QObject::property, so each row must name a Q_PROPERTY of Settings.
    QCOMPARE(s.property(property.constData()), expected);
}

void TestSettings::saveWritesEveryKey()
{
    Settings s(m_path);
    setAllControls(s);
    QList<PrinterState> applied;
    connect(&s, &Settings::printerStateApplied, this, [&](PrinterState st) { applied << st; });
    // Logged in, so the printer keys are written as well; the printer state is applied once, from
    // the controls.
    QVERIFY(s.saveSettings(true, kLogin));
    const PrinterState custom{true, 42, 32, 26, 23};
    QCOMPARE(applied, QList<PrinterState>{custom});
    // CRLF endings, one section, keys in AllKeys order. The user name is written as given with its
    // accent, the sucursal comes from kLogin, and no Pass key appears.
    QCOMPARE(bytesOf(m_path),
             QByteArray("[AppMovil]\r\n"
                        "WSDL=http://srv.example:3269/WSKorvel.dll/wsdl/Ikorvel\r\n"
                        "UserPass=1\r\nDarkMode=1\r\nKorvelFuente1=13\r\nKorvelFuente2=16\r\n"
                        "PerFont=1\r\nFontImp1=42\r\nFontImp2=32\r\nFontImp3=26\r\nLineSp=23\r\n"
                        "ConImpuestos=1\r\nCopiaPedido=0\r\nImageExp=1\r\nReadBC2022=0\r\n"
                        "SwitchAC=0\r\nSwitchIN=0\r\n"
                        "User=Ana López\r\n"
                        "Sucursal=2\r\n"
                        "Printer=MTP-II [A1]\r\nAuto=1\r\nRecon=1\r\nComando=2\r\n"
                        "Codigo={NAME}&?%?{PRICE}%?{BARCODE}\r\n"
                        "CatalogoAuto=1\r\n"));

    // The next start reads the same controls back.
    Settings t(m_path);
    QVERIFY(t.load());
    // Codigo is read back by its own call, as load() leaves printer keys alone.
    t.loadCodigo();
    for (const char* name :
         {"URLWSDL", "SwitchUser", "DarkMode", "Fuente1", "Fuente2", "Con_Impuestos", "CopiaPedido", "ReadBC",
          "ImageExp", "SwitchAC", "SwitchIN", "CatalogoAuto", "PerFont", "FImp1", "FImp2", "FImp3", "LineSp", "codigo"})
        QVERIFY2(t.property(name) == s.property(name), name);
    // Read back after load alone, so the file carries every field of the state.
    QCOMPARE(t.printerState(), custom);
    QCOMPARE(t.readSucursal(), 2);
    QCOMPARE(t.readUser(), kLogin.user);
    QCOMPARE(t.readPrinter(), QStringLiteral("MTP-II [A1]"));
    QCOMPARE(t.readComando(), 2);
    QVERIFY(t.readAuto());
    QVERIFY(t.readRecon());
}

void TestSettings::rememberedLogin_data()
{
    QTest::addColumn<bool>("switchUser");
    QTest::addColumn<QString>("typedPass");
    QTest::addColumn<QString>("storedUser"); // after the save
    QTest::addColumn<QString>("keptPass");   // in the keychain after the save
    // storedUser names both the user whose entry is seeded with "kept" and the user the file
    // should hold after the save, so each row checks the single entry that matters.
    QTest::newRow("on: saved") << true << "otra"
                               << "nuevo"
                               << "otra";
    // With remembering on and an empty password field, the entry already stored under the new user
    // stays.
    QTest::newRow("on, empty field: the kept password stays") << true << ""
                                                              << "nuevo"
                                                              << "kept";
    // Off, the save leaves User=ana and touches no keychain entry, though the form says nuevo and
    // otra.
    QTest::newRow("off: earlier values kept") << false << "otra"
                                              << "ana"
                                              << "kept";
}

// The password goes to the keychain under the address and the user; the file
// never holds one.
void TestSettings::rememberedLogin()
{
    QFETCH(bool, switchUser);
    QFETCH(QString, typedPass);
    QFETCH(QString, storedUser);
    QFETCH(QString, keptPass);
    putBytes(m_path, "[AppMovil]\r\nUser=ana\r\nWSDL=http://a.example/w\r\n");
    FakeKeychain keychain;
    PasswordVault vault(keychain);
    keychain.setEntry(PasswordVault::keyFor(QStringLiteral("http://a.example/w"), storedUser), QStringLiteral("kept"));
    Settings s(m_path);
    s.setPasswordVault(&vault);
    QVERIFY(s.load());
    s.setSwitchUser(switchUser);
    // Logged-out save of the form {user, password, sucursal}.
    QVERIFY(s.saveSettings(false, {QStringLiteral("nuevo"), typedPass, 0}));
    // Polls, since the keychain write need not be done when saveSettings returns.
    QTRY_COMPARE(keychain.entries().value(PasswordVault::keyFor(QStringLiteral("http://a.example/w"), storedUser)),
                 keptPass);
    QCOMPARE(s.readUser(), storedUser);
    QVERIFY(!IniFile(m_path).readValue(S, QStringLiteral("Pass")));
    // In every row, neither a Pass key nor the typed text reaches the file.
    QVERIFY(!bytesOf(m_path).contains("otra"));
    Settings next(m_path);
    QVERIFY(next.load());
    QCOMPARE(next.SwitchUser(), switchUser);
}

void TestSettings::legacyPassLeavesTheFile_data()
{
    QTest::addColumn<QByteArray>("file");
    // An invalid QVariant means no Pass key; QVariant(QString()) is a valid empty value, as in the
    // last row.
    QTest::addColumn<QVariant>("taken"); // null: none
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("none") << QByteArray("[AppMovil]\r\nUser=ana\r\n") << QVariant()
                          << QByteArray("[AppMovil]\r\nUser=ana\r\n");
    QTest::newRow("between keys") << QByteArray("[AppMovil]\r\nUser=ana\r\nPass=secreto\r\nSucursal=1\r\n")
                                  << QVariant(QStringLiteral("secreto"))
                                  << QByteArray("[AppMovil]\r\nUser=ana\r\nSucursal=1\r\n");
    // The key name ignores case, spaces around = are dropped, and quotes are stripped while the
    // spaces inside them stay. A final line without a break is removed.
    QTest::newRow("last line without a break")
        << QByteArray("[AppMovil]\nUser=ana\npass = \" s=1 \"") << QVariant(QStringLiteral(" s=1 "))
        << QByteArray("[AppMovil]\nUser=ana\n");
    // Only the first AppMovil value is returned, but every AppMovil Pass line goes; the other
    // section's Pass and both headers remain.
    QTest::newRow("twice, and another section's kept")
        << QByteArray("[Otra]\nPass=x\n[AppMovil]\nPass=uno\n[AppMovil]\nPass=dos\n") << QVariant(QStringLiteral("uno"))
        << QByteArray("[Otra]\nPass=x\n[AppMovil]\n[AppMovil]\n");
    QTest::newRow("empty value") << QByteArray("[AppMovil]\nPass=\n") << QVariant(QString())
                                 << QByteArray("[AppMovil]\n");
}

void TestSettings::legacyPassLeavesTheFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QVariant, taken);
    QFETCH(QByteArray, after);
    putBytes(m_path, file);
    Settings s(m_path);
    // Works straight on the file, without load().
    const std::optional<QString> pass = s.takeLegacyPass();
    QCOMPARE(pass.has_value(), taken.isValid());
    if (pass)
        QCOMPARE(*pass, taken.toString());
    QCOMPARE(bytesOf(m_path), after);
    // A second take finds nothing, as the key is gone from the file.
    QVERIFY(!s.takeLegacyPass());
}

void TestSettings::printerKeysOnlyWhileLoggedIn_data()
{
    QTest::addColumn<bool>("isLogged");
    QTest::newRow("logged out") << false;
    QTest::newRow("logged in") << true;
}

void TestSettings::printerKeysOnlyWhileLoggedIn()
{
    QFETCH(bool, isLogged);
    Settings s(m_path);
    setAllControls(s);
    QVERIFY(s.saveSettings(isLogged, kLogin));
    // Printer keys appear only after a logged-in save; SwitchIN and Sucursal are written either
    // way.
    const IniFile ini(m_path);
    for (const char* key : {"Printer", "Auto", "Recon", "Comando", "Codigo"})
        QVERIFY2(ini.readValue(S, QString::fromLatin1(key)).has_value() == isLogged, key);
    QVERIFY(ini.readValue(S, QStringLiteral("SwitchIN")).has_value());
    QVERIFY(ini.readValue(S, QStringLiteral("Sucursal")).has_value());
}

void TestSettings::readBCOnlyWhileEnabled_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("stored");
    QTest::newRow("enabled: written") << true << "1";
    QTest::newRow("disabled: left as it was") << false << "0";
}

// With the reader disabled, ReadBC2022 keeps its stored 0 although the control was switched on;
// readReadBC follows the file, not the control.
void TestSettings::readBCOnlyWhileEnabled()
{
    QFETCH(bool, enabled);
    QFETCH(QString, stored);
    putBytes(m_path, "[AppMovil]\nReadBC2022=0\n");
    Settings s(m_path);
    QVERIFY(s.load());
    QVERIFY(!s.ReadBC());
    s.setReadBC(true);
    s.setReadBCEnabled(enabled);
    QVERIFY(s.saveSettings(false, kLogin));
    QCOMPARE(IniFile(m_path).readString(S, QStringLiteral("ReadBC2022")), stored);
    QCOMPARE(s.readReadBC(), enabled);
}

// Keys fall into groups, and a throw skips the rest of its own group only. printerStateApplied
// fires between FontImp2 and ImageExp: a failure at UserPass or FontImp2 stops it, but one at
// ImageExp does not.
void TestSettings::failingGroupLeavesOthersWritten_data()
{
    QTest::addColumn<QString>("failingKey");
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<bool>("printerStateApplied");
    QTest::newRow("group 1") << "WSDL" << QStringList{"WSDL"} << true;
    QTest::newRow("group 2, first key") << "UserPass"
                                        << QStringList{"UserPass",  "DarkMode",     "KorvelFuente1", "KorvelFuente2",
                                                       "PerFont",   "FontImp1",     "FontImp2",      "FontImp3",
                                                       "LineSp",    "ConImpuestos", "CopiaPedido",   "ImageExp",
                                                       "ReadBC2022"}
                                        << false;
    QTest::newRow("group 2, a width") << "FontImp2"
                                      << QStringList{"FontImp2",    "FontImp3", "LineSp",    "ConImpuestos",
                                                     "CopiaPedido", "ImageExp", "ReadBC2022"}
                                      << false;
    QTest::newRow("group 2, after the printer state") << "ImageExp" << QStringList{"ImageExp", "ReadBC2022"} << true;
    QTest::newRow("group 3") << "SwitchAC" << QStringList{"SwitchAC", "SwitchIN"} << true;
    QTest::newRow("group 4") << "User" << QStringList{"User"} << true;
    QTest::newRow("group 5") << "Sucursal" << QStringList{"Sucursal"} << true;
    QTest::newRow("group 6, first key") << "Printer" << QStringList{"Printer", "Auto", "Recon", "Comando", "Codigo"}
                                        << true;
    QTest::newRow("group 6, last key") << "Codigo" << QStringList{"Codigo"} << true;
    QTest::newRow("group 7") << "CatalogoAuto" << QStringList{"CatalogoAuto"} << true;
}

void TestSettings::failingGroupLeavesOthersWritten()
{
    QFETCH(QString, failingKey);
    QFETCH(QStringList, missing);
    QFETCH(bool, printerStateApplied);
    // Settings takes ownership of the failing file object in place of opening its own.
    Settings s(std::make_unique<FailingIniFile>(m_path, failingKey));
    setAllControls(s);
    QSignalSpy applied(&s, &Settings::printerStateApplied);
    // Any failed group makes saveSettings return false, though the rest is still written.
    QVERIFY(!s.saveSettings(true, kLogin));
    QCOMPARE(applied.count(), printerStateApplied ? 1 : 0);
    const IniFile ini(m_path);
    // Each key must be present exactly when it is not listed as missing.
    for (const QString& key : AllKeys)
        QVERIFY2(ini.readValue(S, key).has_value() != missing.contains(key), qPrintable(key));
}

void TestSettings::loadCodigo_data()
{
    // A null stored value means the file has no Codigo key; an empty array writes "Codigo=".
    QTest::addColumn<QByteArray>("stored"); // null: no key
    QTest::addColumn<QString>("editor");    // text before loading
    QTest::addColumn<QString>("expected");
    const QString def = Settings::DefaultCodigo;
    const QString typed = QStringLiteral("[NAME]\n[PRICE]\n");
    QTest::newRow("missing: default template") << QByteArray() << typed << def;
    QTest::newRow("stored template unescaped")
        << QByteArray("{NAME}&?%?{PRICE}%?{BARCODE}") << def << "[NAME]\r\n[PRICE]\n[BARCODE]";
    // Stored text under 10 characters falls back to the default: {NAME} has 6.
    QTest::newRow("under 10 characters: default") << QByteArray("{NAME}") << typed << def;
    // An empty stored value keeps the editor's text when that text is long enough. Here typed has
    // 15 characters and is kept, while [X] has 3 and gets the default.
    QTest::newRow("stored empty: editor kept") << QByteArray("") << typed << typed;
    QTest::newRow("stored empty, short editor: default") << QByteArray("") << "[X]" << def;
}

void TestSettings::loadCodigo()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, editor);
    QFETCH(QString, expected);
    putBytes(m_path, stored.isNull() ? QByteArray("[AppMovil]\n") : "[AppMovil]\nCodigo=" + stored + "\n");
    Settings s(m_path);
    s.setCodigo(editor);
    s.loadCodigo();
    QCOMPARE(s.codigo(), expected);

    // Braces typed in the editor come back as square brackets.
    s.setCodigo(QStringLiteral("{X} [NAME]\r\n[PRICE]"));
    s.savePrinterKeys();
    // Clearing the editor first makes the result come from the file; the stored text is long
    // enough to pass the 10-character check.
    s.setCodigo(QString());
    s.loadCodigo();
    QCOMPARE(s.codigo(), QStringLiteral("[X] [NAME]\r\n[PRICE]"));
}

void TestSettings::singleKeys()
{
    // Each read and write goes to the file on its own call, with no load(), so the same object
    // sees bytes put there later.
    Settings s(m_path);
    QCOMPARE(s.readUser(), QString());
    QCOMPARE(s.readSucursal(), 0);
    QVERIFY(!s.readAuto());
    QVERIFY(!s.readRecon());
    QVERIFY(s.readReadBC());
    QCOMPARE(s.readComando(), 0);

    // Auto=2 reads as off, and the non-numeric Sucursal reads as 0.
    putBytes(m_path, "[AppMovil]\nAuto=2\nRecon=1\nSucursal=x\nComando=1\n");
    QVERIFY(!s.readAuto());
    QVERIFY(s.readRecon());
    QCOMPARE(s.readSucursal(), 0);
    QCOMPARE(s.readComando(), 1);

    s.writeSucursal(-1);
    s.writeReadBC(false);
    // Surrounding spaces and quotes survive a write and read unchanged.
    s.writeUser(QStringLiteral("  Jesús \"Chuy\"  "));
    QCOMPARE(s.readSucursal(), -1);
    QVERIFY(!s.readReadBC());
    QCOMPARE(s.readUser(), QStringLiteral("  Jesús \"Chuy\"  "));

    // m_path is now a file, so a path below it cannot be created, and the write throws IniError
    // rather than returning.
    Settings below(m_path + QStringLiteral("/x.ini"));
    QVERIFY_THROWS_EXCEPTION(IniError, below.writeAuto(true));
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_Settings.moc"

/*
 * Holds the settings of section Section in memory and moves them to and from an IniFile. Each
 * setter goes through assign, which emits the property's change signal only when the value really
 * changes. load fills every property from the file, using each one's default. saveSettings writes
 * them back in independent groups, so one failing write does not stop the others. User, Sucursal,
 * the printer keys and Codigo are read and written straight through the file, while the password
 * is handed to the vault instead.
 */
#include "shell/settings/Settings.h"

#include "shell/settings/PasswordVault.h"
#include "util/TemplateText.h"

namespace korvel {

namespace {

// Keys of section "AppMovil".
const QString KeyWsdl = QStringLiteral("WSDL");
const QString KeyUserPass = QStringLiteral("UserPass");
const QString KeyDarkMode = QStringLiteral("DarkMode");
const QString KeyFuente1 = QStringLiteral("KorvelFuente1");
const QString KeyFuente2 = QStringLiteral("KorvelFuente2");
const QString KeyConImpuestos = QStringLiteral("ConImpuestos");
const QString KeyCopiaPedido = QStringLiteral("CopiaPedido");
const QString KeyReadBC = QStringLiteral("ReadBC2022");
const QString KeyImageExp = QStringLiteral("ImageExp");
const QString KeySwitchAC = QStringLiteral("SwitchAC");
const QString KeySwitchIN = QStringLiteral("SwitchIN");
const QString KeyCatalogoAuto = QStringLiteral("CatalogoAuto");
const QString KeyUser = QStringLiteral("User");
const QString KeyPass = QStringLiteral("Pass");
const QString KeySucursal = QStringLiteral("Sucursal");
const QString KeyPerFont = QStringLiteral("PerFont");
const QString KeyFontImp1 = QStringLiteral("FontImp1");
const QString KeyFontImp2 = QStringLiteral("FontImp2");
const QString KeyFontImp3 = QStringLiteral("FontImp3");
const QString KeyLineSp = QStringLiteral("LineSp");
const QString KeyPrinter = QStringLiteral("Printer");
const QString KeyAuto = QStringLiteral("Auto");
const QString KeyRecon = QStringLiteral("Recon");
const QString KeyComando = QStringLiteral("Comando");
const QString KeyCodigo = QStringLiteral("Codigo");

// A group of writes: the first failure of any kind abandons the rest of it, silently.
template <typename Writes>
bool runGroup(Writes&& writes)
{
    // catch (...) takes IniError and any other exception alike. Writes before the failing one stay
    // in the file, since each is its own atomic rewrite; only the rest of the group is skipped.
    try {
        writes();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

// The path constructor builds its own IniFile; the second takes any IniFile, such as one that
// overrides readValue or writeValue.
Settings::Settings(const QString& iniPath, QObject* parent) : Settings(std::make_unique<IniFile>(iniPath), parent)
{}

Settings::Settings(std::unique_ptr<IniFile> file, QObject* parent) : QObject(parent), m_file(std::move(file))
{}

Settings::~Settings() = default;

template <typename T>
void Settings::assign(T& field, const T& value, void (Settings::*changed)())
{
    // Example: setFuente1(11) while m_Fuente1 is already 11 emits nothing, so loading unchanged
    // values signals no one.
    if (field == value)
        return;
    field = value;
    emit(this->*changed)();
}

bool Settings::load()
{
    const QString s = Section;
    // Any exception stops the load and returns false. Properties read before it keep their new
    // values, and the rest keep what they held.
    try {
        setURLWSDL(m_file->readString(s, KeyWsdl, PlaceholderURL));
        setSwitchUser(m_file->readSwitch(s, KeyUserPass, true));
        setDarkMode(m_file->readSwitch(s, KeyDarkMode, false));
        setFuente1(m_file->readInteger(s, KeyFuente1, 11));
        setFuente2(m_file->readInteger(s, KeyFuente2, 14));
        setPerFont(m_file->readSwitch(s, KeyPerFont, false));
        setFImp1(m_file->readInteger(s, KeyFontImp1, 64));
        setFImp2(m_file->readInteger(s, KeyFontImp2, 48));
        setFImp3(m_file->readInteger(s, KeyFontImp3, 25));
        setLineSp(m_file->readInteger(s, KeyLineSp, 49));
        // Emitted once after the five printer fields are read, whether or not they changed, so
        // listeners receive the whole layout together.
        emit printerStateApplied(printerState());
        setCon_Impuestos(m_file->readSwitch(s, KeyConImpuestos, false));
        setCopiaPedido(m_file->readSwitch(s, KeyCopiaPedido, true));
        setReadBC(m_file->readSwitch(s, KeyReadBC, true));
        setSwitchAC(m_file->readSwitch(s, KeySwitchAC, true));
        setSwitchIN(m_file->readSwitch(s, KeySwitchIN, true));
        setImageExp(m_file->readSwitch(s, KeyImageExp, false));
        setCatalogoAuto(m_file->readSwitch(s, KeyCatalogoAuto, false));
        return true;
    } catch (...) {
        return false;
    }
}

bool Settings::saveSettings(bool isLogged, const LoginForm& login)
{
    const QString s = Section;
    IniFile& f = *m_file;
    bool complete = true;
    // Every runGroup is attempted even after an earlier one fails; complete ends false if any
    // group threw.
    complete &= runGroup([&] { f.writeString(s, KeyWsdl, m_URLWSDL); });
    complete &= runGroup([&] {
        f.writeSwitch(s, KeyUserPass, m_SwitchUser);
        f.writeSwitch(s, KeyDarkMode, m_DarkMode);
        f.writeInteger(s, KeyFuente1, m_Fuente1);
        f.writeInteger(s, KeyFuente2, m_Fuente2);
        f.writeSwitch(s, KeyPerFont, m_PerFont);
        f.writeInteger(s, KeyFontImp1, m_FImp1);
        f.writeInteger(s, KeyFontImp2, m_FImp2);
        f.writeInteger(s, KeyFontImp3, m_FImp3);
        f.writeInteger(s, KeyLineSp, m_LineSp);
        // Reached only when the printer writes before it succeeded; a failure there skips this
        // signal and the rest of the group.
        emit printerStateApplied(printerState());
        f.writeSwitch(s, KeyConImpuestos, m_Con_Impuestos);
        f.writeSwitch(s, KeyCopiaPedido, m_CopiaPedido);
        f.writeSwitch(s, KeyImageExp, m_ImageExp);
        // The ReadBC key is left untouched while m_ReadBCEnabled is off.
        if (m_ReadBCEnabled)
            f.writeSwitch(s, KeyReadBC, m_ReadBC);
    });
    complete &= runGroup([&] {
        f.writeSwitch(s, KeySwitchAC, m_SwitchAC);
        f.writeSwitch(s, KeySwitchIN, m_SwitchIN);
    });
    complete &= runGroup([&] {
        // remember answers later and its result is not awaited, so this group's success covers
        // only the user name write. With SwitchUser off, neither the user nor the password is
        // saved.
        if (m_SwitchUser) {
            writeUser(login.user);
            // An empty field keeps what is kept: the answer of the keychain
            // may not have reached the start screen yet.
            if (m_vault)
                m_vault->remember(m_URLWSDL, login.user, login.pass);
        }
    });
    complete &= runGroup([&] { writeSucursal(login.company); });
    complete &= runGroup([&] {
        // Printer keys are saved only for a logged-in session.
        if (isLogged)
            savePrinterKeys();
    });
    complete &= runGroup([&] { f.writeSwitch(s, KeyCatalogoAuto, m_CatalogoAuto); });
    return complete;
}

bool Settings::isUnconfigured() const
{
    // The placeholder address counts as unconfigured, as does an empty one.
    return m_URLWSDL.isEmpty() || m_URLWSDL == PlaceholderURL;
}

// Built from the fields as they are now, not from the file.
PrinterState Settings::printerState() const
{
    return PrinterState{m_PerFont, m_FImp1, m_FImp2, m_FImp3, m_LineSp};
}

void Settings::loadCodigo()
{
    const QString s = Section;
    // The first read only tests for a non-empty stored text; a missing key gives DefaultCodigo.
    // The second read takes the text without a default and unescapes it, mirroring escapeTemplate
    // in savePrinterKeys. Whatever results, a text under 10 characters is replaced by
    // DefaultCodigo.
    if (!m_file->readString(s, KeyCodigo, DefaultCodigo).isEmpty())
        setCodigo(unescapeTemplate(m_file->readString(s, KeyCodigo)));
    if (m_codigo.size() < 10)
        setCodigo(DefaultCodigo);
}

QString Settings::readUser() const
{
    return m_file->readString(Section, KeyUser);
}
void Settings::writeUser(const QString& user)
{
    m_file->writeString(Section, KeyUser, user);
}
std::optional<QString> Settings::takeLegacyPass()
{
    // Takes the Pass key out of the file. The value is returned even when removing the key fails,
    // and a missing key returns nothing without touching the file.
    const std::optional<QString> pass = m_file->readValue(Section, KeyPass);
    if (!pass)
        return std::nullopt;
    try {
        m_file->removeValue(Section, KeyPass);
    } catch (const IniError& e) {
        qWarning("The old password could not be removed from the settings file: %s", qPrintable(e.text()));
    }
    return pass;
}
int Settings::readSucursal() const
{
    return m_file->readInteger(Section, KeySucursal, 0);
}
void Settings::writeSucursal(int index)
{
    m_file->writeInteger(Section, KeySucursal, index);
}
bool Settings::readAuto() const
{
    return m_file->readSwitch(Section, KeyAuto, false);
}
void Settings::writeAuto(bool on)
{
    m_file->writeSwitch(Section, KeyAuto, on);
}
bool Settings::readRecon() const
{
    return m_file->readSwitch(Section, KeyRecon, false);
}
void Settings::writeRecon(bool on)
{
    m_file->writeSwitch(Section, KeyRecon, on);
}
bool Settings::readReadBC() const
{
    return m_file->readSwitch(Section, KeyReadBC, true);
}
void Settings::writeReadBC(bool on)
{
    m_file->writeSwitch(Section, KeyReadBC, on);
}
QString Settings::readPrinter() const
{
    return m_file->readString(Section, KeyPrinter);
}
void Settings::writePrinter(const QString& name)
{
    m_file->writeString(Section, KeyPrinter, name);
}
int Settings::readComando() const
{
    return m_file->readInteger(Section, KeyComando, 0);
}
void Settings::writeComando(int index)
{
    m_file->writeInteger(Section, KeyComando, index);
}

void Settings::savePrinterKeys()
{
    // Each write is a separate file rewrite; a throw from one skips the writes after it and
    // reaches the caller.
    writePrinter(m_cbxDevices);
    writeAuto(m_SwitchB);
    writeRecon(m_SwitchR);
    writeComando(m_Comando);
    m_file->writeString(Section, KeyCodigo, escapeTemplate(m_codigo));
}

void Settings::setURLWSDL(const QString& value)
{
    assign(m_URLWSDL, value, &Settings::URLWSDLChanged);
}

void Settings::setSwitchUser(bool value)
{
    assign(m_SwitchUser, value, &Settings::SwitchUserChanged);
}

void Settings::setDarkMode(bool value)
{
    assign(m_DarkMode, value, &Settings::DarkModeChanged);
}

void Settings::setDarkModeEnabled(bool value)
{
    assign(m_DarkModeEnabled, value, &Settings::DarkModeEnabledChanged);
}

void Settings::setFuente1(int value)
{
    assign(m_Fuente1, value, &Settings::Fuente1Changed);
}

void Settings::setFuente2(int value)
{
    assign(m_Fuente2, value, &Settings::Fuente2Changed);
}

void Settings::setCon_Impuestos(bool value)
{
    assign(m_Con_Impuestos, value, &Settings::Con_ImpuestosChanged);
}

void Settings::setCopiaPedido(bool value)
{
    assign(m_CopiaPedido, value, &Settings::CopiaPedidoChanged);
}

void Settings::setReadBC(bool value)
{
    assign(m_ReadBC, value, &Settings::ReadBCChanged);
}

// Neither read from nor written to the file; it only decides whether saveSettings writes ReadBC.
void Settings::setReadBCEnabled(bool value)
{
    assign(m_ReadBCEnabled, value, &Settings::ReadBCEnabledChanged);
}

void Settings::setImageExp(bool value)
{
    assign(m_ImageExp, value, &Settings::ImageExpChanged);
}

void Settings::setSwitchAC(bool value)
{
    assign(m_SwitchAC, value, &Settings::SwitchACChanged);
}

void Settings::setSwitchIN(bool value)
{
    assign(m_SwitchIN, value, &Settings::SwitchINChanged);
}

void Settings::setCatalogoAuto(bool value)
{
    assign(m_CatalogoAuto, value, &Settings::CatalogoAutoChanged);
}

void Settings::setPerFont(bool value)
{
    assign(m_PerFont, value, &Settings::PerFontChanged);
}

void Settings::setFImp1(int value)
{
    assign(m_FImp1, value, &Settings::FImp1Changed);
}

void Settings::setFImp2(int value)
{
    assign(m_FImp2, value, &Settings::FImp2Changed);
}

void Settings::setFImp3(int value)
{
    assign(m_FImp3, value, &Settings::FImp3Changed);
}

void Settings::setLineSp(int value)
{
    assign(m_LineSp, value, &Settings::LineSpChanged);
}

void Settings::setCbxDevices(const QString& value)
{
    assign(m_cbxDevices, value, &Settings::cbxDevicesChanged);
}

void Settings::setSwitchB(bool value)
{
    assign(m_SwitchB, value, &Settings::SwitchBChanged);
}

void Settings::setSwitchR(bool value)
{
    assign(m_SwitchR, value, &Settings::SwitchRChanged);
}

void Settings::setComando(int value)
{
    assign(m_Comando, value, &Settings::ComandoChanged);
}

void Settings::setCodigo(const QString& value)
{
    assign(m_codigo, value, &Settings::codigoChanged);
}

} // namespace korvel

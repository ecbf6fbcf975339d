/*
 * Turns each platform action into an address or a command line and hands it to a DesktopLauncher,
 * which is either the real desktop or one the caller supplies. Free helpers build the map, mail
 * and dial addresses and are exposed so their output can be checked on its own. Each helper
 * returns an invalid QUrl for input it refuses, and every action answers false for an invalid
 * address without calling the launcher. The clipboard and keyboard calls need a QGuiApplication
 * and do nothing in a core-only application.
 */
#include "platform/desktop/DesktopActions.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputMethod>
#include <QMetaMethod>
#include <QMetaObject>
#include <QRegularExpression>

#include <cmath>

namespace korvel {
namespace {

QGuiApplication* guiApplication()
{
    // Null when the application is a plain QCoreApplication or when none exists.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance());
}

QStringList cleanAddresses(const QStringList& addresses)
{
    // Trims each entry and drops the empty ones, keeping the order: {" a ", "", "b"} gives {"a",
    // "b"}.
    QStringList result;
    for (const QString& address : addresses) {
        const QString trimmed = address.trimmed();
        if (!trimmed.isEmpty())
            result << trimmed;
    }
    return result;
}

// A text with a scheme of two or more letters ("https:", "mailto:", "file:") is an
// address; anything else is a file path, relative ones taken from the working folder.
QUrl urlForTarget(const QString& target)
{
    if (target.trimmed().isEmpty())
        return QUrl();
    if (!target.startsWith(QLatin1Char('/'))) {
        const QUrl url(target, QUrl::StrictMode);
        // Requiring two letters keeps a drive path such as "C:/tmp/x.pdf", whose scheme would be
        // one letter, on the file route.
        if (url.isValid() && url.scheme().size() > 1)
            return url;
    }
    return QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
}

QString coordinateText(double value)
{
    // Fixed notation with eight decimals never uses an exponent, and QString::number always writes
    // a dot: 1e-5 gives "0.00001000".
    return QString::number(value, 'f', 8);
}

} // namespace

QString joinAddresses(const QStringList& addresses)
{
    return cleanAddresses(addresses).join(QLatin1Char(';'));
}

QUrl mapUrlForAddress(const QString& address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return QUrl();
    // Spaces and other reserved characters are percent-encoded, so "Calle Mayor 1" becomes
    // "Calle%20Mayor%201".
    return QUrl::fromEncoded("https://www.openstreetmap.org/search?query=" + QUrl::toPercentEncoding(trimmed),
                             QUrl::StrictMode);
}

QUrl mapUrlForCoordinates(double latitude, double longitude)
{
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || std::fabs(latitude) > 90.0
        || std::fabs(longitude) > 180.0)
        return QUrl();
    const QString lat = coordinateText(latitude);
    const QString lon = coordinateText(longitude);
    // Each placeholder is filled in both places: 40.5, -3.7 gives
    // mlat=40.50000000&mlon=-3.70000000, and the same pair again after map=17/.
    return QUrl(QStringLiteral("https://www.openstreetmap.org/?mlat=%1&mlon=%2#map=17/%1/%2").arg(lat, lon),
                QUrl::StrictMode);
}

QUrl mailtoUrl(const MailMessage& mail)
{
    QByteArray encoded = "mailto:";
    // The "@" and ";" of the joined recipients stay literal; everything else is percent-encoded.
    encoded += QUrl::toPercentEncoding(joinAddresses(mail.to), "@;");
    encoded += "?Subject=" + QUrl::toPercentEncoding(mail.subject);
    encoded += "&Body=" + QUrl::toPercentEncoding(mail.body);
    encoded += "&Attachment=" + QUrl::toPercentEncoding(QLatin1Char('"') + mail.attachmentPath + QLatin1Char('"'), "/");
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

QUrl telUrl(const QString& number)
{
    static const QRegularExpression dialable(QStringLiteral("^[0-9+*#]{1,64}$"));
    if (!dialable.match(number).hasMatch())
        return QUrl();
    // Only "+" and "*" stay literal; "#" is encoded as %23 so it is not read as a fragment.
    return QUrl::fromEncoded("tel:" + QUrl::toPercentEncoding(number, "+*"), QUrl::StrictMode);
}

// m_ownLauncher is declared before m_launcher, so it already exists when the reference is bound to
// it.
DesktopActions::DesktopActions() : m_ownLauncher(std::make_unique<SystemLauncher>()), m_launcher(*m_ownLauncher)
{}

DesktopActions::DesktopActions(DesktopLauncher& launcher) : m_launcher(launcher)
{}

DesktopActions::~DesktopActions() = default;

bool DesktopActions::openWithSystem(const QString& pathOrAddress)
{
    const QUrl url = urlForTarget(pathOrAddress);
    return url.isValid() && m_launcher.openUrl(url);
}

bool DesktopActions::shareFile(const QString& path)
{
    return openWithSystem(path);
}

bool DesktopActions::openInBrowser(const QString& address, QString* errorText)
{
    // fromUserInput adds a scheme to a bare host name; an unusable address and a launcher refusal
    // both end in the error text below.
    const QUrl url = QUrl::fromUserInput(address.trimmed());
    if (url.isValid() && m_launcher.openUrl(url))
        return true;
    if (errorText)
        *errorText = kNoSoportado.toString();
    return false;
}

bool DesktopActions::openMapAddress(const QString& address)
{
    const QUrl url = mapUrlForAddress(address);
    return url.isValid() && m_launcher.openUrl(url);
}

bool DesktopActions::openMapCoordinates(double latitude, double longitude)
{
    const QUrl url = mapUrlForCoordinates(latitude, longitude);
    return url.isValid() && m_launcher.openUrl(url);
}

bool DesktopActions::dial(const QString& number)
{
    const QUrl url = telUrl(number);
    return url.isValid() && m_launcher.openUrl(url);
}

bool DesktopActions::sendMail(const MailMessage& mail)
{
    static const QString mailTool = QStringLiteral("xdg-email");
    // Only a mail with an attachment, and only where the tool is on the path, takes the
    // command-line route; every other mail goes to the mailto: address.
    if (!mail.attachmentPath.isEmpty() && m_launcher.hasProgram(mailTool)) {
        // The tool refuses a missing attachment and empty option values, and takes
        // several recipients as separate arguments.
        if (!QFileInfo(mail.attachmentPath).isFile())
            return false;
        QStringList arguments{QStringLiteral("--utf8"), QStringLiteral("--attach"),
                              QFileInfo(mail.attachmentPath).absoluteFilePath()};
        if (!mail.subject.isEmpty())
            arguments << QStringLiteral("--subject") << mail.subject;
        if (!mail.body.isEmpty())
            arguments << QStringLiteral("--body") << mail.body;
        for (const QString& address : cleanAddresses(mail.cc))
            arguments << QStringLiteral("--cc") << address;
        for (const QString& address : cleanAddresses(mail.bcc))
            arguments << QStringLiteral("--bcc") << address;
        // The primary recipients go last as plain arguments, after all the options.
        arguments << cleanAddresses(mail.to);
        return m_launcher.startDetached(mailTool, arguments);
    }
    const QUrl url = mailtoUrl(mail);
    return url.isValid() && m_launcher.openUrl(url);
}

void DesktopActions::copyToClipboard(const QString& text)
{
    if (!guiApplication())
        return;
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

void DesktopActions::hideKeyboard()
{
    if (!guiApplication())
        return;
    if (QInputMethod* inputMethod = QGuiApplication::inputMethod())
        inputMethod->hide();
}

void DesktopActions::showKeyboard(QObject* field)
{
    if (!guiApplication())
        return;
    // Only objects that declare forceActiveFocus() are focused; any other object is skipped and
    // the keyboard still shows.
    if (field && field->metaObject()->indexOfMethod("forceActiveFocus()") >= 0)
        QMetaObject::invokeMethod(field, "forceActiveFocus");
    if (QInputMethod* inputMethod = QGuiApplication::inputMethod())
        inputMethod->show();
}

std::unique_ptr<PlatformActions> platformActions()
{
    return std::make_unique<DesktopActions>();
}

} // namespace korvel

#pragma once
// Handing things to other programs: opening a file or an address, sharing a
// file, a mail to complete, the dialer, a map; also the clipboard and the
// on-screen keyboard. A missing service never throws: each action answers
// false (nothing happened) or does nothing.

#include "platform/AndroidPermission.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

namespace korvel {

// The error text of an address the browser cannot show.
inline constexpr QStringView kNoSoportado = u"No soportado";

// A mail for the user to complete and send in the mail program.
struct MailMessage {
    QStringList to;
    QStringList cc;
    QStringList bcc;
    QString subject;
    QString body;
    QString attachmentPath; // empty: no attachment
};

class PlatformActions {
public:
    virtual ~PlatformActions() = default;

    // None: other programs are started through the system, which asks the
    // user; files are handed over through the app's file provider.
    static QList<AndroidPermission> androidPermissions() { return {}; }

    // Opens a file path or an address (with a scheme) with its default program.
    virtual bool openWithSystem(const QString& pathOrAddress) = 0;
    // Hands a file to the share facility.
    virtual bool shareFile(const QString& path) = 0;
    // Shows an address in the browser; false with *errorText = "No soportado" when it cannot.
    virtual bool openInBrowser(const QString& address, QString* errorText = nullptr) = 0;
    // Shows an address text on a map.
    virtual bool openMapAddress(const QString& address) = 0;
    // Shows a position on a map; false when the coordinates are out of range.
    virtual bool openMapCoordinates(double latitude, double longitude) = 0;
    // Opens the mail program with the mail filled in.
    virtual bool sendMail(const MailMessage& mail) = 0;
    // Opens the dialer with the number typed in (the user places the call).
    virtual bool dial(const QString& number) = 0;

    // Places the text on the clipboard.
    virtual void copyToClipboard(const QString& text) = 0;
    virtual void hideKeyboard() = 0;
    // Gives `field` (a QML item, may be null) the focus and shows the on-screen keyboard.
    virtual void showKeyboard(QObject* field = nullptr) = 0;
};

// This device's programs.
std::unique_ptr<PlatformActions> platformActions();

} // namespace korvel

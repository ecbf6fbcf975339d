#pragma once
// The platform actions on a desktop: the default programs through
// QDesktopServices, a mail with an attachment through xdg-email where it is
// installed (a mailto: address otherwise), maps on OpenStreetMap.

#include "platform/PlatformActions.h"
#include "platform/desktop/DesktopLauncher.h"

#include <QUrl>

#include <memory>

namespace korvel {

// OpenStreetMap search page for an address text; invalid for a blank address.
QUrl mapUrlForAddress(const QString& address);
// OpenStreetMap page with a marker at the coordinates; invalid when they are out of range.
QUrl mapUrlForCoordinates(double latitude, double longitude);
// "mailto:" + To + "?Subject=" .. "&Body=" .. "&Attachment=" + quoted path, percent-encoded.
QUrl mailtoUrl(const MailMessage& mail);
// The address list joined with ";" (blank entries left out).
QString joinAddresses(const QStringList& addresses);
// "tel:" and the number; invalid for an empty number, one longer than 64
// characters or one with anything but digits, "+", "*" and "#".
QUrl telUrl(const QString& number);

class DesktopActions final : public PlatformActions {
public:
    // Uses the real desktop.
    DesktopActions();
    // Uses the given launcher, which must outlive this object.
    explicit DesktopActions(DesktopLauncher& launcher);
    ~DesktopActions() override;

    bool openWithSystem(const QString& pathOrAddress) override;
    // A desktop has no share facility: the file opens.
    bool shareFile(const QString& path) override;
    bool openInBrowser(const QString& address, QString* errorText = nullptr) override;
    bool openMapAddress(const QString& address) override;
    bool openMapCoordinates(double latitude, double longitude) override;
    // xdg-email for an attachment when installed, else a mailto: address.
    bool sendMail(const MailMessage& mail) override;
    bool dial(const QString& number) override;

    // Nothing without a QGuiApplication.
    void copyToClipboard(const QString& text) override;
    void hideKeyboard() override;
    void showKeyboard(QObject* field = nullptr) override;

private:
    std::unique_ptr<DesktopLauncher> m_ownLauncher;
    DesktopLauncher& m_launcher;
};

} // namespace korvel

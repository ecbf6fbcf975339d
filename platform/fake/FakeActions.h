#pragma once
// The platform actions for tests: every request is recorded as one line
// ("open PATH", "share PATH", "mail TO|SUBJECT|ATTACHMENT", "dial NUMBER",
// "map ADDRESS", "map LAT,LON", "browser ADDRESS"); nothing is started.
// `accepts` decides what each action answers.

#include "platform/PlatformActions.h"

namespace korvel {

class FakeActions final : public PlatformActions {
public:
    bool openWithSystem(const QString& pathOrAddress) override
    {
        return record(QStringLiteral("open ") + pathOrAddress);
    }
    bool shareFile(const QString& path) override { return record(QStringLiteral("share ") + path); }
    bool openInBrowser(const QString& address, QString* errorText = nullptr) override
    {
        if (!accepts && errorText)
            *errorText = kNoSoportado.toString();
        return record(QStringLiteral("browser ") + address);
    }
    bool openMapAddress(const QString& address) override { return record(QStringLiteral("map ") + address); }
    bool openMapCoordinates(double latitude, double longitude) override
    {
        return record(QStringLiteral("map %1,%2").arg(latitude, 0, 'f', 8).arg(longitude, 0, 'f', 8));
    }
    bool sendMail(const MailMessage& mail) override
    {
        return record(QStringLiteral("mail ") + mail.to.join(QLatin1Char(';')) + QLatin1Char('|') + mail.subject
                      + QLatin1Char('|') + mail.attachmentPath);
    }
    bool dial(const QString& number) override { return record(QStringLiteral("dial ") + number); }

    void copyToClipboard(const QString& text) override { clipboard = text; }
    void hideKeyboard() override { keyboardShown = false; }
    void showKeyboard(QObject* = nullptr) override { keyboardShown = true; }

    bool accepts = true;
    QStringList requests;
    QString clipboard;
    bool keyboardShown = false;

private:
    bool record(const QString& request)
    {
        requests << request;
        return accepts;
    }
};

} // namespace korvel

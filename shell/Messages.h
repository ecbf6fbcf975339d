#pragma once
// The three in-window overlays every screen talks through: the message box
// (`ShowMsg`), the busy overlay with the activity dialog, and the currency
// chooser (`SelMoneda`). Single instances: showing one again replaces its
// texts. Each is modal: while one shows, nothing behind it (the header and
// the side menu included) takes a tap or a key.

#include "shell/Codes.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace korvel {

class Messages : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the shell")

    Q_PROPERTY(bool msgVisible READ msgVisible NOTIFY msgChanged)
    Q_PROPERTY(QString msgTitulo READ msgTitulo NOTIFY msgChanged)
    Q_PROPERTY(QString msgCaption READ msgCaption NOTIFY msgChanged)
    Q_PROPERTY(int msgKind READ msgKind NOTIFY msgChanged)
    // The technical text behind the message (empty: none), shown on request.
    Q_PROPERTY(QString msgDetails READ msgDetails NOTIFY msgChanged)

    Q_PROPERTY(bool esperaVisible READ esperaVisible NOTIFY esperaChanged)
    Q_PROPERTY(QString esperaText READ esperaText NOTIFY esperaChanged)
    Q_PROPERTY(bool activityVisible READ activityVisible NOTIFY activityChanged)
    Q_PROPERTY(QString activityMessage READ activityMessage NOTIFY activityChanged)

    Q_PROPERTY(bool monedaVisible READ monedaVisible NOTIFY monedaChanged)
    Q_PROPERTY(QString monedaMessage READ monedaMessage NOTIFY monedaChanged)
    Q_PROPERTY(int monedaPurpose READ monedaPurpose NOTIFY monedaChanged)

    // A read could not reach the server: the page says so in a line of its
    // own (not a box); empty when the last read got through.
    Q_PROPERTY(QString offlineNotice READ offlineNotice NOTIFY offlineNoticeChanged)

    // Any of the overlays shows.
    Q_PROPERTY(bool modalVisible READ modalVisible NOTIFY modalChanged)

public:
    enum Kind { Error = 0, Success = 1, Warning = 2 };
    Q_ENUM(Kind)

    explicit Messages(QObject* parent = nullptr);

    // Message box: returns at once. A tap on the picture, Back/Escape,
    // Return or a tap on the dimmed backdrop dismisses it (MsgImg1Click).
    // Every text is cut to kShownTextMax characters here, whatever its
    // source, so a server's megabyte of fault text never reaches the layout.
    Q_INVOKABLE void ShowMsg(const QString& title, const QString& text, int kind);
    // The same with the technical text kept one tap away ("Detalles").
    void ShowMsg(const QString& title, const QString& text, int kind, const QString& details);
    Q_INVOKABLE void MsgImg1Click();

    // Busy overlay. The overlay and the activity dialog show one text, which
    // CargarEspera, UpdateEspera and showActivity set.
    Q_INVOKABLE void CargarEspera(const QString& message);
    Q_INVOKABLE void UpdateEspera(const QString& message);
    Q_INVOKABLE void DesCargarEspera();

    // The activity dialog; its shown state is the flag that a task runs.
    void showActivity(const QString& message);
    void setActivityMessage(const QString& message);
    void hideActivity();

    // The offline notice belongs to the page it was raised on: a tap on it
    // (clearOfflineNotice), the next read of that page that gets through or
    // another page hides it. A read keeps the page of its start
    // (noticePage()); what it says after the user left that page is dropped.
    QString offlineNotice() const { return m_offlineNotice; }
    Q_INVOKABLE void clearOfflineNotice();
    // Counts the pages shown: a page shown again is a new one.
    int noticePage() const { return m_noticePage; }
    // Another page shows: its notice goes with the one it replaces.
    void pageShown();
    // Shows the notice, or clears it (empty text), only while `page` shows.
    void setOfflineNotice(const QString& text, int page);

    // Currency chooser: stays until a currency is tapped.
    void SelMoneda(CurrencyPurpose purpose, const QString& message);
    Q_INVOKABLE void MXNBtnClick();
    Q_INVOKABLE void USDBtnClick();

    bool msgVisible() const { return m_msgVisible; }
    QString msgTitulo() const { return m_msgTitulo; }
    QString msgCaption() const { return m_msgCaption; }
    int msgKind() const { return m_msgKind; }
    QString msgDetails() const { return m_msgDetails; }
    bool esperaVisible() const { return m_esperaVisible; }
    QString esperaText() const { return m_waitText; }
    bool activityVisible() const { return m_activityVisible; }
    QString activityMessage() const { return m_waitText; }
    bool monedaVisible() const { return m_monedaVisible; }
    QString monedaMessage() const { return m_monedaMessage; }
    int monedaPurpose() const { return int(m_monedaPurpose); }
    bool modalVisible() const { return m_msgVisible || m_esperaVisible || m_activityVisible || m_monedaVisible; }

signals:
    void msgChanged();
    void esperaChanged();
    void activityChanged();
    void monedaChanged();
    void modalChanged();
    void offlineNoticeChanged();
    // pageShown(): reads started from now on belong to the new page.
    void noticePageChanged();
    // The message box was dismissed: the page gives the focus back to the
    // field a hardware scanner types into.
    void messageDismissed();
    // The overlay is about to show: hide the on-screen keyboard.
    void keyboardHideRequested();
    // A currency was chosen for the chooser's purpose.
    void currencyChosen(korvel::Codes::CurrencyPurpose purpose, korvel::Codes::Currency currency);

private:
    void choose(Currency currency);
    void setWaitText(const QString& text);
    void updateModal();

    bool m_msgVisible = false;
    QString m_msgTitulo = QStringLiteral("Información");
    QString m_msgCaption;
    int m_msgKind = Error;
    QString m_msgDetails;
    bool m_esperaVisible = false;
    QString m_waitText = QStringLiteral("Espere Por favor");
    bool m_activityVisible = false;
    bool m_modal = false;
    QString m_offlineNotice;
    int m_noticePage = 0;
    bool m_monedaVisible = false;
    QString m_monedaMessage = QStringLiteral("Debe establecer la moneda para el nuevo pedido");
    CurrencyPurpose m_monedaPurpose = CurrencyPurpose::Order;
};

} // namespace korvel

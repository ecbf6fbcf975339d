/*
 * Holds the state of the message box, the busy overlay, the activity dialog, the currency chooser
 * and the offline notice, and each change is announced by its own signal. The overlay and the
 * activity dialog share one wait text. modalVisible is worked out again from the four visibility
 * flags whenever any of their signals fires.
 */
#include "shell/Messages.h"

#include "service/TextBounds.h"

namespace korvel {

Messages::Messages(QObject* parent) : QObject(parent)
{
    // modalChanged fires only when the combined flag flips, not on every text change.
    for (auto changed :
         {&Messages::msgChanged, &Messages::esperaChanged, &Messages::activityChanged, &Messages::monedaChanged})
        connect(this, changed, this, &Messages::updateModal);
}

void Messages::updateModal()
{
    if (m_modal == modalVisible())
        return;
    m_modal = modalVisible();
    emit modalChanged();
}

void Messages::ShowMsg(const QString& title, const QString& text, int kind)
{
    ShowMsg(title, text, kind, {});
}

void Messages::ShowMsg(const QString& title, const QString& text, int kind, const QString& details)
{
    m_msgTitulo = boundedText(title, 200);
    m_msgCaption = boundedText(text);
    // Details that only repeat the message would offer nothing.
    const QString shownDetails = boundedText(details);
    // Example: the caption "No hay conexión" with the details "conexión" leaves no details.
    m_msgDetails = m_msgCaption.contains(shownDetails) ? QString() : shownDetails;
    // Any other kind, such as 5, shows as Error.
    m_msgKind = (kind == Success || kind == Warning) ? kind : Error;
    m_msgVisible = true;
    emit msgChanged();
}

void Messages::MsgImg1Click()
{
    // A second dismissal, such as Back followed by a tap on the backdrop, emits messageDismissed
    // only once.
    if (!m_msgVisible)
        return;
    m_msgVisible = false;
    emit msgChanged();
    emit messageDismissed();
}

void Messages::CargarEspera(const QString& message)
{
    // The keyboard is asked to hide before the overlay covers the page.
    emit keyboardHideRequested();
    m_esperaVisible = true;
    setWaitText(message);
    emit esperaChanged();
}

void Messages::UpdateEspera(const QString& message)
{
    setWaitText(message);
}

void Messages::DesCargarEspera()
{
    if (!m_esperaVisible)
        return;
    m_esperaVisible = false;
    emit esperaChanged();
}

void Messages::showActivity(const QString& message)
{
    m_activityVisible = true;
    setWaitText(message);
    emit activityChanged();
}

void Messages::setActivityMessage(const QString& message)
{
    setWaitText(message);
}

void Messages::setWaitText(const QString& text)
{
    if (m_waitText == text)
        return;
    m_waitText = text;
    // The text is shared, so both the overlay and the activity dialog are told of the change.
    emit esperaChanged();
    emit activityChanged();
}

void Messages::hideActivity()
{
    if (!m_activityVisible)
        return;
    m_activityVisible = false;
    emit activityChanged();
}

void Messages::setOfflineNotice(const QString& text, int page)
{
    // A read started on an earlier page carries an older count. For example, a read stamped 3
    // after pageShown has raised the count to 4 has its text dropped.
    if (page != m_noticePage || m_offlineNotice == text)
        return;
    m_offlineNotice = text;
    emit offlineNoticeChanged();
}

void Messages::pageShown()
{
    // The count moves first, so reads stamped with the old page can no longer set a notice.
    ++m_noticePage;
    clearOfflineNotice();
    emit noticePageChanged();
}

void Messages::clearOfflineNotice()
{
    if (m_offlineNotice.isEmpty())
        return;
    m_offlineNotice.clear();
    emit offlineNoticeChanged();
}

void Messages::SelMoneda(CurrencyPurpose purpose, const QString& message)
{
    m_monedaPurpose = purpose;
    m_monedaMessage = message;
    m_monedaVisible = true;
    emit monedaChanged();
}

void Messages::MXNBtnClick()
{
    choose(Currency::Pesos);
}

void Messages::USDBtnClick()
{
    choose(Currency::Dollars);
}

void Messages::choose(Currency currency)
{
    // A tap while the chooser is hidden is ignored, so a second tap emits nothing.
    if (!m_monedaVisible)
        return;
    const CurrencyPurpose purpose = m_monedaPurpose;
    emit currencyChosen(purpose, currency);
    m_monedaVisible = false;
    emit monedaChanged();
}

} // namespace korvel

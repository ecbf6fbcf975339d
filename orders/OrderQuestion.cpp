/*
 * Holds one pending question at a time: ask replaces any earlier text and action, and either
 * answer hides the question and notifies.
 */
#include "orders/OrderQuestion.h"

namespace korvel {

void OrderQuestion::ask(const QString& text, std::function<void()> onYes)
{
    m_text = text;
    m_onYes = std::move(onYes);
    m_visible = true;
    emit changed();
}

void OrderQuestion::SiBtnClick()
{
    if (!m_visible)
        return;
    // The action is taken out before it runs, so an action that asks a new question keeps that
    // question open.
    auto action = std::exchange(m_onYes, nullptr);
    m_visible = false;
    emit changed();
    if (action)
        action();
}

void OrderQuestion::NoBtnClick()
{
    if (!m_visible)
        return;
    m_onYes = nullptr;
    m_visible = false;
    emit changed();
}

} // namespace korvel

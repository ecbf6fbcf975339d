#pragma once
// How much of a text a person is shown. A fault or an error text comes from
// the server and may be megabytes long; laid out whole it would hold the
// window (or a terminal) for minutes. Whatever shows a message cuts it here.

#include <QString>

namespace korvel {

constexpr qsizetype kShownTextMax = 2000;

// `text` when it has at most `max` characters, else its first `max` - 1
// followed by "…" (never splitting a surrogate pair).
inline QString boundedText(const QString& text, qsizetype max = kShownTextMax)
{
    if (text.size() <= max)
        return text;
    qsizetype keep = max - 1;
    if (keep > 0 && text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.left(keep) + QChar(0x2026);
}

} // namespace korvel

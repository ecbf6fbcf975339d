#include "util/SearchText.h"

namespace korvel {

namespace {

bool isMark(char32_t codePoint)
{
    switch (QChar::category(codePoint)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing: return true;
    default: return false;
    }
}

} // namespace

QString normalizeSearchText(const QString& text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    // By code point, so a mark outside the basic plane goes too and a
    // surrogate pair is never split; a lone surrogate becomes U+FFFD, so the
    // result is always well-formed.
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        const QChar c = decomposed[i];
        if (c.isHighSurrogate() && i + 1 < decomposed.size() && decomposed[i + 1].isLowSurrogate()) {
            const QChar low = decomposed[i + 1];
            ++i;
            if (!isMark(QChar::surrogateToUcs4(c, low)))
                out.append(c).append(low);
        } else if (c.isSurrogate()) {
            out.append(QChar(QChar::ReplacementCharacter));
        } else if (!isMark(c.unicode())) {
            out.append(c);
        }
    }
    return out.toUpper();
}

} // namespace korvel

/*
 * Turns a multi-line template into one line by replacing CR, LF and square brackets with
 * substitutes, and maps them back when reading.
 */
#include "util/TemplateText.h"

namespace korvel {

QString escapeTemplate(const QString& text)
{
    QString result = text;
    result.replace(QLatin1Char('\r'), QStringLiteral("&?"));
    result.replace(QLatin1Char('\n'), QStringLiteral("%?"));
    // Brackets become braces, so the stored line holds no square brackets; unescaping turns every
    // brace back into a bracket, including braces the text already had.
    result.replace(QLatin1Char('['), QLatin1Char('{'));
    result.replace(QLatin1Char(']'), QLatin1Char('}'));
    return result;
}

QString unescapeTemplate(const QString& text)
{
    QString result = text;
    result.replace(QStringLiteral("&?"), QStringLiteral("\r"));
    result.replace(QStringLiteral("%?"), QStringLiteral("\n"));
    result.replace(QLatin1Char('{'), QLatin1Char('['));
    result.replace(QLatin1Char('}'), QLatin1Char(']'));
    return result;
}

} // namespace korvel

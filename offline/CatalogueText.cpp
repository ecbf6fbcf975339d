/*
 * Folds typed text into words and builds an FTS5 query over one column, quoting each word so it is
 * matched literally.
 */
#include "offline/CatalogueText.h"

#include "util/SearchText.h"

namespace korvel {

QStringList foldedWords(const QString& text)
{
    return normalizeSearchText(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString ftsString(const QString& word)
{
    QString quoted = word;
    // Doubling inner quotes keeps the word one FTS5 string: a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

WordQuery wordQuery(const QString& column, const QStringList& words)
{
    WordQuery q;
    QStringList terms;
    for (const QString& w : words) {
        // The trigram index counts characters as code points.
        if (w.toUcs4().size() >= 3)
            terms << column + QLatin1Char(':') + ftsString(w);
        else
            q.shortWords << w;
    }
    q.match = terms.join(QLatin1String(" AND "));
    return q;
}

} // namespace korvel

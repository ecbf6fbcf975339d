#pragma once
// How the catalogue compares texts: folded by normalizeSearchText
// (util/SearchText.h), the rule the company's server applies to its search
// columns, and the full-text query built from what a user typed. Every typed
// character is taken literally: quotes, `*`, `-`, `NEAR`, `AND` or a lone
// accent never reach the query syntax.

#include <QString>
#include <QStringList>

namespace korvel {

// The folded words of a typed text (split on blanks).
QStringList foldedWords(const QString& text);

// Words the full-text index can look up (three characters or more: it
// indexes every run of three) and the shorter ones, which are matched by a
// plain containment test instead.
struct WordQuery {
    QString match; // FTS5 expression over `column`; empty when no word is long enough
    QStringList shortWords;
};
WordQuery wordQuery(const QString& column, const QStringList& words);

// A word as one quoted FTS5 string (inner quotes doubled).
QString ftsString(const QString& word);

} // namespace korvel

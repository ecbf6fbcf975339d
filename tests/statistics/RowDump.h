#pragma once
// Statistics rows as one line of text each, so a test compares whole lists
// and a failure shows the row that differs:
//   "H|text|second line", "F|text|second line",
//   "I|text|second line|detail|button|icon|value 1|value 2|value 3".

#include "statistics/StatRow.h"

#include <QStringList>

namespace korvel::testing {

inline QString iconName(RowIcon icon)
{
    static const char* const names[] = {"-", "branch", "sum", "category", "period", "amount", "pesos", "dollars"};
    return QString::fromLatin1(names[int(icon)]);
}

inline QString dump(const ListRow& r)
{
    if (r.kind != RowKind::Item)
        return QStringList{r.kind == RowKind::Header ? QStringLiteral("H") : QStringLiteral("F"), r.text, r.secondLine}
            .join(u'|');
    return QStringList{QStringLiteral("I"), r.text,      r.secondLine, r.detail,   r.button,
                       iconName(r.icon),    r.values[0], r.values[1],  r.values[2]}
        .join(u'|');
}

inline QStringList dump(const ListRows& rows)
{
    QStringList out;
    for (const auto& r : rows)
        out << dump(r);
    return out;
}

// Compares two dumps line by line, naming the first line that differs.
#define KORVEL_COMPARE_ROWS(actual, expected)                                                                          \
    do {                                                                                                               \
        const QStringList a_ = (actual);                                                                               \
        const QStringList e_ = (expected);                                                                             \
        for (qsizetype i_ = 0; i_ < std::min(a_.size(), e_.size()); ++i_)                                              \
            QCOMPARE(a_[i_], e_[i_]);                                                                                  \
        QCOMPARE(a_.size(), e_.size());                                                                                \
    } while (false)

} // namespace korvel::testing

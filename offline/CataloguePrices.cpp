/*
 * Helpers for the catalogue price marks of order lines: dropping a line's mark, building the text
 * of changed prices, and writing and reading the stored "line:level:letter" list. Reading is
 * bounded: characters past 320,000 are ignored and at most 20,000 marks are kept.
 */
#include "offline/CataloguePrices.h"

#include "util/Formatting.h"

#include <QStringList>

namespace korvel {

namespace {
constexpr int kMaxMarks = 20000; // as many as an order's lines can be
constexpr qsizetype kMaxTextLength = 20000 * 16;
} // namespace

// Keeps the order of the other marks and removes every mark of that line, duplicates included.
QList<CataloguePrice> withoutLine(const QList<CataloguePrice>& marks, int nuDetalle)
{
    QList<CataloguePrice> kept;
    for (const CataloguePrice& m : marks)
        if (m.nuDetalle != nuDetalle)
            kept << m;
    return kept;
}

QString priceChangesText(const QList<PriceChange>& changes)
{
    QStringList lines;
    for (const PriceChange& c : changes)
        lines << QStringLiteral("%1: %2 → %3").arg(c.producto, moneyText(c.oldPrice), moneyText(c.newPrice));
    return lines.join(u'\n');
}

QString cataloguePricesText(const QList<CataloguePrice>& marks)
{
    QStringList items;
    for (const CataloguePrice& m : marks)
        items << QStringLiteral("%1:%2:%3").arg(m.nuDetalle).arg(m.unitLevel).arg(m.letter);
    return items.join(u';');
}

QList<CataloguePrice> cataloguePricesFromText(const QString& text)
{
    QList<CataloguePrice> marks;
    // The bound is applied before splitting, so an oversized text is read only up to its first
    // 320,000 characters.
    for (const QStringView item : QStringView(text).left(kMaxTextLength).split(u';', Qt::SkipEmptyParts)) {
        if (marks.size() >= kMaxMarks)
            break;
        const QList<QStringView> parts = item.split(u':');
        // Items without exactly two colons are skipped, for example "3:1".
        if (parts.size() != 3)
            continue;
        bool numbered = false;
        bool levelled = false;
        CataloguePrice m;
        m.nuDetalle = parts[0].toInt(&numbered);
        m.unitLevel = parts[1].toInt(&levelled);
        m.letter = parts[2].toString();
        const bool letterOk =
            m.letter.isEmpty() || (m.letter.size() == 1 && m.letter[0] >= u'A' && m.letter[0] <= u'T');
        // A mark is kept only with a positive line, a level from 1 to 5, and a letter that is
        // empty or one of A to T. For example, "5:2:A" is kept, while "5:6:A", "0:1:" and "5:2:AB"
        // are skipped.
        if (numbered && levelled && m.nuDetalle > 0 && m.unitLevel >= 1 && m.unitLevel <= 5 && letterOk)
            marks << m;
    }
    return marks;
}

} // namespace korvel

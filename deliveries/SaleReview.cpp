/*
 * Parses the server's text of a sale into lines, formats the texts the review list and its labels
 * show, and finds which line a scanned code checks off. The controller calls `readSaleReview` once
 * per folio search and `findUncheckedLine` once per code. The checked flags are kept by the model
 * and passed in.
 */
#include "deliveries/SaleReview.h"

#include "util/Formatting.h"
#include "util/LenientReaders.h"

namespace korvel {

namespace {

double sumOfQuantities(const QList<SaleReviewLine>& lines)
{
    double sum = 0;
    for (const SaleReviewLine& l : lines)
        sum += l.quantity;
    return sum;
}

// " ab1 " and "AB1" compare equal.
QString comparable(const QString& code)
{
    return code.trimmed().toUpper();
}

} // namespace

QList<SaleReviewLine> readSaleReview(const QString& text)
{
    QList<SaleReviewLine> lines;
    qsizetype at = 0;
    // At most `kMaxReviewLines` lines are read; a 101st one is ignored.
    while (lines.size() < kMaxReviewLines) {
        // Text after the last "|" is never read: "A,|B," gives one line.
        const qsizetype end = text.indexOf(QLatin1Char('|'), at);
        if (end < 0)
            break;
        const QStringView line = QStringView(text).mid(at, end - at);
        at = end + 1;

        QString fields[8];
        qsizetype from = 0;
        for (QString& field : fields) {
            // A field needs its own comma: "A,B,C" gives code1 "A" and code2 "B", and "C" is
            // dropped with the rest left empty.
            const qsizetype comma = line.indexOf(QLatin1Char(','), from);
            if (comma < 0)
                break; // this field and the following ones stay empty
            field = line.mid(from, comma - from).left(kMaxReviewField).toString();
            from = comma + 1;
        }
        SaleReviewLine l;
        l.code1 = fields[0];
        l.code2 = fields[1];
        l.code3 = fields[2];
        l.unit = fields[3];
        l.description = fields[4];
        // The C locale reads "1.5" as one and a half whatever the device's locale is.
        l.quantity = readAmount(fields[5], QLocale::c());
        l.price = readAmount(fields[6], QLocale::c());
        l.total = readAmount(fields[7], QLocale::c());
        lines.append(l);
    }
    return lines;
}

QString saleReviewDetail(const SaleReviewLine& line)
{
    return line.code1 + QStringLiteral("  -  ") + moneyText(line.quantity) + QLatin1Char(' ') + line.unit;
}

QString saleReviewFooter(const QList<SaleReviewLine>& lines)
{
    return QString::number(lines.size()) + QStringLiteral(" renglones   -   ") + moneyText(sumOfQuantities(lines))
        + QStringLiteral(" suma");
}

QString saleReviewSummary(const QList<SaleReviewLine>& lines)
{
    return QString::number(lines.size()) + QStringLiteral(" ren   -   ") + moneyText(sumOfQuantities(lines))
        + QStringLiteral(" suma");
}

int findUncheckedLine(const QList<SaleReviewLine>& lines, const QList<bool>& checked, const QString& code)
{
    const QString wanted = comparable(code);
    if (wanted.isEmpty())
        return -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const SaleReviewLine& l = lines[i];
        if (comparable(l.code1) != wanted && comparable(l.code2) != wanted && comparable(l.code3) != wanted)
            continue;
        // Rows past the end of `checked` count as unchecked.
        if (i < checked.size() && checked[i])
            continue;
        return int(i);
    }
    return -1;
}

} // namespace korvel

#pragma once
// The sale review's rules without a screen: the server's text of a sale's
// lines and the check of a product code against them.

#include <QList>
#include <QString>

namespace korvel {

// One line of the sale under review.
struct SaleReviewLine {
    QString code1;
    QString code2;
    QString code3;
    QString unit;
    QString description;
    double quantity = 0;
    double price = 0;
    double total = 0;
    bool operator==(const SaleReviewLine&) const = default;
};

inline constexpr int kMaxReviewLines = 100;
inline constexpr int kMaxReviewField = 255;

// Reads the answer of `RevisionVentaBasicoJSon`: lines ended by "|", eight
// fields per line each ended by ","; at most 100 lines, reading stops where no
// further "|" follows. A missing comma leaves that field and the following
// ones empty; texts keep at most 255 characters; the three numbers are read
// leniently (not a number reads 0).
QList<SaleReviewLine> readSaleReview(const QString& text);

// The row of a line: its detail is code 1 + "  -  " + quantity + " " + unit.
QString saleReviewDetail(const SaleReviewLine& line);
// The summary: count + " renglones   -   " + sum + " suma" for the list's
// footer, count + " ren   -   " + sum + " suma" for `LabelRes`.
QString saleReviewFooter(const QList<SaleReviewLine>& lines);
QString saleReviewSummary(const QList<SaleReviewLine>& lines);

// The first line, in order, that is not checked yet and whose code 1, 2 or 3
// equals the code (both trimmed and compared in upper case); -1 when none.
// An empty code matches nothing.
int findUncheckedLine(const QList<SaleReviewLine>& lines, const QList<bool>& checked, const QString& code);

} // namespace korvel

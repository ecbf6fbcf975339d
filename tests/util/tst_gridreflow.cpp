/*
 * Checks reflowGrid using compact patterns. Each test row turns a string of V and H into a
 * visibility list and runs it through reflowGrid. The returned cells are written as row:column
 * text and compared with the expected line. The expected rows show visible controls filling two
 * columns, left to right and then top to bottom, while hidden controls get no cell and take no
 * slot.
 */
#include "util/GridReflow.h"

#include <QStringList>
#include <QTest>

using namespace korvel;

namespace {

// "VHV": visible, hidden, visible.
QList<bool> visibility(const QString& pattern)
{
    // Any character other than V counts as hidden, so H is only a convention in the patterns.
    QList<bool> visible;
    for (QChar c : pattern)
        visible << (c == QLatin1Char('V'));
    return visible;
}

// "0:0 - 0:1": row:column of each control, "-" for a control without a cell.
QString describe(const QList<std::optional<GridCell>>& cells)
{
    QStringList parts;
    // A missing cell is written as "-", so the text keeps one token per control and each token
    // lines up with its pattern character.
    for (const auto& cell : cells)
        parts << (cell ? QStringLiteral("%1:%2").arg(cell->row).arg(cell->column) : QStringLiteral("-"));
    return parts.join(QLatin1Char(' '));
}

} // namespace

class TstGridReflow : public QObject {
    Q_OBJECT

private slots:
    void reflow_data();
    void reflow();
};

void TstGridReflow::reflow_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");

    QTest::newRow("no controls") << ""
                                 << "";
    QTest::newRow("visible hidden visible") << "VHV"
                                            << "0:0 - 0:1";
    QTest::newRow("all visible") << "VVVVV"
                                 << "0:0 0:1 1:0 1:1 2:0";
    QTest::newRow("first hidden") << "HVV"
                                  << "- 0:0 0:1";
    QTest::newRow("hidden after column 1") << "VVHVV"
                                           << "0:0 0:1 - 1:0 1:1";
    QTest::newRow("several hidden in a row") << "VHHHV"
                                             << "0:0 - - - 0:1";
    // The hidden control is the eighth of ten, so the ninth control moves up into 3:1, the slot
    // the hidden one would have used.
    QTest::newRow("menu without the eighth tile") << "VVVVVVVHVV"
                                                  << "0:0 0:1 1:0 1:1 2:0 2:1 3:0 - 3:1 4:0";
    // With no visible control there are no cells at all, only one "-" per control.
    QTest::newRow("all hidden") << "HHH"
                                << "- - -";
}

void TstGridReflow::reflow()
{
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(describe(reflowGrid(visibility(pattern))), expected);
}

QTEST_GUILESS_MAIN(TstGridReflow)
#include "tst_gridreflow.moc"

// Cents as the lists show them, and the dates of the lists.

#include "statistics/Amounts.h"
#include "statistics/DateTexts.h"

#include "util/Formatting.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <limits>

using namespace korvel;

// Each private slot runs as one Qt Test function, and each _data slot fills the table that QFETCH
// reads in the slot of the same name without the suffix.
class TestAmounts : public QObject {
    Q_OBJECT

private slots:
    void toCents_data();
    void toCents();
    void centsAgreeWithTheMoneyText();
    void dates_data();
    void dates();
};

void TestAmounts::toCents_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("cents");
    QTest::newRow("zero") << 0.0 << qint64(0);
    // The expected cents follow the value as it is shown with two decimals, not the stored double:
    // 2.675 is held slightly below 2.675 yet must give 268, and 1.005 likewise gives 101.
    QTest::newRow("stored below the half, shown rounded up") << 2.675 << qint64(268);
    QTest::newRow("1.005") << 1.005 << qint64(101);
    QTest::newRow("negative half away from zero") << -0.005 << qint64(-1);
    QTest::newRow("binary noise") << 0.1 + 0.2 << qint64(30);
    QTest::newRow("just under ten") << 9.994 << qint64(999);
    QTest::newRow("ten and a third of a cent") << 10.004 << qint64(1000);
    QTest::newRow("millions") << 1234567.891 << qint64(123456789);
    // Non-finite input, NaN here and infinity below, is expected to give 0 cents rather than an
    // undefined conversion to an integer.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << qint64(0);
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << qint64(0);
    // Amounts past ±900000000000000000 cents are expected to clamp at that bound instead of
    // overflowing qint64.
    QTest::newRow("beyond the limit is held there") << 1.0e300 << qint64(900000000000000000LL);
    QTest::newRow("below the limit") << -1.0e300 << qint64(-900000000000000000LL);
}

void TestAmounts::toCents()
{
    QFETCH(double, value);
    QFETCH(qint64, cents);
    // Qualified because inside a member function the bare name would find the slot
    // TestAmounts::toCents.
    QCOMPARE(korvel::toCents(value), cents);
}

// Sums add the cents of each row; they must be the cents the row shows.
void TestAmounts::centsAgreeWithTheMoneyText()
{
    const QLocale c = QLocale::c();
    // A fixed seed makes a failing value come back on every run.
    QRandomGenerator random(20210104);
    // Fails when formatting v directly and formatting its cents turned back into money disagree,
    // because a sum of cents would then differ from the sum of what the rows show.
    auto check = [&](double v) {
        const QString shown = moneyText(v, c);
        const qint64 cents = korvel::toCents(v);
        const QString fromCents = moneyText(korvel::fromCents(cents), c);
        if (shown != fromCents)
            QFAIL(qPrintable(QStringLiteral("%1 shows %2 but counts %3").arg(v, 0, 'g', 17).arg(shown, fromCents)));
    };
    // k / 1000 walks every thousandth from -200 to 200, so every half-cent point where rounding
    // turns is covered.
    for (int k = -200000; k <= 200000; ++k)
        check(k / 1000.0); // every half cent of ±200.000
    for (int i = 0; i < 100000; ++i) {
        // 10 raised to a uniform power in [0, 12), times a fraction in [0, 1), spreads the values
        // over about twelve decades, so large amounts are checked too.
        const double magnitude = std::pow(10.0, random.bounded(12.0)) * random.generateDouble();
        check(random.bounded(2) ? magnitude : -magnitude);
        // Rounding to a thousandth and then adding half a cent gives positive values with three
        // decimals at every size.
        check(std::round(magnitude * 1000.0) / 1000.0 + 0.005);
    }
}

void TestAmounts::dates_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("dayMonth");
    QTest::addColumn<QString>("shortDate");
    QTest::newRow("monday") << QDate(2021, 1, 4) << "Lun 4, Ene 2021"
                            << "04/Ene"
                            << "04/Ene/21";
    QTest::newRow("saturday, december") << QDate(2022, 12, 31) << "Sáb 31, Dic 2022"
                                        << "31/Dic"
                                        << "31/Dic/22";
    QTest::newRow("year 2000") << QDate(2000, 2, 29) << "Mar 29, Feb 2000"
                               << "29/Feb"
                               << "29/Feb/00";
    // An invalid date is expected to give empty text from all three functions, not a partly
    // formatted string.
    QTest::newRow("invalid") << QDate() << ""
                             << ""
                             << "";
}

void TestAmounts::dates()
{
    QFETCH(QDate, date);
    QFETCH(QString, title);
    QFETCH(QString, dayMonth);
    QFETCH(QString, shortDate);
    QCOMPARE(dayTitle(date), title);
    QCOMPARE(dayAndMonth(date), dayMonth);
    // Qualified because QFETCH declared a local QString named shortDate, which hides the function.
    QCOMPARE(korvel::shortDate(date), shortDate);
}

QTEST_GUILESS_MAIN(TestAmounts)
#include "tst_amounts.moc"

/*
 * Checks the locale-aware number and text formatters through Qt data-driven tests: each _data slot
 * builds a table of input, locale and expected text, and its partner slot fetches one row per run
 * and compares. Money shows two decimals and decimal8 eight, both grouped by the locale given or
 * by the default locale, while integers stay ungrouped in both locales tried. Currency codes,
 * month names by number, bracketed suffixes and series prefixes, two date orders and a guarded
 * ratio are covered too. The cleanup slot restores the C default locale so the one test that
 * changes it cannot leak into the others.
 */
#include "util/Formatting.h"

#include <QTest>

#include <limits>

using namespace korvel;

class TstFormatting : public QObject {
    Q_OBJECT

private slots:
    // Runs after each test function; moneyTextUsesDefaultLocale switches the default to de_DE, and
    // without this reset any later call that omits the locale would use German separators.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void moneyText_data();
    void moneyText();
    void moneyTextUsesDefaultLocale();
    void decimal8Text_data();
    void decimal8Text();
    void integerText_data();
    void integerText();
    void currencyCode_data();
    void currencyCode();
    void monthName_data();
    void monthName();
    void shortTexts_data();
    void shortTexts();
    void dates_data();
    void dates();
    void safeRatio_data();
    void safeRatio();
};

void TstFormatting::moneyText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");

    QTest::newRow("zero") << 0.0 << "en_US"
                          << "0.00";
    // -0.0 must print as 0.00, not -0.00; a minus sign shows only when the amount rounds to
    // something nonzero, as the -0.004 and -0.005 rows confirm.
    QTest::newRow("negative zero has no sign") << -0.0 << "en_US"
                                               << "0.00";
    QTest::newRow("minus five") << -5.0 << "en_US"
                                << "-5.00";
    QTest::newRow("one decimal padded") << 1234.5 << "en_US"
                                        << "1,234.50";
    QTest::newRow("millions en_US") << 1234567.891 << "en_US"
                                    << "1,234,567.89";
    QTest::newRow("millions es_MX") << 1234567.891 << "es_MX"
                                    << "1,234,567.89";
    QTest::newRow("millions de_DE") << 1234567.891 << "de_DE"
                                    << "1.234.567,89";
    QTest::newRow("negative de_DE") << -1234.5 << "de_DE"
                                    << "-1.234,50";
    QTest::newRow("below a thousand no separator") << 999.994 << "en_US"
                                                   << "999.99";
    // Grouping must be applied after rounding: 999.995 becomes 1000.00 and so gains a separator,
    // 1,000.00, while 999.994 stays 999.99 without one.
    QTest::newRow("rounds up into thousands") << 999.995 << "en_US"
                                              << "1,000.00";
    // These are stored just below the half; rounding at 14 digits first shows them as written.
    QTest::newRow("2.675 half up") << 2.675 << "en_US"
                                   << "2.68";
    QTest::newRow("1.005 half up") << 1.005 << "en_US"
                                   << "1.01";
    QTest::newRow("0.125 half up") << 0.125 << "en_US"
                                   << "0.13";
    QTest::newRow("tiny negative rounds to zero") << -0.004 << "en_US"
                                                  << "0.00";
    // -0.005 rounds away from zero to -0.01, mirroring 0.125 to 0.13, while -0.004 rounds to zero
    // and loses its sign.
    QTest::newRow("negative half rounds away") << -0.005 << "en_US"
                                               << "-0.01";
    // The expected text keeps only 14 significant digits: 12345678901234.567 becomes
    // 12345678901235, so the last whole digit carries up and the cents print as .00.
    QTest::newRow("beyond 14 significant digits") << 12345678901234.567 << "en_US"
                                                  << "12,345,678,901,235.00";
    QTest::newRow("C locale has no separators") << 1234567.891 << "C"
                                                << "1234567.89";
}

void TstFormatting::moneyText()
{
    QFETCH(double, value);
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    QCOMPARE(korvel::moneyText(value, QLocale(locale)), expected);
}

void TstFormatting::moneyTextUsesDefaultLocale()
{
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    // Called without a locale, both formatters follow QLocale's default: under de_DE, 1234.5
    // groups with a dot and takes a comma for its decimals.
    QCOMPARE(korvel::moneyText(1234.5), "1.234,50");
    QCOMPARE(korvel::decimal8Text(0.5), "0,50000000");
}

void TstFormatting::decimal8Text_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");

    QTest::newRow("latitude") << 19.4326077 << "en_US"
                              << "19.43260770";
    QTest::newRow("longitude") << -99.133208 << "en_US"
                               << "-99.13320800";
    // 0.123456789 has nine decimals; the ninth digit, 9, rounds the eighth up from 8 to 9, giving
    // 0.12345679.
    QTest::newRow("rounded at 8 decimals") << 0.123456789 << "en_US"
                                           << "0.12345679";
    // Unlike integerText, decimal8Text groups thousands: 1234.5 gives 1,234.50000000.
    QTest::newRow("thousands grouped") << 1234.5 << "en_US"
                                       << "1,234.50000000";
    QTest::newRow("de_DE") << 19.4326077 << "de_DE"
                           << "19,43260770";
    QTest::newRow("zero") << 0.0 << "en_US"
                          << "0.00000000";
}

void TstFormatting::decimal8Text()
{
    QFETCH(double, value);
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    QCOMPARE(korvel::decimal8Text(value, QLocale(locale)), expected);
}

void TstFormatting::integerText_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("zero") << qint64(0) << "0";
    QTest::newRow("negative") << qint64(-42) << "-42";
    QTest::newRow("no thousands separator") << qint64(1234567) << "1234567";
    // Fourteen digits still print in full, with no separator and no exponent.
    QTest::newRow("14 digits") << qint64(99999999999999) << "99999999999999";
}

void TstFormatting::integerText()
{
    QFETCH(qint64, value);
    QFETCH(QString, expected);
    // Each row is checked under two locales that group differently; one expected text for both
    // shows the locale has no effect on these integers.
    QCOMPARE(korvel::integerText(value, QLocale(QStringLiteral("en_US"))), expected);
    QCOMPARE(korvel::integerText(value, QLocale(QStringLiteral("de_DE"))), expected);
}

void TstFormatting::currencyCode_data()
{
    QTest::addColumn<int>("currency");
    QTest::addColumn<QString>("expected");

    QTest::newRow("1 pesos") << 1 << "MXN";
    QTest::newRow("2 dollars") << 2 << "USD";
    // Only 1 maps to MXN; every other value tried, 0 and -1 included, expects USD.
    QTest::newRow("0 dollars") << 0 << "USD";
    QTest::newRow("-1 dollars") << -1 << "USD";
}

void TstFormatting::currencyCode()
{
    QFETCH(int, currency);
    QFETCH(QString, expected);
    QCOMPARE(korvel::currencyCode(currency), expected);
}

void TstFormatting::monthName_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("expected");

    QTest::newRow("1") << 1 << "Enero";
    QTest::newRow("9") << 9 << "Septiembre";
    QTest::newRow("12") << 12 << "Diciembre";
    // Codes 101 to 112 select the three-letter form of months 1 to 12; 100 and 113 sit just
    // outside that range and, like 0, 13 and -1, expect "Fuera".
    QTest::newRow("101") << 101 << "Ene";
    QTest::newRow("109") << 109 << "Sep";
    QTest::newRow("112") << 112 << "Dic";
    QTest::newRow("0") << 0 << "Fuera";
    QTest::newRow("13") << 13 << "Fuera";
    QTest::newRow("100") << 100 << "Fuera";
    QTest::newRow("113") << 113 << "Fuera";
    QTest::newRow("-1") << -1 << "Fuera";
}

void TstFormatting::monthName()
{
    QFETCH(int, month);
    QFETCH(QString, expected);
    QCOMPARE(korvel::monthName(month), expected);
}

void TstFormatting::shortTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("prefix");

    QTest::newRow("empty") << ""
                           << ""
                           << "";
    // The suffix rows show trimming (" PZA " gives " (PZA)"), so three spaces trim to nothing and
    // give no suffix; the prefix keeps the text untrimmed and appends one space, making four.
    QTest::newRow("blank is not empty for the series") << "   "
                                                       << ""
                                                       << "    ";
    // Exactly "0" is the only text here whose prefix is empty while its suffix is not; the "00"
    // row shows the test is on the text itself, not its numeric value.
    QTest::newRow("zero") << "0"
                          << " (0)"
                          << "";
    QTest::newRow("padded") << " PZA "
                            << " (PZA)"
                            << " PZA  ";
    QTest::newRow("series") << "A"
                            << " (A)"
                            << "A ";
    QTest::newRow("00 is not 0") << "00"
                                 << " (00)"
                                 << "00 ";
}

void TstFormatting::shortTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, suffix);
    QFETCH(QString, prefix);
    QCOMPARE(bracketedSuffix(text), suffix);
    QCOMPARE(seriesPrefix(text), prefix);
}

void TstFormatting::dates_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("dayFirst");
    QTest::addColumn<QString>("monthFirst");

    // 5 March 2024 has a different day and month, so swapping the two orders would fail:
    // 05/03/2024 day first, 03/05/2024 month first; an invalid date gives empty text in both.
    QTest::newRow("day and month differ") << QDate(2024, 3, 5) << "05/03/2024"
                                          << "03/05/2024";
    QTest::newRow("end of year") << QDate(2023, 12, 31) << "31/12/2023"
                                 << "12/31/2023";
    QTest::newRow("invalid") << QDate() << ""
                             << "";
}

void TstFormatting::dates()
{
    QFETCH(QDate, date);
    QFETCH(QString, dayFirst);
    QFETCH(QString, monthFirst);
    QCOMPARE(dayFirstDate(date), dayFirst);
    QCOMPARE(monthFirstDate(date), monthFirst);
}

void TstFormatting::safeRatio_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("expected");

    // The expected 2.5 is b divided by a (10 / 4), not a over b.
    QTest::newRow("b over a") << 4.0 << 10.0 << 2.5;
    // A zero, negative or NaN a and a zero or negative b all expect 0 in place of a quotient, an
    // infinity or a NaN.
    QTest::newRow("a zero") << 0.0 << 10.0 << 0.0;
    QTest::newRow("b zero") << 4.0 << 0.0 << 0.0;
    QTest::newRow("a negative") << -4.0 << 10.0 << 0.0;
    QTest::newRow("b negative") << 4.0 << -10.0 << 0.0;
    QTest::newRow("a not a number") << std::numeric_limits<double>::quiet_NaN() << 1.0 << 0.0;
}

void TstFormatting::safeRatio()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, expected);
    QCOMPARE(korvel::safeRatio(a, b), expected);
}

QTEST_GUILESS_MAIN(TstFormatting)
#include "tst_formatting.moc"

/*
 * Checks normalizeSearchText, which maps text to an accent-free, upper-case form for searching.
 * The rows cover Spanish letters and accents typed as separate combining marks. They also cover
 * upper-casing that changes length, and punctuation and emoji that must pass through untouched.
 * The remaining rows cover marks that are dropped and broken UTF-16, where unpaired surrogates
 * become the replacement character.
 */
#include "util/SearchText.h"

#include <QTest>

using namespace korvel;

class TstSearchText : public QObject {
    Q_OBJECT

private slots:
    void normalize_data();
    void normalize();
};

void TstSearchText::normalize_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("accents lower") << QStringLiteral("áéíóú àèìòù") << QStringLiteral("AEIOU AEIOU");
    QTest::newRow("accents upper") << QStringLiteral("ÁÉÍÓÚ") << QStringLiteral("AEIOU");
    QTest::newRow("ñ") << QStringLiteral("niño") << QStringLiteral("NINO");
    QTest::newRow("Ñ") << QStringLiteral("ÑANDÚ") << QStringLiteral("NANDU");
    QTest::newRow("ü") << QStringLiteral("pingüino Güero") << QStringLiteral("PINGUINO GUERO");
    // The acute accent here is a separate combining mark after the e, and it is removed just as a
    // precomposed é would be.
    QTest::newRow("combining accent typed apart") << QStringLiteral("Pe\u0301rez") << QStringLiteral("PEREZ");
    QTest::newRow("case, digits and blanks") << QStringLiteral("Martillo  16 oz") << QStringLiteral("MARTILLO  16 OZ");
    // Upper-casing ß yields SS, so the result is one character longer than the input.
    QTest::newRow("sharp s widens") << QStringLiteral("Straße") << QStringLiteral("STRASSE");
    // The characters % and _ and both kinds of quote pass through unchanged; only the letters are
    // upper-cased.
    QTest::newRow("wildcards and quotes kept")
        << QStringLiteral("50%_a \"b\" 'c'") << QStringLiteral("50%_A \"B\" 'C'");
    QTest::newRow("emoji kept") << QStringLiteral("🔨 martillo") << QStringLiteral("🔨 MARTILLO");
    // The skin-tone modifier after the thumb is kept, unlike the marks that are dropped in the
    // rows below.
    QTest::newRow("skin tone kept") << QStringLiteral("👍🏽") << QStringLiteral("👍🏽");
    // The variation selector and the combining keycap are both marks, so they are removed and only
    // the digit is left.
    QTest::newRow("keycap marks dropped") << QStringLiteral("1\uFE0F\u20E3") << QStringLiteral("1");
    // This mark lies outside the basic plane, so it is stored as a surrogate pair; the pair is
    // handled as one code point and dropped whole.
    QTest::newRow("mark outside the basic plane dropped")
        << QStringLiteral("a") + QString::fromUcs4(U"\U0001D167") << QStringLiteral("A");
    const QString replacement(QChar(QChar::ReplacementCharacter));
    QTest::newRow("lone high surrogate replaced")
        << QString(QChar(0xD83D)) + QStringLiteral("a") << replacement + QStringLiteral("A");
    QTest::newRow("lone low surrogate replaced")
        << QStringLiteral("x") + QString(QChar(0xDC00)) << QStringLiteral("X") + replacement;
    // The lone high surrogate becomes one replacement character and does not swallow the following
    // e or its accent.
    QTest::newRow("high surrogate before a mark")
        << QString(QChar(0xD83D)) + QStringLiteral("e\u0301") << replacement + QStringLiteral("E");
    // A low surrogate followed by a high one does not form a pair, so each is replaced on its own.
    QTest::newRow("swapped pair") << QString(QChar(0xDE00)) + QString(QChar(0xD83D)) << replacement + replacement;
}

void TstSearchText::normalize()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(normalizeSearchText(text), expected);
}

QTEST_GUILESS_MAIN(TstSearchText)
#include "tst_searchtext.moc"

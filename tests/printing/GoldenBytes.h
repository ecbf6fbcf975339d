#pragma once
// Printer bytes as readable text, for golden files and failure messages:
// printable ASCII as itself, "\\" for a backslash, "\r" and "\n" for CR and
// LF, "\xHH" for any other byte, and a real line break after every "\n" so
// a golden file reads like the ticket. Line breaks in the text are ignored
// when it is read back.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTest>

namespace golden {

inline QByteArray escape(const QByteArray& bytes)
{
    QByteArray out;
    for (char ch : bytes) {
        const uchar c = uchar(ch);
        if (c == '\\')
            out += "\\\\";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n\n";
        else if (c >= 0x20 && c < 0x7F)
            out += char(c);
        else
            out += "\\x" + QByteArray::number(c, 16).rightJustified(2, '0').toUpper();
    }
    return out;
}

inline QByteArray unescape(const QByteArray& text)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n')
            continue;
        if (c != '\\' || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        const char k = text[++i];
        if (k == 'r')
            out += '\r';
        else if (k == 'n')
            out += '\n';
        else if (k == 'x' && i + 2 < text.size()) {
            out += char(text.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else
            out += k;
    }
    return out;
}

// Hex bytes such as "1B 40 0A".
inline QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

inline QString path(const QString& name)
{
    return QStringLiteral(KORVEL_TEST_DATA "/golden/") + name + QStringLiteral(".txt");
}

// Compares with the golden file of that name; with KORVEL_UPDATE_GOLDEN=1
// in the environment the file is (re)written instead, to be reviewed.
inline bool matches(const QString& name, const QByteArray& bytes)
{
    const QString file = path(name);
    if (qEnvironmentVariableIntValue("KORVEL_UPDATE_GOLDEN") == 1) {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        out.write(escape(bytes));
        return true;
    }
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        qWarning("missing golden file %s", qPrintable(file));
        return false;
    }
    const QByteArray expected = unescape(in.readAll());
    if (expected == bytes)
        return true;
    qsizetype at = 0;
    while (at < expected.size() && at < bytes.size() && expected[at] == bytes[at])
        ++at;
    qWarning("%s differs at byte %lld\n expected: %s\n actual:   %s", qPrintable(name), qlonglong(at),
             escape(expected.mid(std::max<qsizetype>(0, at - 40), 120)).constData(),
             escape(bytes.mid(std::max<qsizetype>(0, at - 40), 120)).constData());
    return false;
}

} // namespace golden

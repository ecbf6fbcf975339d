/*
 * Reads and changes single keys of an INI file by finding the key in the raw bytes with the
 * IniText helpers. A change splices in the new encoded value and writes the whole file back
 * through QSaveFile. Every change reads the file, edits it and replaces it while holding one lock
 * for the whole process. Reads take no lock and return nothing when the file, section or key is
 * missing. The typed readers and writers all go through readValue and writeValue as text, with
 * integers in base 10, reals in the object's locale and dates in ISO format.
 */
#include "shell/settings/IniFile.h"

#include "shell/settings/IniText.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>

namespace korvel {

namespace {

// One static mutex serves every IniFile object and every path. Without it, two writers in this
// process could both read the old content, and each would drop the other's change.
QMutex& writeMutex()
{
    static QMutex mutex;
    return mutex;
}

QString failure(const QString& path, const QString& reason)
{
    return QStringLiteral("%1: %2").arg(path, reason);
}

// The whole file before a rewrite; nothing for a file that does not exist.
// Never replace a file whose content could not be read.
QByteArray readForRewrite(const QString& path)
{
    QFile in(path);
    if (!in.exists())
        return {};
    if (!in.open(QIODevice::ReadOnly))
        throw IniError(failure(path, in.errorString()));
    QByteArray data = in.readAll();
    // A read error after opening throws instead of returning partial data, so a rewrite never cuts
    // the file short.
    if (in.error() != QFileDevice::NoError)
        throw IniError(failure(path, in.errorString()));
    return data;
}

// Replaces the file atomically with `data`, readable and writable by its owner
// only (also when the file it replaces was open to others).
void replaceWith(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw IniError(failure(path, file.errorString()));
    // The rights are set on the file being written before commit, so the replaced file ends up
    // owner-only.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(data) != data.size()) {
        const QString reason = file.errorString();
        // Cancelling leaves the existing file as it was.
        file.cancelWriting();
        throw IniError(failure(path, reason));
    }
    if (!file.commit())
        throw IniError(failure(path, file.errorString()));
}

} // namespace

IniError::IniError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text)
{}

IniFile::IniFile(QString path, const QLocale& locale) : m_path(std::move(path)), m_locale(locale)
{
    // Without group separators, 1234.5 is written as "1234.5" and not as "1,234.5", and the same
    // locale reads it back.
    m_locale.setNumberOptions(m_locale.numberOptions() | QLocale::OmitGroupSeparator);
}

std::optional<QString> IniFile::readValue(const QString& section, const QString& key) const
{
    // Invalid names read as missing here, while writeValue throws for them.
    if (!isValidIniSectionName(section) || !isValidIniKeyName(key))
        return std::nullopt;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = file.readAll();
    file.close();
    const IniKeyLocation loc = locateIniKey(data, section, key);
    if (!loc.keyFound)
        return std::nullopt;
    // valueBegin and valueEnd are byte offsets into data, covering only the value text.
    return decodeIniValue(data.constData() + loc.valueBegin, data.constData() + loc.valueEnd);
}

void IniFile::writeValue(const QString& section, const QString& key, const QString& value)
{
    if (!isValidIniSectionName(section))
        throw IniError(failure(m_path, QStringLiteral("invalid section name \"%1\"").arg(section)));
    if (!isValidIniKeyName(key))
        throw IniError(failure(m_path, QStringLiteral("invalid key name \"%1\"").arg(key)));

    const QMutexLocker lock(&writeMutex());
    const QByteArray data = readForRewrite(m_path);

    const IniKeyLocation loc = locateIniKey(data, section, key);
    const QByteArray encoded = encodeIniValue(value);
    QByteArray out;
    if (loc.keyFound) {
        // Keep the key as it is spelled in the file and the line's own break.
        out.reserve(data.size() + encoded.size());
        out.append(data.constData(), loc.valueBegin);
        out.append(encoded);
        out.append(data.constData() + loc.valueEnd, data.size() - loc.valueEnd);
    } else {
        // A new line uses the file's own line break.
        const QByteArray br = iniLineBreakOf(data);
        QByteArray line = key.toUtf8() + '=' + encoded + br;
        if (loc.sectionFound) {
            if (loc.insertNeedsBreak)
                line.prepend(br);
            out = data;
            out.insert(loc.insertAt, line);
        } else {
            out = data;
            // If the last line has no newline, one is added first so that the new section header
            // starts its own line.
            if (!out.isEmpty() && !out.endsWith('\n'))
                out.append(br);
            out.append('[' + section.toUtf8() + ']' + br + line);
        }
    }

    replaceWith(m_path, out);
}

bool IniFile::removeValue(const QString& section, const QString& key)
{
    if (!isValidIniSectionName(section) || !isValidIniKeyName(key))
        return false;
    const QMutexLocker lock(&writeMutex());
    QByteArray data = readForRewrite(m_path);
    bool removed = false;
    // Every copy of the key in the section is removed. The key is searched for again after each
    // removal because the offsets shift.
    for (;;) {
        const IniKeyLocation loc = locateIniKey(data, section, key);
        if (!loc.keyFound)
            break;
        // This is the start of the line that holds the value. It is 0 when the key is on the first
        // line.
        qsizetype begin = data.lastIndexOf('\n', loc.valueBegin - 1) + 1;
        // A UTF-8 byte-order mark in front of the first line is kept.
        if (begin == 0 && data.startsWith("\xEF\xBB\xBF"))
            begin = 3;
        const qsizetype nl = data.indexOf('\n', loc.valueEnd);
        // The line is removed through its '\n', or up to the end of the file when the last line
        // has none.
        data.remove(begin, (nl < 0 ? data.size() : nl + 1) - begin);
        removed = true;
    }
    if (removed)
        replaceWith(m_path, data);
    return removed;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    return readValue(section, key).value_or(defaultValue);
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    writeValue(section, key, value);
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    const std::optional<QString> text = readValue(section, key);
    if (!text)
        return defaultValue;
    bool ok = false;
    // Surrounding spaces are allowed, but text such as "12abc" fails and gives the default.
    const int value = text->trimmed().toInt(&ok, 10);
    return ok ? value : defaultValue;
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeValue(section, key, QString::number(value));
}

bool IniFile::readSwitch(const QString& section, const QString& key, bool defaultValue) const
{
    // Only a stored 1 reads as true, so "2" gives false. Text that cannot be parsed gives the
    // default.
    return readInteger(section, key, defaultValue ? 1 : 0) == 1;
}

void IniFile::writeSwitch(const QString& section, const QString& key, bool value)
{
    writeInteger(section, key, value ? 1 : 0);
}

double IniFile::readReal(const QString& section, const QString& key, const QString& defaultValue) const
{
    // The default is text and goes through the same locale parse. Unlike readInteger, a bad stored
    // or default value throws instead of falling back.
    const QString text = readValue(section, key).value_or(defaultValue);
    bool ok = false;
    const double value = m_locale.toDouble(text.trimmed(), &ok);
    if (!ok)
        throw IniError(QStringLiteral("\"%1\" is not a valid floating point value").arg(text));
    return value;
}

void IniFile::writeReal(const QString& section, const QString& key, double value)
{
    writeValue(section, key, realText(value));
}

QString IniFile::realText(double value) const
{
    // The shortest text that reads back to the same double, for example "0.1" or "0,1" depending
    // on the locale's decimal sign.
    return m_locale.toString(value, 'g', QLocale::FloatingPointShortest);
}

QDateTime IniFile::readDateTime(const QString& section, const QString& key, const QDateTime& defaultValue) const
{
    const std::optional<QString> text = readValue(section, key);
    if (!text)
        return defaultValue;
    const QDateTime value = QDateTime::fromString(text->trimmed(), Qt::ISODateWithMs);
    return value.isValid() ? value : defaultValue;
}

void IniFile::writeDateTime(const QString& section, const QString& key, const QDateTime& value)
{
    // An invalid date is stored as empty text, which reads back as the default because it does not
    // parse.
    writeValue(section, key, value.isValid() ? value.toString(Qt::ISODateWithMs) : QString());
}

} // namespace korvel

/*
 * Turns a record described by RecordInfo into bytes and back. The bytes are a 32-bit layout mark,
 * then each field in fieldList order: numbers as their raw bytes, strings as length-prefixed
 * UTF-16, byte arrays as length-prefixed bytes, and other kinds as length-prefixed JSON text.
 * recordFromBlob reads them with Input in the same order. It refuses the blob on a mark mismatch,
 * a run that is too short or too long, or bytes left over.
 */
#include "offline/RecordBlob.h"

#include "service/JsonCodec.h"
#include "service/ServiceError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QString>

#include <cstring>

namespace korvel {

namespace {

// The layout: every field's name and kind, in order.
quint32 layoutMark(const RecordInfo& info)
{
    // The text is the record name, then for each field a '|', the field name and a digit for its
    // kind; renaming, reordering, adding or retyping a field changes this text and so the hash.
    QByteArray names(info.name);
    for (const FieldInfo& f : info.fieldList())
        names.append('|').append(f.name, f.nameLength).append(char('0' + int(f.kind)));
    // FNV-1a: the same in every process and every build.
    quint32 hash = 2166136261u;
    for (const char c : std::as_const(names))
        hash = (hash ^ quint8(c)) * 16777619u;
    return hash;
}

template <typename T>
void put(QByteArray& out, T value)
{
    // Values are written as raw bytes in the machine's byte order, and Input::get reads them back
    // the same way.
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void putBytes(QByteArray& out, const char* data, qsizetype size)
{
    // Example: a two-character QString gives a prefix of 4 followed by its 4 UTF-16 bytes.
    put(out, qint32(size));
    out.append(data, size);
}

class Input {
public:
    explicit Input(QByteArrayView data) : m_data(data) {}
    template <typename T>
    bool get(T& value)
    {
        // Compares against the bytes remaining instead of adding to m_at, and leaves value
        // untouched when too few bytes remain.
        if (m_data.size() - m_at < qsizetype(sizeof value))
            return false;
        std::memcpy(&value, m_data.data() + m_at, sizeof value);
        m_at += qsizetype(sizeof value);
        return true;
    }
    // A length-prefixed run of bytes.
    bool bytes(QByteArrayView& out)
    {
        qint32 size = 0;
        // A negative length, or one longer than what remains, refuses the blob.
        if (!get(size) || size < 0 || m_data.size() - m_at < size)
            return false;
        out = m_data.sliced(m_at, size);
        m_at += size;
        return true;
    }
    bool atEnd() const { return m_at == m_data.size(); }

private:
    QByteArrayView m_data;
    qsizetype m_at = 0;
};

} // namespace

QByteArray recordToBlob(const RecordInfo& info, const void* record)
{
    QByteArray out;
    out.reserve(1024);
    put(out, layoutMark(info));
    for (const FieldInfo& f : info.fieldList()) {
        const void* member = f.member(record);
        switch (f.kind) {
        case FieldKind::Int: put(out, *static_cast<const qint32*>(member)); break;
        case FieldKind::Double: put(out, *static_cast<const double*>(member)); break;
        case FieldKind::Boolean: put(out, quint8(*static_cast<const bool*>(member) ? 1 : 0)); break;
        case FieldKind::String: {
            const QString& s = *static_cast<const QString*>(member);
            // size() counts UTF-16 units, so the byte count is twice that number.
            putBytes(out, reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
            break;
        }
        case FieldKind::Bytes: {
            const QByteArray& b = *static_cast<const QByteArray*>(member);
            putBytes(out, b.constData(), b.size());
            break;
        }
        default: {
            // Dates and anything rarer travel as their JSON text.
            QByteArray json;
            json::appendField(json, f, member);
            putBytes(out, json.constData(), json.size());
            break;
        }
        }
    }
    return out;
}

bool recordFromBlob(const RecordInfo& info, void* record, QByteArrayView blob)
{
    Input in(blob);
    quint32 mark = 0;
    if (!in.get(mark) || mark != layoutMark(info))
        return false;
    for (const FieldInfo& f : info.fieldList()) {
        void* member = f.member(record);
        switch (f.kind) {
        case FieldKind::Int:
            if (!in.get(*static_cast<qint32*>(member)))
                return false;
            break;
        case FieldKind::Double:
            if (!in.get(*static_cast<double*>(member)))
                return false;
            break;
        case FieldKind::Boolean: {
            quint8 b = 0;
            if (!in.get(b))
                return false;
            *static_cast<bool*>(member) = b != 0;
            break;
        }
        case FieldKind::String: {
            QByteArrayView bytes;
            // An odd byte count cannot hold whole UTF-16 units.
            if (!in.bytes(bytes) || bytes.size() % 2)
                return false;
            QString& s = *static_cast<QString*>(member);
            if (bytes.isEmpty())
                s.clear();
            else
                s = QString(reinterpret_cast<const QChar*>(bytes.data()), bytes.size() / 2);
            break;
        }
        case FieldKind::Bytes: {
            QByteArrayView bytes;
            if (!in.bytes(bytes))
                return false;
            *static_cast<QByteArray*>(member) = bytes.toByteArray();
            break;
        }
        default: {
            QByteArrayView json;
            if (!in.bytes(json))
                return false;
            // Wrapped in brackets, the field's JSON text should parse as a one-element array;
            // anything else refuses the blob.
            const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + json.toByteArray() + QByteArray("]"));
            if (!doc.isArray() || doc.array().size() != 1)
                return false;
            try {
                json::fieldFromJson(f, member, doc.array().at(0));
            } catch (const ServiceError&) {
                return false;
            }
            break;
        }
        }
    }
    // Bytes left after the last field also refuse the blob.
    return in.atEnd();
}

} // namespace korvel

/*
 * Builds SOAP envelopes for RPC/encoded messages from records described by RecordInfo and
 * FieldInfo. Writer walks a record's field list and, for each FieldKind, writes a typed scalar
 * element, a nil element, a nested record or a SOAP-ENC array. The Style decides how nested
 * records appear. They are either written inline, or left as href references that are queued in
 * m_pending and written after the operation element. Each public encode function uses a fresh
 * Writer, because message() moves its buffer out. encodeFault writes a Fault body directly, and
 * doubleText gives the xsd:double text.
 */
#include "service/SoapEncoder.h"

#include "service/XsdTypes.h"

#include <charconv>
#include <cmath>
#include <deque>
#include <optional>

namespace korvel::soap {
namespace {

// Declares every prefix the body uses, including NS2 for record types, so xsi:type values and
// multiref elements written outside the operation element still resolve.
constexpr const char kEnvelopeOpen[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""
    " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
    " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
    " xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\""
    " xmlns:NS2=\"urn:korvelIntf\">"
    "<SOAP-ENV:Body SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">";
constexpr const char kEnvelopeClose[] = "</SOAP-ENV:Body></SOAP-ENV:Envelope>";

// Appends UTF-8 text escaped for element content. Carriage returns travel as
// references (a reader would otherwise fold "\r\n" into "\n"); control
// characters that XML 1.0 cannot carry at all are left out.
void appendEscaped(QByteArray& out, QByteArrayView utf8)
{
    // Copies unchanged bytes in runs: `run` marks the first byte not yet copied, and each escaped
    // or dropped byte flushes the run before it. Multi-byte UTF-8 sequences have every byte at
    // 0x80 or above, so they pass through untouched.
    const char* p = utf8.data();
    const qsizetype n = utf8.size();
    qsizetype run = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        const char* replacement = nullptr;
        bool drop = false;
        switch (c) {
        case '&': replacement = "&amp;"; break;
        case '<': replacement = "&lt;"; break;
        case '>': replacement = "&gt;"; break;
        case '\r': replacement = "&#13;"; break;
        case '\t':
        case '\n': break;
        // Quotes need no escape in element content, so only bytes below 0x20 other than tab and
        // newline are dropped here.
        default: drop = c < 0x20; break;
        }
        if (replacement || drop) {
            out.append(p + run, i - run);
            if (replacement)
                out.append(replacement);
            run = i + 1;
        }
    }
    // Flushes the tail after the last special byte; for text with none, this one append copies all
    // of it.
    out.append(p + run, n - run);
}

void appendInt(QByteArray& out, qint64 v)
{
    // 24 bytes hold any qint64; the longest, its minimum, is 20 characters with the sign.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr - buf);
}

class Writer {
public:
    explicit Writer(Style style) : m_style(style) { m_out.reserve(4096); }

    // Writes the whole envelope in one pass. In MultiRef style the operation element holds only
    // href references, and the queued records are written after it in the order queued. A record
    // written there may queue more, which the same loop picks up. Example: a request with one
    // record field and a two-item array gets hrefs #1, #2, #3 inside it, then elements with ids 1,
    // 2, 3 after it.
    QByteArray message(const char* element, const RecordInfo& info, const void* record)
    {
        m_out.append(kEnvelopeOpen);
        m_out.append("<NS1:").append(element).append(" xmlns:NS1=\"").append(kServiceNamespace).append("\">");
        fields(info, record);
        m_out.append("</NS1:").append(element).append('>');
        while (!m_pending.empty()) {
            const Pending p = m_pending.front();
            m_pending.pop_front();
            m_out.append("<NS2:").append(p.info->xmlName).append(" id=\"");
            appendInt(m_out, p.id);
            m_out.append("\" xsi:type=\"NS2:").append(p.info->xmlName).append("\">");
            fields(*p.info, p.record);
            m_out.append("</NS2:").append(p.info->xmlName).append('>');
        }
        m_out.append(kEnvelopeClose);
        // Moving the buffer out leaves the Writer empty, so each Writer serves one message.
        return std::move(m_out);
    }

private:
    // A record referenced by an href but not yet written; `id` is the number in that href.
    struct Pending {
        const RecordInfo* info;
        const void* record;
        int id;
    };

    void fields(const RecordInfo& info, const void* record)
    {
        for (const FieldInfo& f : info.fieldList())
            value(f, f.member(record));
    }

    void open(std::string_view name, const char* type)
    {
        m_out.append('<').append(name.data(), qsizetype(name.size())).append(" xsi:type=\"").append(type).append("\">");
    }
    void close(std::string_view name) { m_out.append("</").append(name.data(), qsizetype(name.size())).append('>'); }
    void nil(std::string_view name, const char* type)
    {
        m_out.append('<').append(name.data(), qsizetype(name.size())).append(" xsi:type=\"").append(type);
        m_out.append("\" xsi:nil=\"true\"/>");
    }
    void scalar(std::string_view name, const char* type, QByteArrayView text, bool escape)
    {
        open(name, type);
        if (escape)
            appendEscaped(m_out, text);
        else
            m_out.append(text);
        close(name);
    }

    // In MultiRef style the record is not written here. An empty element pointing at a fresh id
    // takes its place, and the record is queued for message() to write later. Otherwise the record
    // is written inline, typed by its xmlName.
    void record(std::string_view name, const RecordInfo& info, const void* rec)
    {
        if (m_style == Style::MultiRef) {
            const int id = m_nextId++;
            m_out.append('<').append(name.data(), qsizetype(name.size())).append(" href=\"#");
            appendInt(m_out, id);
            m_out.append("\"/>");
            m_pending.push_back({&info, rec, id});
            return;
        }
        m_out.append('<').append(name.data(), qsizetype(name.size())).append(" xsi:type=\"NS2:").append(info.xmlName);
        m_out.append("\">");
        fields(info, rec);
        close(name);
    }

    // Items go through record(), so in MultiRef style each item is an href too. The arrayType
    // carries the count, e.g. three items of X give "NS2:X[3]".
    void array(std::string_view name, const FieldInfo& f, const void* vec)
    {
        const RecordInfo& element = *f.element;
        const std::size_t n = element.vectorSize(vec);
        m_out.append('<').append(name.data(), qsizetype(name.size()));
        m_out.append(" xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"NS2:").append(element.xmlName).append('[');
        appendInt(m_out, qint64(n));
        m_out.append("]\">");
        for (std::size_t i = 0; i < n; ++i)
            record("item", element, element.vectorAt(const_cast<void*>(vec), i));
        close(name);
    }

    // `member` points at the field inside its record and is cast to the C++ type its FieldKind
    // implies, so kind and member type must agree.
    void value(const FieldInfo& f, const void* member)
    {
        const std::string_view name = f.wireName();
        switch (f.kind) {
        case FieldKind::Int: {
            QByteArray t;
            appendInt(t, *static_cast<const qint32*>(member));
            scalar(name, "xsd:int", t, false);
            break;
        }
        case FieldKind::Double:
            scalar(name, "xsd:double", doubleText(*static_cast<const double*>(member)), false);
            break;
        case FieldKind::Boolean:
            scalar(name, "xsd:boolean", *static_cast<const bool*>(member) ? "true" : "false", false);
            break;
        // Only String and Char texts can hold markup characters, so only they are escaped; the
        // other kinds produce fixed ASCII forms.
        case FieldKind::String: scalar(name, "xsd:string", static_cast<const QString*>(member)->toUtf8(), true); break;
        case FieldKind::Char: {
            const QChar c = *static_cast<const QChar*>(member);
            // A null QChar becomes an empty string element, not a nil one.
            scalar(name, "xsd:string", c.isNull() ? QByteArray() : QString(c).toUtf8(), true);
            break;
        }
        case FieldKind::DateTime: {
            const auto& v = *static_cast<const XsDateTime*>(member);
            // An invalid date goes out as xsi:nil, since an empty element is no xsd:dateTime
            // lexical form.
            if (v.isNull())
                nil(name, "xsd:dateTime");
            else
                scalar(name, "xsd:dateTime", v.toString().toLatin1(), false);
            break;
        }
        case FieldKind::Date: {
            const auto& v = *static_cast<const XsDate*>(member);
            if (v.isNull())
                nil(name, "xsd:date");
            else
                scalar(name, "xsd:date", v.toString().toLatin1(), false);
            break;
        }
        case FieldKind::Time: {
            const auto& v = *static_cast<const XsTime*>(member);
            if (v.isNull())
                nil(name, "xsd:time");
            else
                scalar(name, "xsd:time", v.toString().toLatin1(), false);
            break;
        }
        case FieldKind::DateTimeObject: {
            const auto& v = *static_cast<const std::optional<XsDateTime>*>(member);
            // Both an empty optional and an optional holding a null value are sent as nil.
            if (!v || v->isNull())
                nil(name, "xsd:dateTime");
            else
                scalar(name, "xsd:dateTime", v->toString().toLatin1(), false);
            break;
        }
        case FieldKind::Bytes:
            scalar(name, "xsd:base64Binary", static_cast<const QByteArray*>(member)->toBase64(), false);
            break;
        case FieldKind::Record: record(name, *f.element, member); break;
        case FieldKind::Array: array(name, f, member); break;
        }
    }

    Style m_style;
    QByteArray m_out;
    std::deque<Pending> m_pending;
    int m_nextId = 1;
};

} // namespace

// NaN and the infinities use the XML Schema spellings. Any other value gets to_chars' shortest
// text that reads back to the same double, e.g. 0.1 gives "0.1" and 1e21 gives "1e+21".
QByteArray doubleText(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return QByteArray(buf, r.ptr - buf);
}

QByteArray encodeRequest(const OperationInfo& op, const void* request, Style style)
{
    return Writer(style).message(op.name, *op.request, request);
}

QByteArray encodeResponse(const OperationInfo& op, const void* response, Style style)
{
    return Writer(style).message(op.response->name, *op.response, response);
}

QByteArray encodeMessage(const char* element, const RecordInfo& info, const void* record, Style style)
{
    return Writer(style).message(element, info, record);
}

// The Fault goes straight into the Body with no operation element, and both texts are escaped
// because they may hold any characters.
QByteArray encodeFault(const QString& faultCode, const QString& faultString)
{
    QByteArray out(kEnvelopeOpen);
    out.append("<SOAP-ENV:Fault><faultcode>");
    appendEscaped(out, faultCode.toUtf8());
    out.append("</faultcode><faultstring>");
    appendEscaped(out, faultString.toUtf8());
    out.append("</faultstring></SOAP-ENV:Fault>");
    out.append(kEnvelopeClose);
    return out;
}

} // namespace korvel::soap

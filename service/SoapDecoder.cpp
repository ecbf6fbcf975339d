#include "service/SoapDecoder.h"

#include "service/JsonCodec.h"
#include "service/TransportErrors.h"
#include "service/XsdTypes.h"

#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace korvel::soap {
namespace {

using Node = XmlTree::Node;

constexpr int kMaxRecordDepth = 64;
constexpr int kMaxHrefHops = 32; // along one chain of references

// What one message may cost to decode: the records, arrays and texts it
// builds plus a fixed charge per element visited, at most this multiple of
// the message's size plus an allowance for small messages with many empty
// fields. An element shared by several references is counted at each of
// them, as whoever reads the records (a list, a printout, JSON) sees a copy
// at each. A well-formed answer uses about one times its size.
constexpr std::size_t kBudgetFactor = 8;
constexpr std::size_t kBudgetAllowance = 8u << 20;
constexpr std::size_t kVisitCost = 16;
// Whatever its size, no answer may build more than this: with the answer
// itself (at most CallLimits::maxAnswerBytes) and its element tree, it keeps
// a phone's app well within its memory. Lists read element by element
// (decodeResponseStreamed) are charged one element at a time.
constexpr std::size_t kMaxDecodedBytes = 160u << 20;
// Elements of an answer written out as it is read (360 MB of tree).
constexpr std::size_t kStreamedMaxElements = 9'000'000;
// A text costs its UTF-16 copy plus the allocation that holds it.
constexpr std::size_t kTextOverhead = 32;
// References followed per message. Each element is decoded once, so an
// honest message follows each of its hrefs about once.
constexpr std::size_t kHopFactor = 4;
constexpr std::size_t kHopAllowance = 64;

std::string_view trimmed(std::string_view t)
{
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!t.empty() && space(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && space(t.back()))
        t.remove_suffix(1);
    return t;
}

QString latin(std::string_view t)
{
    return QString::fromUtf8(t.data(), qsizetype(t.size()));
}

// What the user reads when an answer cannot be read; what was wrong with it
// is the detail.
ServiceError unreadableAnswer(const QString& technical)
{
    return ServiceError::withDetail(ServiceError::Kind::Malformed,
                                    QStringLiteral("El servidor envió una respuesta que no se puede leer. Intente de "
                                                   "nuevo; si sigue igual, avise al administrador del sistema."),
                                    technical);
}

class Reader {
public:
    Reader(const XmlTree& tree, const char* context)
        : m_tree(tree), m_context(context), m_request(std::string_view(context) == "request"),
          m_budget(std::min(kBudgetFactor * tree.documentSize() + kBudgetAllowance,
                            m_request ? std::numeric_limits<std::size_t>::max() : kMaxDecodedBytes)),
          m_hopLimit(kHopFactor * tree.hrefCount() + kHopAllowance)
    {}

    [[noreturn]] void fail(const QString& what) const
    {
        const QString technical = QStringLiteral("Malformed %1: %2").arg(QLatin1String(m_context), what);
        if (m_request)
            throw ServiceError(ServiceError::Kind::Malformed, technical);
        throw unreadableAnswer(technical);
    }

    [[noreturn]] Q_DECL_COLD_FUNCTION void tooLarge(const QString& why) const
    {
        if (m_request)
            throw ServiceError(ServiceError::Kind::Malformed,
                               QStringLiteral("solicitud demasiado grande: %1").arg(why));
        throw ServiceError(ServiceError::Kind::Malformed,
                           QStringLiteral("La respuesta del servidor es demasiado grande para este equipo (%1): %2. "
                                          "Reduzca la búsqueda e intente de nuevo.")
                               .arg(byteSizeText(qint64(m_tree.documentSize())), why));
    }

    // What was charged so far; settle() gives back what was built since a
    // mark once it has been let go (an element written out and dropped).
    std::size_t mark() const { return m_spent; }
    void settle(std::size_t mark)
    {
        m_spent = std::min(m_spent, mark);
        // Shared elements are kept no longer than what was let go.
        m_shared.clear();
    }

    // Counts what decoding builds, before it is built.
    void charge(std::size_t bytes)
    {
        m_spent += bytes;
        if (m_spent > m_budget)
            tooLarge(QStringLiteral("leerla ocuparía más de %1 MB de memoria").arg((m_budget + (1u << 20) - 1) >> 20));
    }

    const Node& resolve(const Node& start)
    {
        const Node* n = &start;
        for (int hops = 0; m_tree.hasHref(*n); ++hops) {
            if (hops >= kMaxHrefHops)
                fail(QStringLiteral("references loop at #%1").arg(latin(m_tree.href(start))));
            if (++m_hops > m_hopLimit)
                tooLarge(QStringLiteral("sigue más de %1 referencias entre sus elementos").arg(m_hopLimit));
            const Node* target = m_tree.target(*n);
            if (!target)
                fail(QStringLiteral("reference #%1 has no element").arg(latin(m_tree.href(*n))));
            n = target;
        }
        return *n;
    }

    // A record value. An element that several references name is decoded
    // once and copied: its texts and bytes are shared, its arrays copied.
    void recordValue(const RecordInfo& info, void* rec, const Node& element, int depth)
    {
        if (!m_tree.isMultiReferenced(element)) {
            record(info, rec, element, depth);
            return;
        }
        auto [it, inserted] = m_shared.try_emplace(std::make_pair(&element, &info));
        Shared& shared = it->second;
        if (inserted) {
            charge(info.byteSize);
            shared.value = Holder(info.create(), info.destroy);
            shared.decoding = true;
            const std::size_t before = m_spent;
            record(info, shared.value.get(), element, depth);
            shared.cost = m_spent - before;
            shared.decoding = false;
        } else if (shared.decoding) {
            fail(QStringLiteral("%1 contains itself through references").arg(QLatin1String(info.name)));
        } else {
            charge(shared.cost);
        }
        info.assign(rec, shared.value.get());
    }

    void record(const RecordInfo& info, void* rec, const Node& element, int depth)
    {
        if (depth > kMaxRecordDepth)
            fail(QStringLiteral("records nested too deeply in %1").arg(QLatin1String(info.name)));
        int hint = 0;
        for (const Node* child = m_tree.firstChild(element); child; child = m_tree.nextSibling(*child)) {
            charge(kVisitCost);
            const int index = info.fieldIndex(m_tree.name(*child), hint);
            if (index < 0)
                continue; // a field this client does not know
            hint = index + 1;
            const FieldInfo& f = info.fields[index];
            field(info, f, f.member(rec), resolve(*child), depth);
        }
        if (info.isList()) {
            // A Count larger than the array sent is taken as the array length.
            auto* count = static_cast<qint32*>(info.fields[info.countField].member(rec));
            const FieldInfo& arrayField = info.fields[info.arrayField];
            const std::size_t size = arrayField.element->vectorSize(arrayField.member(rec));
            if (*count < 0)
                *count = 0;
            if (std::size_t(*count) > size)
                *count = qint32(size);
        }
    }

    std::string_view text(const Node& n) { return m_tree.text(n, m_scratch); }

    [[noreturn]] void badValue(const RecordInfo& owner, const FieldInfo& f, std::string_view value, const char* type)
    {
        QString shown = latin(value.substr(0, 40));
        fail(QStringLiteral("%1.%2: '%3' is not a valid %4")
                 .arg(QLatin1String(owner.name), latin(f.wireName()), shown, QLatin1String(type)));
    }

    // A calendar value, empty when nil or blank. Some servers send a date-time
    // where a date or a time is declared; its part is taken.
    template <class T>
    std::optional<T> calendar(const RecordInfo& owner, const FieldInfo& f, const Node& node, bool nil, const char* type)
    {
        const std::string_view t = nil ? std::string_view() : trimmed(text(node));
        if (t.empty())
            return std::nullopt;
        if (const auto v = T::parse(t))
            return v;
        if constexpr (std::is_same_v<T, XsDate>) {
            if (const auto dt = XsDateTime::parse(t))
                return XsDate{dt->date, dt->zone};
        } else if constexpr (std::is_same_v<T, XsTime>) {
            if (const auto dt = XsDateTime::parse(t))
                return XsTime{dt->time, dt->zone};
        }
        badValue(owner, f, t, type);
    }

    void field(const RecordInfo& owner, const FieldInfo& f, void* member, const Node& node, int depth)
    {
        const bool nil = m_tree.isNil(node);
        switch (f.kind) {
        case FieldKind::Int: {
            auto& out = *static_cast<qint32*>(member);
            const std::string_view t = nil ? std::string_view() : trimmed(text(node));
            out = 0;
            if (t.empty())
                return;
            std::string_view digits = t;
            if (digits.front() == '+')
                digits.remove_prefix(1);
            qint64 v = 0;
            const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
            if (r.ec != std::errc() || r.ptr != digits.data() + digits.size() || v < std::numeric_limits<qint32>::min()
                || v > std::numeric_limits<qint32>::max())
                badValue(owner, f, t, "int");
            out = qint32(v);
            return;
        }
        case FieldKind::Double: {
            auto& out = *static_cast<double*>(member);
            const std::string_view t = nil ? std::string_view() : trimmed(text(node));
            out = 0;
            if (t.empty())
                return;
            // Amounts and quantities a server sends must be numbers: an
            // answer holding NaN or INF is refused rather than shown as
            // "nan". A request may carry them; the server says why it refuses.
            if (t == "INF" || t == "+INF" || t == "-INF" || t == "NaN") {
                if (!m_request)
                    throw ServiceError::withDetail(
                        ServiceError::Kind::Malformed,
                        QStringLiteral("El servidor envió un importe o una cantidad que no es un número (%1 = %2). "
                                       "Avise al administrador del sistema.")
                            .arg(latin(f.wireName()), latin(t)),
                        QStringLiteral("Malformed answer: %1.%2 is not a finite number ('%3')")
                            .arg(QLatin1String(owner.name), latin(f.wireName()), latin(t)));
                out = t == "NaN" ? std::numeric_limits<double>::quiet_NaN()
                                 : (t.front() == '-' ? -std::numeric_limits<double>::infinity()
                                                     : std::numeric_limits<double>::infinity());
                return;
            }
            std::string_view digits = t;
            if (digits.front() == '+')
                digits.remove_prefix(1);
            double v = 0;
            const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
            if (r.ec != std::errc() || r.ptr != digits.data() + digits.size() || std::isnan(v) || std::isinf(v))
                badValue(owner, f, t, "double");
            out = v;
            return;
        }
        case FieldKind::Boolean: {
            auto& out = *static_cast<bool*>(member);
            const std::string_view t = nil ? std::string_view() : trimmed(text(node));
            if (t.empty() || t == "false" || t == "0")
                out = false;
            else if (t == "true" || t == "1")
                out = true;
            else
                badValue(owner, f, t, "boolean");
            return;
        }
        case FieldKind::String: {
            auto& out = *static_cast<QString*>(member);
            if (nil) {
                out.clear();
                return;
            }
            const std::string_view t = text(node);
            if (!t.empty())
                charge(2 * t.size() + kTextOverhead);
            out = QString::fromUtf8(t.data(), qsizetype(t.size()));
            return;
        }
        case FieldKind::Char: {
            auto& out = *static_cast<QChar*>(member);
            const std::string_view t = nil ? std::string_view() : text(node);
            // The first character is all that is kept: at most four bytes.
            const QString s = QString::fromUtf8(t.data(), qsizetype(std::min<std::size_t>(t.size(), 4)));
            out = s.isEmpty() ? QChar() : s.front();
            return;
        }
        case FieldKind::DateTime:
            *static_cast<XsDateTime*>(member) =
                calendar<XsDateTime>(owner, f, node, nil, "dateTime").value_or(XsDateTime{});
            return;
        case FieldKind::Date:
            *static_cast<XsDate*>(member) = calendar<XsDate>(owner, f, node, nil, "date").value_or(XsDate{});
            return;
        case FieldKind::Time:
            *static_cast<XsTime*>(member) = calendar<XsTime>(owner, f, node, nil, "time").value_or(XsTime{});
            return;
        case FieldKind::DateTimeObject:
            *static_cast<std::optional<XsDateTime>*>(member) = calendar<XsDateTime>(owner, f, node, nil, "dateTime");
            return;
        case FieldKind::Bytes: {
            auto& out = *static_cast<QByteArray*>(member);
            out.clear();
            if (nil)
                return;
            const std::string_view t = text(node);
            charge(2 * t.size());
            QByteArray compact;
            compact.reserve(qsizetype(t.size()));
            for (char c : t)
                if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                    compact.append(c);
            auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                badValue(owner, f, t, "base64Binary");
            out = std::move(decoded.decoded);
            return;
        }
        case FieldKind::Record: {
            f.element->assign(member, emptyRecord(*f.element));
            if (!nil)
                recordValue(*f.element, member, node, depth + 1);
            return;
        }
        case FieldKind::Array: {
            const RecordInfo& element = *f.element;
            element.vectorResize(member, 0);
            if (nil)
                return;
            std::size_t count = 0;
            for (const Node* item = m_tree.firstChild(node); item; item = m_tree.nextSibling(*item))
                ++count;
            charge(count * (element.byteSize + kVisitCost));
            element.vectorResize(member, count);
            std::size_t i = 0;
            for (const Node* item = m_tree.firstChild(node); item; item = m_tree.nextSibling(*item), ++i) {
                const Node& target = resolve(*item);
                if (!m_tree.isNil(target))
                    recordValue(element, element.vectorAt(member, i), target, depth + 1);
            }
            return;
        }
        }
    }

    // A default-constructed value of a record type, kept for resets.
    static const void* emptyRecord(const RecordInfo& info)
    {
        thread_local std::vector<std::pair<const RecordInfo*, std::unique_ptr<void, void (*)(void*)>>> cache;
        for (const auto& [i, p] : cache)
            if (i == &info)
                return p.get();
        cache.emplace_back(&info, std::unique_ptr<void, void (*)(void*)>(info.create(), info.destroy));
        return cache.back().second.get();
    }

private:
    using Holder = std::unique_ptr<void, void (*)(void*)>;
    struct Shared {
        Holder value{nullptr, nullptr};
        std::size_t cost = 0; // what decoding it was charged
        bool decoding = false;
    };

    const XmlTree& m_tree;
    const char* m_context;
    bool m_request;
    std::string m_scratch;
    std::size_t m_budget;
    std::size_t m_spent = 0;
    std::size_t m_hopLimit;
    std::size_t m_hops = 0;
    std::map<std::pair<const Node*, const RecordInfo*>, Shared> m_shared;
};

const Node& bodyOf(const XmlTree& tree, Reader& r)
{
    const Node* envelope = tree.root();
    if (!envelope || tree.name(*envelope) != "Envelope")
        r.fail(QStringLiteral("not a SOAP envelope"));
    for (const Node* n = tree.firstChild(*envelope); n; n = tree.nextSibling(*n))
        if (tree.name(*n) == "Body")
            return *n;
    r.fail(QStringLiteral("the envelope has no Body"));
}

// The message element among the Body's children: the one named `wanted` when
// given, else the first that is not an independent (multi-reference) element,
// which may stand before it as well as after it.
const Node& messageOf(const XmlTree& tree, Reader& r, std::string_view wanted)
{
    const Node& body = bodyOf(tree, r);
    if (!tree.firstChild(body))
        r.fail(QStringLiteral("the Body is empty"));
    if (!wanted.empty())
        for (const Node* n = tree.firstChild(body); n; n = tree.nextSibling(*n))
            if (tree.name(*n) == wanted)
                return *n;
    for (const Node* n = tree.firstChild(body); n; n = tree.nextSibling(*n))
        if (!tree.isIndependent(*n))
            return *n;
    r.fail(QStringLiteral("the Body holds only multi-reference elements"));
}

[[noreturn]] void throwFault(const XmlTree& tree, const Node& fault)
{
    QString code, text;
    for (const Node* n = tree.firstChild(fault); n; n = tree.nextSibling(*n)) {
        const std::string_view name = tree.name(*n);
        if (name == "faultcode" || name == "Code")
            code = tree.textString(*n).trimmed();
        else if (name == "faultstring" || name == "Reason")
            text = tree.textString(*n).trimmed();
    }
    if (text.isEmpty())
        text = code.isEmpty() ? QStringLiteral("SOAP Fault without a text") : code;
    throw ServiceError(ServiceError::Kind::Fault, text, code);
}

// Fills a message record (the parameters of a request or response) from the
// operation element. The result may arrive under another name than "return".
void message(const XmlTree& tree, Reader& r, const Node& element, const RecordInfo& info, void* record,
             bool resultFirst)
{
    int hint = 0;
    bool resultSeen = false;
    for (const Node* child = tree.firstChild(element); child; child = tree.nextSibling(*child)) {
        r.charge(kVisitCost);
        const std::string_view name = tree.name(*child);
        int index = info.fieldIndex(name, hint);
        if (index < 0 && resultFirst && !resultSeen
            && (name == "result" || name == "Result" || (name.size() > 6 && name.substr(name.size() - 6) == "Result")))
            index = 0;
        if (index < 0)
            continue;
        if (resultFirst && index == 0)
            resultSeen = true;
        hint = index + 1;
        const FieldInfo& f = info.fields[index];
        r.field(info, f, f.member(record), r.resolve(*child), 0);
    }
}

// The answer of another operation of this service, sent where this one's was
// expected; any other name is accepted, as SOAP gives it no meaning.
bool isOtherOperationsResponse(std::string_view name, std::string_view wanted)
{
    constexpr std::string_view suffix = "Response";
    if (name == wanted || name.size() <= suffix.size() || name.substr(name.size() - suffix.size()) != suffix)
        return false;
    return findOperation(name.substr(0, name.size() - suffix.size())) != nullptr;
}

} // namespace

void decodeRecord(const XmlTree& tree, const XmlTree::Node& element, const RecordInfo& info, void* record,
                  const char* context)
{
    Reader r(tree, context);
    r.recordValue(info, record, r.resolve(element), 0);
}

namespace {

void parseAnswer(XmlTree& tree, const QByteArray& document)
{
    if (document.trimmed().isEmpty())
        throw unreadableAnswer(QStringLiteral("Malformed answer: the server sent nothing"));
    if (!tree.parse(document)) {
        if (tree.error().startsWith(QLatin1String("too many elements")))
            throw ServiceError(ServiceError::Kind::Malformed,
                               QStringLiteral("La respuesta del servidor es demasiado grande para este equipo (%1): "
                                              "tiene más de %2 elementos. Reduzca la búsqueda e intente de nuevo.")
                                   .arg(byteSizeText(document.size()))
                                   .arg(tree.maxElements()));
        throw unreadableAnswer(QStringLiteral("Malformed answer: %1").arg(tree.error()));
    }
}

// The answer's message element, after any Fault was thrown.
const Node& answerElement(const XmlTree& tree, Reader& r, const char* element)
{
    const std::string_view wanted(element);
    const Node& body = bodyOf(tree, r);
    for (const Node* n = tree.firstChild(body); n; n = tree.nextSibling(*n))
        if (tree.name(*n) == "Fault" && !tree.isIndependent(*n))
            throwFault(tree, *n);
    const Node& answer = messageOf(tree, r, wanted);
    if (isOtherOperationsResponse(tree.name(answer), wanted))
        r.fail(QStringLiteral("expected %1, received %2").arg(QLatin1String(element), latin(tree.name(answer))));
    return answer;
}

void decodeInto(const QByteArray& document, const char* element, const RecordInfo& info, void* record, bool resultFirst)
{
    XmlTree tree;
    parseAnswer(tree, document);
    Reader r(tree, "answer");
    message(tree, r, answerElement(tree, r, element), info, record, resultFirst);
}

using Holder = std::unique_ptr<void, void (*)(void*)>;

Holder newRecord(const RecordInfo& info)
{
    return Holder(info.create(), info.destroy);
}

// Writes answers as JSON while reading them: the elements of a list are
// decoded, written and dropped one at a time, so a list is never held whole.
class JsonWriter {
public:
    JsonWriter(const XmlTree& tree, Reader& r, const std::function<void(QByteArray&)>& flush)
        : m_tree(tree), m_r(r), m_flush(flush)
    {}

    QByteArray out;

    // The element of each field of `info` among the children of `element`
    // (resolved; nullptr when absent); the last one sent wins, as when decoding.
    std::vector<const Node*> fieldNodes(const RecordInfo& info, const Node& element, bool resultFirst)
    {
        std::vector<const Node*> nodes(std::size_t(info.fieldCount), nullptr);
        int hint = 0;
        bool resultSeen = false;
        for (const Node* child = m_tree.firstChild(element); child; child = m_tree.nextSibling(*child)) {
            m_r.charge(kVisitCost);
            const std::string_view name = m_tree.name(*child);
            int index = info.fieldIndex(name, hint);
            if (index < 0 && resultFirst && !resultSeen
                && (name == "result" || name == "Result"
                    || (name.size() > 6 && name.substr(name.size() - 6) == "Result")))
                index = 0;
            if (index < 0)
                continue;
            if (resultFirst && index == 0)
                resultSeen = true;
            hint = index + 1;
            nodes[std::size_t(index)] = &m_r.resolve(*child);
        }
        return nodes;
    }

    // One field whose element is `node` (or absent), as json::appendField writes it.
    void field(const RecordInfo& owner, const FieldInfo& f, const Node* node)
    {
        if (f.kind == FieldKind::Record && f.element->isList() && node && !m_tree.isNil(*node)) {
            list(*f.element, *node);
            return;
        }
        const std::size_t mark = m_r.mark();
        Holder holder = newRecord(owner);
        if (node)
            m_r.field(owner, f, f.member(holder.get()), *node, 0);
        json::appendField(out, f, f.member(holder.get()));
        holder.reset();
        m_r.settle(mark);
        flushIfFull();
    }

private:
    // A list record: its Count (never more than the elements sent) and its
    // elements one by one; any other field as usual.
    void list(const RecordInfo& info, const Node& element)
    {
        const std::vector<const Node*> nodes = fieldNodes(info, element, false);
        const Node* array = nodes[std::size_t(info.arrayField)];
        if (array && m_tree.isNil(*array))
            array = nullptr;
        std::size_t sent = 0;
        if (array)
            for (const Node* item = m_tree.firstChild(*array); item; item = m_tree.nextSibling(*item))
                ++sent;
        out.append('{');
        for (int i = 0; i < info.fieldCount; ++i) {
            const FieldInfo& f = info.fields[i];
            if (i)
                out.append(',');
            out.append('"').append(f.name, f.nameLength).append("\":");
            if (i == info.countField) {
                qint32 count = 0;
                if (const Node* n = nodes[std::size_t(i)]) {
                    Holder holder = newRecord(info);
                    m_r.field(info, f, f.member(holder.get()), *n, 0);
                    count = *static_cast<const qint32*>(f.member(holder.get()));
                }
                out.append(QByteArray::number(std::min<qint64>(std::max<qint64>(count, 0), qint64(sent))));
            } else if (i == info.arrayField) {
                elements(*f.element, array);
            } else {
                field(info, f, nodes[std::size_t(i)]);
            }
        }
        out.append('}');
    }

    void elements(const RecordInfo& info, const Node* array)
    {
        out.append('[');
        if (array) {
            Holder empty = newRecord(info);
            Holder element = newRecord(info);
            bool first = true;
            for (const Node* item = m_tree.firstChild(*array); item; item = m_tree.nextSibling(*item)) {
                const std::size_t mark = m_r.mark();
                m_r.charge(info.byteSize + kVisitCost);
                info.assign(element.get(), empty.get());
                const Node& target = m_r.resolve(*item);
                if (!m_tree.isNil(target))
                    m_r.recordValue(info, element.get(), target, 1);
                if (!first)
                    out.append(',');
                first = false;
                json::appendRecord(out, info, element.get());
                m_r.settle(mark);
                flushIfFull();
            }
        }
        out.append(']');
    }

    void flushIfFull()
    {
        if (out.size() >= (64 << 10))
            m_flush(out);
    }

    const XmlTree& m_tree;
    Reader& m_r;
    const std::function<void(QByteArray&)>& m_flush;
};

} // namespace

void decodeResponse(const QByteArray& document, const OperationInfo& op, void* response)
{
    decodeInto(document, op.response->name, *op.response, response, op.hasResult);
}

void writeResponseJson(const QByteArray& document, const OperationInfo& op,
                       const std::function<void(QByteArray&)>& flush)
{
    XmlTree tree;
    // No records are held, so the tree may be larger than for a decoded answer.
    tree.setMaxElements(kStreamedMaxElements);
    parseAnswer(tree, document);
    Reader r(tree, "answer");
    const Node& answer = answerElement(tree, r, op.response->name);
    JsonWriter w(tree, r, flush);
    const RecordInfo& info = *op.response;
    const std::vector<const Node*> nodes = w.fieldNodes(info, answer, op.hasResult);
    w.out.append('{');
    int first = 0;
    if (op.hasResult) {
        w.out.append("\"result\":");
        w.field(info, info.fields[0], nodes[0]);
        w.out.append(',');
        first = 1;
    }
    w.out.append("\"out\":{");
    for (int i = first; i < info.fieldCount; ++i) {
        const FieldInfo& f = info.fields[i];
        if (i > first)
            w.out.append(',');
        w.out.append('"').append(f.name, f.nameLength).append("\":");
        w.field(info, f, nodes[std::size_t(i)]);
    }
    w.out.append("}}");
    flush(w.out);
}

void decodeMessage(const QByteArray& document, const char* element, const RecordInfo& info, void* record)
{
    decodeInto(document, element, info, record, false);
}

const XmlTree::Node& messageElement(const XmlTree& tree)
{
    Reader r(tree, "request");
    return messageOf(tree, r, {});
}

void decodeRequest(const XmlTree& tree, const OperationInfo& op, void* request)
{
    Reader r(tree, "request");
    const Node& element = messageOf(tree, r, op.name);
    if (tree.name(element) != std::string_view(op.name))
        r.fail(QStringLiteral("expected %1").arg(QLatin1String(op.name)));
    message(tree, r, element, *op.request, request, false);
}

} // namespace korvel::soap

/*
 * Parses an XML byte document into one flat array of nodes, with slot 0 meaning "no node", and
 * nodes linked to each other by firstChild and nextSibling indices. A node stores offsets and
 * lengths into the kept document bytes rather than copies; text that arrives in several pieces is
 * joined into the side buffer `m_side` instead. Only the attributes href, id and the prefixed
 * type, nil and root are recorded. After the whole document is read, `resolveReferences` links
 * each href to the node holding that id. `text` decodes entity references only when it is asked
 * for a node's text. A failed `parse` leaves the tree empty with the reason in `m_error`.
 */
#include "service/xml/XmlTree.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace korvel {
namespace {

// Only the four XML whitespace bytes count; any other byte, including the bytes of multi-byte
// UTF-8 sequences, is content.
inline bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A name scan stops at any of these bytes, so `<a/>` yields the name "a" and `x="1"` yields "x".
inline bool endsName(char c)
{
    return isSpace(c) || c == '/' || c == '>' || c == '=' || c == '<' || c == '"' || c == '\'';
}

bool allSpace(const char* p, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        if (!isSpace(p[i]))
            return false;
    return true;
}

// Encodes a code point as UTF-8 in one to four bytes. For example, 0xE9 is below 0x800 and so
// becomes the two bytes 0xC3 0xA9. Callers pass only values up to 0x10FFFF.
void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

// The encoding named in the XML declaration, lower-cased; empty when none.
std::string declaredEncoding(std::string_view doc)
{
    // The declaration is read only when it opens the document. For example, `<?xml version="1.0"
    // encoding='ISO-8859-1'?>` yields "iso-8859-1".
    if (doc.substr(0, 5) != "<?xml")
        return {};
    const auto end = doc.find("?>");
    const std::string_view decl = doc.substr(0, end == std::string_view::npos ? doc.size() : end);
    const auto at = decl.find("encoding");
    if (at == std::string_view::npos)
        return {};
    // Skips the eight letters of "encoding", then any spaces and '=' before the quote.
    std::size_t i = at + 8;
    while (i < decl.size() && (isSpace(decl[i]) || decl[i] == '='))
        ++i;
    if (i >= decl.size() || (decl[i] != '"' && decl[i] != '\''))
        return {};
    const char quote = decl[i++];
    const auto close = decl.find(quote, i);
    if (close == std::string_view::npos)
        return {};
    std::string name(decl.substr(i, close - i));
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return name;
}

} // namespace

// Replaces the five predefined entities and numeric character references, and turns "\r\n" or a
// lone '\r' into '\n'. It returns false on any other reference; `out` is then only partly written.
bool decodeXmlText(std::string_view raw, std::string& out)
{
    out.clear();
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '\r') {
            out.push_back('\n');
            if (i + 1 < raw.size() && raw[i + 1] == '\n')
                ++i;
            continue;
        }
        if (c != '&') {
            out.push_back(c);
            continue;
        }
        const auto semi = raw.find(';', i + 1);
        // The ';' must lie at most 12 bytes after the '&'. This is enough for "&#x10FFFF;", whose
        // ';' sits 9 bytes after its '&'.
        if (semi == std::string_view::npos || semi - i > 12)
            return false;
        const std::string_view ref = raw.substr(i + 1, semi - i - 1);
        if (ref == "lt")
            out.push_back('<');
        else if (ref == "gt")
            out.push_back('>');
        else if (ref == "amp")
            out.push_back('&');
        else if (ref == "quot")
            out.push_back('"');
        else if (ref == "apos")
            out.push_back('\'');
        else if (ref.size() >= 2 && ref[0] == '#') {
            char32_t cp = 0;
            // Only a lowercase 'x' marks a hexadecimal reference.
            const bool hex = ref[1] == 'x';
            const std::string_view digits = ref.substr(hex ? 2 : 1);
            if (digits.empty())
                return false;
            for (char d : digits) {
                int v;
                if (d >= '0' && d <= '9')
                    v = d - '0';
                else if (hex && d >= 'a' && d <= 'f')
                    v = d - 'a' + 10;
                else if (hex && d >= 'A' && d <= 'F')
                    v = d - 'A' + 10;
                else
                    return false;
                cp = cp * (hex ? 16 : 10) + char32_t(v);
                // The value is checked after every digit, so it stays at most 0x10FFFF before the
                // next multiplication and the char32_t cannot overflow.
                if (cp > 0x10FFFF)
                    return false;
            }
            // Rejects NUL and surrogate code points, which cannot be encoded as UTF-8 text.
            if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF))
                return false;
            appendUtf8(out, cp);
        } else {
            return false;
        }
        i = semi;
    }
    return true;
}

// Empties the tree so that a failed parse leaves no half-built nodes. The byte offset counts from
// the start of the text being parsed, which is after any BOM and after re-encoding to UTF-8.
bool XmlTree::fail(const char* what, std::size_t at)
{
    m_error = QStringLiteral("%1 at byte %2").arg(QLatin1String(what)).arg(at);
    m_nodes.clear();
    m_ids.clear();
    m_hrefCount = 0;
    return false;
}

bool XmlTree::addText(quint32 index, std::size_t begin, std::size_t end, bool cdata)
{
    // Once an element has a child element, it keeps no text. For example, `<a>x<b/>y</a>` leaves
    // `a` with no text, because 'x' is cleared when `b` opens and 'y' is skipped here.
    Node& n = m_nodes[index];
    if (n.flags & HasElementChildren)
        return true; // text between child elements carries no value here
    const std::size_t len = end - begin;
    if (len == 0)
        return true;
    const char* p = m_data + begin;
    // Text inside CDATA is literal, so it is never decoded for '&' or '\r'.
    const bool hasReferences = !cdata && std::memchr(p, '&', len);
    const bool needsDecoding = hasReferences || (!cdata && std::memchr(p, '\r', len));
    std::string piece;
    if (hasReferences && !decodeXmlText(std::string_view(p, len), piece))
        return false;
    // The first piece stays in the document and is decoded only when it is read. Its references
    // were already checked above, so a bad reference fails the parse now rather than later.
    if (n.textLength == 0 && !(n.flags & TextInSideBuffer)) {
        n.text = quint32(begin);
        n.textLength = quint32(len);
        if (needsDecoding)
            n.flags |= TextNeedsDecoding;
        return true;
    }
    // A second piece (after a comment or CDATA section): assemble the decoded
    // text in the side buffer.
    if (!(n.flags & TextInSideBuffer)) {
        // For example, with "ab<!--c-->de", the first piece "ab" is copied here, already decoded,
        // and "de" is appended after it below.
        std::string first;
        const std::string_view raw(m_data + n.text, n.textLength);
        if (n.flags & TextNeedsDecoding)
            decodeXmlText(raw, first);
        else
            first.assign(raw);
        // `n.text` now means an offset into `m_side` instead of the document.
        n.text = quint32(m_side.size());
        m_side += first;
        n.flags = quint16((n.flags | TextInSideBuffer) & ~TextNeedsDecoding);
    } else if (n.text + n.textLength != m_side.size()) {
        // Another node wrote to the side buffer since; move this text to the end.
        const std::string moved = m_side.substr(n.text, n.textLength);
        // The node's text must stay one contiguous range of `m_side`. Its old copy is left behind
        // as unused bytes.
        n.text = quint32(m_side.size());
        m_side += moved;
    }
    if (needsDecoding)
        decodeXmlText(std::string_view(p, len), piece);
    else
        piece.assign(p, len);
    m_side += piece;
    // Offsets and lengths are quint32, so the side buffer must stay below that range.
    if (m_side.size() >= 0xFFFFFFF0u)
        return false;
    n.textLength = quint32(m_side.size() - n.text);
    return true;
}

// Each call replaces all earlier state. Node offsets point into `m_document`, which is kept for as
// long as the tree is.
bool XmlTree::parse(const QByteArray& document)
{
    m_error.clear();
    m_nodes.clear();
    m_side.clear();
    m_ids.clear();
    m_hrefCount = 0;
    m_size = 0;
    m_document = document;

    std::string_view doc(m_document.constData(), std::size_t(m_document.size()));
    // A UTF-8 byte order mark is dropped before the declaration is looked for.
    if (doc.size() >= 3 && doc.substr(0, 3) == "\xEF\xBB\xBF")
        doc.remove_prefix(3);
    const std::string encoding = declaredEncoding(doc);
    // US-ASCII is a subset of UTF-8, so it needs no conversion.
    if (!encoding.empty() && encoding != "utf-8" && encoding != "utf8" && encoding != "us-ascii") {
        QStringDecoder decoder(encoding.c_str());
        if (!decoder.isValid()) {
            m_error = QStringLiteral("unsupported encoding %1").arg(QString::fromStdString(encoding));
            return false;
        }
        const QString text = decoder.decode(QByteArrayView(doc.data(), qsizetype(doc.size())));
        // All later offsets refer to the UTF-8 bytes. The declaration still names the old
        // encoding, but it is skipped as a processing instruction.
        m_document = text.toUtf8();
        doc = std::string_view(m_document.constData(), std::size_t(m_document.size()));
    }
    // Node offsets are quint32, so the document must fit below that range.
    if (doc.size() >= 0xFFFFFFF0u)
        return fail("document too large", 0);

    m_data = doc.data();
    m_size = doc.size();
    const char* d = m_data;
    const std::size_t size = m_size;
    // Room for as many elements as there are '<': the array never moves
    // while it grows (a move holds the old and the new copy at once, three
    // times the tree), and the pages past the last element are never touched.
    std::size_t tags = 0;
    // For example, `<a><b/></a>` has three '<', so room is reserved for four nodes: slot 0 plus
    // three, although only two elements are made.
    for (const char* p = d; (p = static_cast<const char*>(std::memchr(p, '<', std::size_t(d + size - p)))); ++p)
        ++tags;
    const std::size_t maxNodes = std::min<std::size_t>(tags, m_maxElements) + 1;
    m_nodes.reserve(maxNodes);
    m_nodes.emplace_back(); // slot 0: "no node"

    // One open element. `qname` is the full name, prefix included, which its end tag must repeat
    // exactly. `lastChild` lets the next child be linked without walking the sibling list.
    struct Open {
        quint32 node;
        quint32 qname;
        quint32 qnameLength;
        quint32 lastChild;
    };
    std::vector<Open> stack;
    stack.reserve(32);
    bool haveRoot = false;
    std::size_t pos = 0;

    while (pos < size) {
        const char* lt = static_cast<const char*>(std::memchr(d + pos, '<', size - pos));
        const std::size_t textEnd = lt ? std::size_t(lt - d) : size;
        if (textEnd > pos) {
            if (stack.empty()) {
                // Outside the document element, only whitespace is allowed between the
                // declaration, comments and processing instructions.
                if (!allSpace(d + pos, textEnd - pos))
                    return fail("text outside the document element", pos);
            } else {
                if (!addText(stack.back().node, pos, textEnd, false))
                    return fail("malformed character or entity reference", pos);
            }
        }
        if (!lt)
            break;
        pos = textEnd;
        const std::string_view rest(d + pos, size - pos);

        if (rest.substr(0, 4) == "<!--") {
            const auto end = rest.find("-->", 4);
            if (end == std::string_view::npos)
                return fail("unterminated comment", pos);
            // Comments are skipped. Text before and after a comment reaches `addText` as two
            // pieces.
            pos += end + 3;
            continue;
        }
        if (rest.substr(0, 9) == "<![CDATA[") {
            const auto end = rest.find("]]>", 9);
            if (end == std::string_view::npos)
                return fail("unterminated CDATA section", pos);
            if (stack.empty())
                return fail("CDATA outside the document element", pos);
            // Passes the bytes between "<![CDATA[" and "]]>".
            if (!addText(stack.back().node, pos + 9, pos + end, true))
                return fail("text too large", pos);
            pos += end + 3;
            continue;
        }
        if (rest.substr(0, 2) == "<?") {
            const auto end = rest.find("?>", 2);
            if (end == std::string_view::npos)
                return fail("unterminated processing instruction", pos);
            pos += end + 2;
            continue;
        }
        // Any other "<!" form, a DOCTYPE in particular, is refused, so a document cannot declare
        // its own entities.
        if (rest.substr(0, 2) == "<!")
            return fail("document type declarations are not accepted", pos);

        if (rest.substr(0, 2) == "</") {
            std::size_t i = pos + 2;
            const std::size_t nameStart = i;
            while (i < size && !endsName(d[i]))
                ++i;
            if (stack.empty())
                return fail("end tag without start tag", pos);
            const Open& top = stack.back();
            // `prefix:Name` must be closed by the same prefix; `</Name>` does not match it.
            if (i - nameStart != top.qnameLength || std::memcmp(d + nameStart, d + top.qname, top.qnameLength) != 0)
                return fail("end tag does not match its start tag", pos);
            while (i < size && isSpace(d[i]))
                ++i;
            if (i >= size || d[i] != '>')
                return fail("'>' expected", i);
            pos = i + 1;
            stack.pop_back();
            continue;
        }

        // Start tag.
        if (stack.empty() && haveRoot)
            return fail("more than one document element", pos);
        if (stack.size() >= std::size_t(kMaxDepth))
            return fail("elements nested too deeply", pos);
        std::size_t i = pos + 1;
        const std::size_t nameStart = i;
        while (i < size && !endsName(d[i]))
            ++i;
        if (i == nameStart)
            return fail("element name expected", i);
        const std::size_t nameEnd = i;
        // The local name follows the last ':'. "soap:Envelope" is stored as "Envelope", and "a:"
        // is refused because its local part is empty.
        std::size_t local = nameStart;
        for (std::size_t k = nameStart; k < nameEnd; ++k)
            if (d[k] == ':')
                local = k + 1;
        if (local == nameEnd || nameEnd - local > 0xFFFF)
            return fail("bad element name", nameStart);

        if (m_nodes.size() >= maxNodes)
            return fail("too many elements", pos);
        const quint32 index = quint32(m_nodes.size());
        m_nodes.emplace_back();
        Node* node = &m_nodes.back();
        node->name = quint32(local);
        node->nameLength = quint16(nameEnd - local);

        bool selfClosing = false;
        for (;;) {
            // `before` marks where the scan stood after the name or the previous value. If no
            // whitespace follows, as in `<a x="1"y="2">`, `i` is still there and the tag is
            // refused.
            const std::size_t before = i;
            while (i < size && isSpace(d[i]))
                ++i;
            if (i >= size)
                return fail("unterminated start tag", pos);
            if (d[i] == '>') {
                ++i;
                break;
            }
            if (d[i] == '/') {
                if (i + 1 >= size || d[i + 1] != '>')
                    return fail("'>' expected", i + 1);
                i += 2;
                selfClosing = true;
                break;
            }
            if (i == before)
                return fail("space expected between attributes", i);
            const std::size_t attrStart = i;
            while (i < size && !endsName(d[i]))
                ++i;
            const std::size_t attrEnd = i;
            if (attrEnd == attrStart)
                return fail("attribute name expected", i);
            while (i < size && isSpace(d[i]))
                ++i;
            if (i >= size || d[i] != '=')
                return fail("'=' expected", i);
            ++i;
            while (i < size && isSpace(d[i]))
                ++i;
            if (i >= size || (d[i] != '"' && d[i] != '\''))
                return fail("quoted attribute value expected", i);
            const char quote = d[i++];
            const char* close = static_cast<const char*>(std::memchr(d + i, quote, size - i));
            if (!close)
                return fail("unterminated attribute value", i);
            const std::size_t valueStart = i;
            const std::size_t valueEnd = std::size_t(close - d);
            if (std::memchr(d + valueStart, '<', valueEnd - valueStart))
                return fail("'<' in attribute value", valueStart);
            i = valueEnd + 1;

            std::size_t attrLocal = attrStart;
            for (std::size_t k = attrStart; k < attrEnd; ++k)
                if (d[k] == ':')
                    attrLocal = k + 1;
            const bool prefixed = attrLocal != attrStart;
            const std::string_view localName(d + attrLocal, attrEnd - attrLocal);
            const std::string_view value(d + valueStart, valueEnd - valueStart);
            // Namespace declarations are neither stored nor checked, and prefixes are never
            // resolved to namespaces.
            if (prefixed && std::string_view(d + attrStart, attrEnd - attrStart).substr(0, 6) == "xmlns:")
                continue;
            if (localName == "href") {
                std::string_view ref = value;
                // Drops the leading '#' of a same-document reference, so "#id3" is looked up as
                // "id3".
                if (!ref.empty() && ref.front() == '#')
                    ref.remove_prefix(1);
                if (ref.size() > 0xFFFF)
                    return fail("reference too long", valueStart);
                node->href = quint32(ref.data() - d);
                node->hrefLength = quint16(ref.size());
                node->flags |= HasHref;
                ++m_hrefCount;
            } else if (localName == "id" && !prefixed) {
                if (!m_ids.emplace(value, index).second)
                    return fail("duplicate id", valueStart);
            } else if (localName == "type" && prefixed) {
                std::string_view t = value;
                // Keeps only the part after the last ':', so "xsd:string" is stored as "string".
                const auto colon = t.rfind(':');
                if (colon != std::string_view::npos)
                    t.remove_prefix(colon + 1);
                if (t.size() > 0xFFFF)
                    return fail("type name too long", valueStart);
                node->type = quint32(t.data() - d);
                node->typeLength = quint16(t.size());
                node->flags |= HasType;
            } else if (localName == "nil" && prefixed) {
                if (value == "true" || value == "1")
                    node->flags |= Nil;
            } else if (localName == "root" && prefixed) {
                if (value == "0" || value == "false")
                    node->flags |= NotRoot;
            }
        }

        if (stack.empty()) {
            haveRoot = true;
        } else {
            Open& parent = stack.back();
            Node& p = m_nodes[parent.node];
            // Sets the flag when the first child arrives and discards any text collected so far.
            if (!(p.flags & HasElementChildren)) {
                p.flags |= HasElementChildren;
                p.flags = quint16(p.flags & ~(TextNeedsDecoding | TextInSideBuffer));
                p.textLength = 0;
            }
            if (parent.lastChild)
                m_nodes[parent.lastChild].nextSibling = index;
            else
                p.firstChild = index;
            parent.lastChild = index;
        }
        // A self-closing element is never put on the stack, so it gets no children.
        if (!selfClosing)
            stack.push_back({index, quint32(nameStart), quint32(nameEnd - nameStart), 0});
        pos = i;
    }
    if (!stack.empty())
        return fail("unexpected end of document", size);
    if (!haveRoot)
        return fail("no document element", size);
    resolveReferences();
    return true;
}

void XmlTree::resolveReferences()
{
    // Runs once, after every id is known, so an href may point to an element later in the
    // document.
    if (m_hrefCount == 0)
        return;
    for (Node& n : m_nodes) {
        if (!(n.flags & HasHref))
            continue;
        // An href with no matching id is left without a target.
        const auto it = m_ids.find(href(n));
        if (it == m_ids.end())
            continue;
        n.target = it->second;
        Node& t = m_nodes[it->second];
        // A second reference to the same target sets ReferencedTwice; a third or later one changes
        // nothing more.
        t.flags |= (t.flags & Referenced) ? ReferencedTwice : Referenced;
    }
}

// Returns a view into the side buffer, the document or `scratch`, so it stays valid only while
// those stay unchanged. It is empty when decoding fails.
std::string_view XmlTree::text(const Node& n, std::string& scratch) const
{
    if (n.flags & TextInSideBuffer)
        return std::string_view(m_side).substr(n.text, n.textLength);
    const std::string_view raw(m_data + n.text, n.textLength);
    if (!(n.flags & TextNeedsDecoding))
        return raw;
    if (!decodeXmlText(raw, scratch))
        return {};
    return scratch;
}

QString XmlTree::textString(const Node& n) const
{
    std::string scratch;
    const std::string_view t = text(n, scratch);
    return QString::fromUtf8(t.data(), qsizetype(t.size()));
}

const XmlTree::Node* XmlTree::byId(std::string_view id) const
{
    const auto it = m_ids.find(id);
    // The pointer points into the node array and lasts until the next parse.
    return it == m_ids.end() ? nullptr : &m_nodes[it->second];
}

std::size_t XmlTree::memoryUsed() const
{
    // An estimate that counts node and side-buffer capacity plus a fixed amount for each id. It
    // does not count the document itself.
    return m_nodes.capacity() * sizeof(Node) + m_side.capacity() + m_ids.size() * 48;
}

} // namespace korvel

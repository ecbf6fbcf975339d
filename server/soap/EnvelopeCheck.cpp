/*
 * Validates a SOAP 1.1 request in a single QXmlStreamReader pass. Scanner counts depth itself and
 * keeps prefix declarations in Scopes. startElement applies the rule for each depth: Envelope,
 * then Header or Body, then a header entry or the call element, then a call parameter. endElement
 * closes the matching state. The first refusal stops the scan, and run adds the checks that need
 * the whole document. Inline User and Pass are copied out while they are read and passed to the
 * callback once both are known.
 */
#include "server/soap/EnvelopeCheck.h"

#include <QXmlStreamReader>

#include <vector>

namespace korvel::sandbox {
namespace {

constexpr char kSoapEnvelope[] = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr char kSoap12Envelope[] = "http://www.w3.org/2003/05/soap-envelope";
constexpr char kSoapEncoding[] = "http://schemas.xmlsoap.org/soap/encoding/";
constexpr char kSchemaInstance[] = "http://www.w3.org/2001/XMLSchema-instance";
constexpr char kXmlNamespace[] = "http://www.w3.org/XML/1998/namespace";
constexpr char kNextActor[] = "http://schemas.xmlsoap.org/soap/actor/next";
// An element deeper than this is refused as soon as its start tag is read, before any of its
// content.
constexpr int kMaxDepth = 256;

struct Refused {
    QString code;
    QString text;
};

Refused client(const QString& text)
{
    return {QStringLiteral("SOAP-ENV:Client"), text};
}

QString shown(QStringView text)
{
    return text.left(80).toString();
}

// Prefix declarations in scope: (prefix, namespace, depth), innermost last.
class Scopes {
public:
    void declare(const QString& prefix, const QString& uri, int depth) { m_entries.push_back({prefix, uri, depth}); }
    // Drops every declaration made at this depth or deeper. It is called when an element at that
    // depth ends, so a sibling that reuses the same depth never sees its predecessor's prefixes.
    void leave(int depth)
    {
        while (!m_entries.empty() && m_entries.back().depth >= depth)
            m_entries.pop_back();
    }
    // The namespace of a prefix ("" = the default one); nullopt when undeclared.
    std::optional<QString> resolve(QStringView prefix) const
    {
        if (prefix == u"xml")
            return QString::fromLatin1(kXmlNamespace);
        for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
            if (it->prefix == prefix)
                return it->uri;
        }
        if (prefix.isEmpty())
            return QString();
        return std::nullopt;
    }

private:
    struct Entry {
        QString prefix;
        QString uri;
        int depth;
    };
    std::vector<Entry> m_entries;
};

struct QName {
    QStringView prefix;
    QStringView local;
};

// Splits at the first colon; a name without one has an empty prefix. For example, "soap:Body"
// gives ("soap", "Body") and "Body" gives ("", "Body").
QName split(QStringView qualified)
{
    const qsizetype colon = qualified.indexOf(u':');
    if (colon < 0)
        return {QStringView(), qualified};
    return {qualified.left(colon), qualified.mid(colon + 1)};
}

class Scanner {
public:
    Scanner(const QByteArray& body, const QByteArray& soapAction, const CredentialsSeen& onCredentials)
        : m_reader(body), m_soapAction(soapAction), m_onCredentials(onCredentials)
    {
        // With namespace processing off, the reader reports names as written and Scopes does all
        // prefix resolution, so undeclared prefixes are reported by this class in its own words.
        m_reader.setNamespaceProcessing(false);
    }

    EnvelopeCheck run()
    {
        // A fault from the scan takes precedence over a missing Body, and a missing Body takes
        // precedence over an empty one.
        std::optional<Refused> refused = scan();
        if (!refused && !m_sawBody)
            refused = client(QStringLiteral("El sobre SOAP no tiene cuerpo (Body)"));
        if (!refused && m_operation.isEmpty())
            refused = client(QStringLiteral("El cuerpo del sobre SOAP está vacío: falta la operación"));
        m_result.operation = m_operation;
        if (refused) {
            m_result.faultCode = refused->code;
            m_result.faultText = refused->text;
        } else {
            m_result.ok = true;
        }
        return m_result;
    }

private:
    std::optional<Refused> scan()
    {
        int depth = 0;
        while (!m_reader.atEnd()) {
            switch (m_reader.readNext()) {
            case QXmlStreamReader::DTD:
                return client(QStringLiteral("La solicitud no puede traer una declaración de tipo de documento (DTD)"));
            case QXmlStreamReader::StartElement: {
                ++depth;
                if (depth > kMaxDepth)
                    return client(QStringLiteral("La solicitud anida más de %1 elementos").arg(kMaxDepth));
                if (auto r = startElement(depth))
                    return r;
                break;
            }
            case QXmlStreamReader::Characters:
                if (m_capturing)
                    m_captured += m_reader.text();
                break;
            case QXmlStreamReader::EndElement:
                // endElement runs before this depth's scopes are left and the depth is dropped, so
                // it sees the same depth number as the matching startElement.
                if (auto r = endElement(depth))
                    return r;
                m_scopes.leave(depth);
                --depth;
                break;
            default: break;
            }
        }
        // Reader errors, including a document that ends early, make atEnd true and so end the
        // loop. They are reported only here, with the reader's position.
        if (m_reader.hasError()) {
            return client(QStringLiteral("La solicitud no es un XML bien formado (línea %1, columna %2)")
                              .arg(m_reader.lineNumber())
                              .arg(m_reader.columnNumber()));
        }
        return std::nullopt;
    }

    std::optional<Refused> undeclared(QStringView prefix, QStringView where)
    {
        return client(QStringLiteral("El prefijo «%1» de «%2» no está declarado").arg(shown(prefix), shown(where)));
    }

    std::optional<Refused> startElement(int depth)
    {
        // Declarations on this element are registered first, at its own depth, so its name and its
        // attributes may use prefixes it declares itself.
        const QXmlStreamAttributes attributes = m_reader.attributes();
        for (const QXmlStreamAttribute& a : attributes) {
            const QStringView name = a.qualifiedName();
            if (name == u"xmlns")
                m_scopes.declare(QString(), a.value().toString(), depth);
            else if (name.startsWith(u"xmlns:"))
                m_scopes.declare(name.mid(6).toString(), a.value().toString(), depth);
        }
        const QName element = split(m_reader.qualifiedName());
        const std::optional<QString> elementNs = m_scopes.resolve(element.prefix);
        if (!elementNs)
            return undeclared(element.prefix, m_reader.qualifiedName());

        QString mustUnderstand;
        QString actor;
        bool hasHref = false;
        for (const QXmlStreamAttribute& a : attributes) {
            const QStringView name = a.qualifiedName();
            if (name == u"xmlns" || name.startsWith(u"xmlns:"))
                continue;
            const QName an = split(name);
            // An unprefixed href marks a parameter sent by reference; a User or Pass carrying one
            // is not captured.
            if (an.local == u"href" && an.prefix.isEmpty())
                hasHref = true;
            if (an.prefix.isEmpty())
                continue;
            const std::optional<QString> ns = m_scopes.resolve(an.prefix);
            if (!ns)
                return undeclared(an.prefix, name);
            // Attribute values that are qualified names must use declared prefixes too.
            const bool typeValue = *ns == QLatin1String(kSchemaInstance) && an.local == u"type";
            const bool arrayType = *ns == QLatin1String(kSoapEncoding) && an.local == u"arrayType";
            if (typeValue || arrayType) {
                const QName value = split(a.value());
                if (!value.prefix.isEmpty() && !m_scopes.resolve(value.prefix))
                    return undeclared(value.prefix, a.value());
            }
            // mustUnderstand and actor count only in the SOAP 1.1 envelope namespace. Values are
            // trimmed, so " 1 " counts as "1".
            if (*ns == QLatin1String(kSoapEnvelope) && an.local == u"mustUnderstand")
                mustUnderstand = a.value().trimmed().toString();
            if (*ns == QLatin1String(kSoapEnvelope) && an.local == u"actor")
                actor = a.value().trimmed().toString();
        }

        const bool soapNs = *elementNs == QLatin1String(kSoapEnvelope);
        // The local name is checked before the namespace. A root that is not an Envelope is a
        // Client fault, while an Envelope in any other namespace, SOAP 1.2 or not, is a
        // VersionMismatch.
        if (depth == 1) {
            if (element.local != u"Envelope")
                return client(QStringLiteral("La solicitud no es un sobre SOAP: su elemento raíz es «%1»")
                                  .arg(shown(element.local)));
            if (!soapNs) {
                const QString version = *elementNs == QLatin1String(kSoap12Envelope)
                    ? QStringLiteral("SOAP 1.2")
                    : QStringLiteral("«%1»").arg(shown(*elementNs));
                return Refused{QStringLiteral("SOAP-ENV:VersionMismatch"),
                               QStringLiteral("Versión de SOAP no admitida (%1): este servidor habla SOAP 1.1 (%2)")
                                   .arg(version, QLatin1String(kSoapEnvelope))};
            }
        } else if (depth == 2) {
            if (!soapNs || (element.local != u"Header" && element.local != u"Body"))
                return client(QStringLiteral("El sobre SOAP solo puede contener Header y Body, no «%1»")
                                  .arg(shown(m_reader.qualifiedName())));
            // A Header is accepted only once and only before the Body. m_inBody becomes false for
            // a Header and true for the Body, which tells the depth-3 branches which of the two
            // they are in.
            if (element.local == u"Header" && (m_sawHeader || m_sawBody))
                return client(QStringLiteral("El sobre SOAP tiene un Header fuera de lugar"));
            if (element.local == u"Body" && m_sawBody)
                return client(QStringLiteral("El sobre SOAP tiene más de un Body"));
            m_sawHeader = m_sawHeader || element.local == u"Header";
            m_sawBody = m_sawBody || element.local == u"Body";
            m_inBody = element.local == u"Body";
        } else if (depth == 3 && !m_inBody) {
            // A header entry for this server that it must understand: none is.
            const bool forUs = actor.isEmpty() || actor == QLatin1String(kNextActor);
            // Only "1" and "true" demand understanding. "0", "false", an absent attribute, or an
            // actor naming another node let the entry pass unread, and elements below depth 3 in
            // the header are never examined.
            if (forUs && (mustUnderstand == u"1" || mustUnderstand == u"true")) {
                return Refused{
                    QStringLiteral("SOAP-ENV:MustUnderstand"),
                    QStringLiteral(
                        "El encabezado «%1» (espacio de nombres «%2») es obligatorio y este servidor no lo entiende")
                        .arg(shown(element.local), shown(*elementNs))};
            }
        } else if (depth == 3 && m_operation.isEmpty()) {
            // Only the first child of the Body is the call. Later siblings match no branch, and
            // their children are never captured because m_inCall is cleared when the call ends.
            m_operation = element.local.toString();
            if (*elementNs != QLatin1String(kServiceNamespace)) {
                const QString where = elementNs->isEmpty() ? QStringLiteral("sin espacio de nombres")
                                                           : QStringLiteral("en «%1»").arg(shown(*elementNs));
                return client(QStringLiteral("La operación %1 llegó %2; las operaciones de este servicio son de «%3»")
                                  .arg(shown(m_operation), where, QLatin1String(kServiceNamespace)));
            }
            if (auto r = checkAction())
                return r;
            m_inCall = true;
        } else if (depth == 4 && m_inCall) {
            // Inline User and Pass: the first parameters of the call.
            const QStringView name = element.local;
            // Each parameter start clears the capture. Names match User and Pass
            // case-insensitively, and each is taken only once, so a repeated User is ignored. Any
            // other parameter calls credentialsDone, which fires only if both values were already
            // read.
            m_capturing = nullptr;
            if (!hasHref && name.compare(u"User", Qt::CaseInsensitive) == 0 && !m_result.user)
                m_capturing = &m_result.user;
            else if (!hasHref && name.compare(u"Pass", Qt::CaseInsensitive) == 0 && !m_result.pass)
                m_capturing = &m_result.pass;
            else
                credentialsDone();
            m_captured.clear();
        } else if (depth > 4 && m_capturing) {
            m_capturing = nullptr; // a structured value: not a plain string
        }
        return std::nullopt;
    }

    std::optional<Refused> endElement(int depth)
    {
        // A capture still set at the end of a parameter held plain text only. A structured value
        // has already cleared it, which leaves the field nullopt.
        if (depth == 4 && m_inCall && m_capturing) {
            *m_capturing = m_captured;
            m_capturing = nullptr;
            // As soon as the second credential closes, the callback runs while the rest of the
            // call is still unread.
            if (m_result.user && m_result.pass)
                credentialsDone();
        } else if (depth == 3 && m_inCall) {
            // At the end of the call this does nothing if the credentials were already sent or one
            // of them never arrived.
            credentialsDone();
            m_inCall = false;
        } else if (depth == 2) {
            m_inBody = false;
        }
        return std::nullopt;
    }

    void credentialsDone()
    {
        // Sends at most once per request, and only with both values; an empty callback is allowed.
        // Anything the callback throws passes out through scan, run and checkEnvelope, since none
        // of them catches it.
        if (m_credentialsSent || !m_result.user || !m_result.pass)
            return;
        m_credentialsSent = true;
        if (m_onCredentials)
            m_onCredentials(m_operation, *m_result.user, *m_result.pass);
    }

    std::optional<Refused> checkAction()
    {
        // A missing header is accepted; only a header that was actually sent is compared.
        if (m_soapAction.isNull())
            return std::nullopt;
        QByteArray action = m_soapAction.trimmed();
        // One pair of surrounding quotes is stripped and the inside is trimmed again, so "\"
        // urn:korvelIntf-Ikorvel#X \"" compares as urn:korvelIntf-Ikorvel#X.
        if (action.size() >= 2 && action.startsWith('"') && action.endsWith('"'))
            action = action.mid(1, action.size() - 2).trimmed();
        if (action.isEmpty())
            return std::nullopt; // "": the request's address names the service
        // The expected action is the service namespace, '#', and the call element's local name,
        // e.g. urn:korvelIntf-Ikorvel#X for a call element X. The comparison is exact and
        // case-sensitive.
        const QByteArray expected = QByteArray(kServiceNamespace) + '#' + m_operation.toUtf8();
        if (action == expected)
            return std::nullopt;
        return client(QStringLiteral("El encabezado SOAPAction «%1» no corresponde a la operación %2 (se espera «%3»)")
                          .arg(shown(QString::fromUtf8(action)), m_operation, QString::fromUtf8(expected)));
    }

    QXmlStreamReader m_reader;
    QByteArray m_soapAction;
    // A reference to the caller's callback. It stays valid because the Scanner lives only inside
    // checkEnvelope, which holds the argument for the whole call.
    const CredentialsSeen& m_onCredentials;
    Scopes m_scopes;
    EnvelopeCheck m_result;
    QString m_operation;
    bool m_sawHeader = false;
    bool m_sawBody = false;
    bool m_inBody = false;
    bool m_inCall = false;
    bool m_credentialsSent = false;
    // Points into m_result.user or m_result.pass while a plain-text parameter is being read; null
    // otherwise.
    std::optional<QString>* m_capturing = nullptr;
    QString m_captured;
};

} // namespace

EnvelopeCheck checkEnvelope(const QByteArray& body, const QByteArray& soapAction, const CredentialsSeen& onCredentials)
{
    // A fresh Scanner per request, since its state describes one pass over one body.
    return Scanner(body, soapAction, onCredentials).run();
}

} // namespace korvel::sandbox

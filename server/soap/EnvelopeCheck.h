#pragma once
// What a real SOAP 1.1 server refuses before it reads a request, checked in
// one streaming pass over the envelope (no tree, no records):
// - XML that is not well formed, a DTD, nesting beyond a bound;
// - an element, attribute or xsi:type whose prefix is never declared;
// - a root other than a SOAP 1.1 Envelope (another version: VersionMismatch);
// - a header entry with mustUnderstand="1" for this server (none is
//   understood here: MustUnderstand);
// - a Body without a call element, a call element outside the service's
//   namespace, a SOAPAction header (when sent and not empty) naming another
//   operation than the call element.
// Every refusal is a fault code and a Spanish text. On the way it reads the
// User and Pass the call element carries inline (its first parameters) and
// hands them to `onCredentials` before the rest of the request is read, so a
// caller can refuse a large request of an unknown user early (by throwing).

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace korvel::sandbox {

inline constexpr char kServiceNamespace[] = "urn:korvelIntf-Ikorvel";

struct EnvelopeCheck {
    bool ok = false;
    QString faultCode; // "SOAP-ENV:Client", "SOAP-ENV:MustUnderstand", "SOAP-ENV:VersionMismatch"
    QString faultText;
    QString operation; // local name of the call element (also when refused, if it was reached)
    std::optional<QString> user;
    std::optional<QString> pass;
};

using CredentialsSeen = std::function<void(const QString& operation, const QString& user, const QString& pass)>;

// `soapAction` is null when the request had no SOAPAction header.
EnvelopeCheck checkEnvelope(const QByteArray& body, const QByteArray& soapAction,
                            const CredentialsSeen& onCredentials = {});

} // namespace korvel::sandbox

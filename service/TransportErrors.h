#pragma once
// What the user reads when a call does not get through: one plain Spanish
// text per kind of failure, saying what happened and what to do. The
// technical text (Qt's, the HTTP status line, the limit that was hit) stays
// in ServiceError::detail(), one tap away.

#include "service/ServiceError.h"

#include <QNetworkReply>
#include <QString>

namespace korvel {

enum class TransportFailure {
    Refused,        // nothing listens at that address
    HostNotFound,   // the name does not resolve
    Unreachable,    // no route to the network or the host
    ConnectTimeout, // no connection within the time-out
    AnswerTimeout,  // the request went out; no answer within the time-out or the deadline
    Cut,            // the connection closed before the request was out
    AnswerLost,     // the request went out; the connection closed before the whole answer came
    Tls,            // no secure connection (certificate or handshake)
    HttpStatus,     // an error status without a SOAP Fault
    TooLarge,       // the answer is larger than this device may hold
    InvalidAddress, // the configured address is no http(s) address
    Other,
};

struct TransportFacts {
    TransportFailure failure = TransportFailure::Other;
    QString host;
    int httpStatus = 0;
    qint64 sizeBytes = 0; // TooLarge: the announced size, 0 when unknown
    qint64 limitBytes = 0;
};

// Which failure a finished reply's error is; `requestSent` tells whether the
// request had left before the connection failed; `errorText` is Qt's text,
// which alone tells an unreachable network from other socket errors.
TransportFailure classifyNetworkError(QNetworkReply::NetworkError error, bool requestSent, const QString& errorText);

// The plain text for the user.
QString transportFailureText(const TransportFacts& facts);

// A Transport (or Description) error carrying both texts.
ServiceError transportError(const TransportFacts& facts, const QString& technical,
                            ServiceError::Kind kind = ServiceError::Kind::Transport);

// The server could not be reached at all: refused, no such host, no route,
// no connection in time, or no answer in time. Searches answer from the
// local catalogue then, and reads say so on the page. A fault, an HTTP
// error, a cut answer or a cancelled call is none of these. Also true for a
// service description that could not be loaded for one of these reasons.
bool serverUnreachable(const ServiceError& error);

// "4 MB", "1.5 MB", "512 KB", "900 bytes".
QString byteSizeText(qint64 bytes);

} // namespace korvel

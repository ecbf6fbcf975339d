/*
 * Turns network failures into one TransportFailure and one Spanish text for the user.
 * transportError packs that text, the technical text and a "request not sent" flag into a
 * ServiceError. serverUnreachable recovers the failure kind from such an error by rebuilding the
 * same texts with transportFailureText and comparing them. That comparison works only because both
 * sides come from the same function.
 */
#include "service/TransportErrors.h"

namespace korvel {

TransportFailure classifyNetworkError(QNetworkReply::NetworkError error, bool requestSent, const QString& errorText)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError: return TransportFailure::Refused;
    case QNetworkReply::HostNotFoundError: return TransportFailure::HostNotFound;
    case QNetworkReply::TimeoutError:
        // A time-out before the request left is a connect time-out; after it, an answer time-out.
        return requestSent ? TransportFailure::AnswerTimeout : TransportFailure::ConnectTimeout;
    case QNetworkReply::SslHandshakeFailedError: return TransportFailure::Tls;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError: return TransportFailure::Unreachable;
    case QNetworkReply::RemoteHostClosedError:
    // Qt wanted to send the request again on a new connection and could
    // not: the first one went out and its answer is lost.
    case QNetworkReply::ContentReSendError:
        // RemoteHostClosedError is a Cut only when nothing was sent; ContentReSendError is always
        // AnswerLost.
        return requestSent || error == QNetworkReply::ContentReSendError ? TransportFailure::AnswerLost
                                                                         : TransportFailure::Cut;
    case QNetworkReply::UnknownNetworkError:
        // Qt gives no specific code for an unreachable network here, so its error text is
        // searched, ignoring case.
        if (errorText.contains(QLatin1String("unreachable"), Qt::CaseInsensitive)
            || errorText.contains(QLatin1String("no route"), Qt::CaseInsensitive))
            return TransportFailure::Unreachable;
        return requestSent ? TransportFailure::AnswerLost : TransportFailure::Other;
    default: return requestSent ? TransportFailure::AnswerLost : TransportFailure::Other;
    }
}

// Whole megabytes show without decimals (4194304 gives "4 MB"); other megabyte sizes show one
// decimal (1572864 gives "1.5 MB"). Kilobytes are rounded to the nearest, so 1535 bytes gives "1
// KB" and 1536 gives "2 KB".
QString byteSizeText(qint64 bytes)
{
    constexpr qint64 mb = 1 << 20;
    if (bytes >= mb)
        return bytes % mb == 0 ? QStringLiteral("%1 MB").arg(bytes / mb)
                               : QStringLiteral("%1 MB").arg(double(bytes) / mb, 0, 'f', 1);
    if (bytes >= 1024)
        return QStringLiteral("%1 KB").arg((bytes + 512) / 1024);
    return QStringLiteral("%1 bytes").arg(bytes);
}

QString transportFailureText(const TransportFacts& f)
{
    // Shared prefix for every failure in which no connection was made, so those texts all begin
    // alike.
    const QString noConnection = QStringLiteral("No se pudo conectar con el servidor");
    switch (f.failure) {
    case TransportFailure::Refused:
        return noConnection
            + QStringLiteral(": no acepta conexiones. Verifique que el servicio esté en marcha y que la dirección en "
                             "Configurar sea correcta.");
    case TransportFailure::HostNotFound:
        return noConnection
            + QStringLiteral(": no se encontró «%1». Verifique que cuente con Internet y el DNS sea correcto.")
                  .arg(f.host);
    case TransportFailure::Unreachable:
        return noConnection
            + QStringLiteral(": no hay ruta de red hasta él. Verifique que cuente con Internet e intente de nuevo.");
    case TransportFailure::ConnectTimeout:
        return noConnection
            + QStringLiteral(": no contestó a tiempo. Verifique que cuente con Internet e intente de nuevo.");
    case TransportFailure::AnswerTimeout:
        return QStringLiteral("El servidor no respondió a tiempo. Si la operación modificaba datos pudo haberse "
                              "registrado: verifíquelo antes de repetirla.");
    case TransportFailure::Cut:
        return QStringLiteral("Se cortó la conexión con el servidor antes de enviar la solicitud. Intente de nuevo.");
    case TransportFailure::AnswerLost:
        return QStringLiteral("Se perdió la conexión con el servidor antes de recibir su respuesta. Si la operación "
                              "modificaba datos pudo haberse registrado: verifíquelo antes de repetirla.");
    case TransportFailure::Tls:
        return noConnection
            + QStringLiteral(" de forma segura: su certificado no es de confianza. Avise al administrador del "
                             "sistema.");
    case TransportFailure::HttpStatus:
        if (f.httpStatus == 404)
            return QStringLiteral("El servidor no tiene el servicio en la dirección configurada (HTTP 404). Verifique "
                                  "la dirección en Configurar.");
        // Any status other than 404 that is below 500 is reported as a rejection.
        if (f.httpStatus >= 500)
            return QStringLiteral("El servidor tuvo un error al atender la solicitud (HTTP %1). Intente de nuevo más "
                                  "tarde o avise al administrador del sistema.")
                .arg(f.httpStatus);
        return QStringLiteral("El servidor rechazó la solicitud (HTTP %1). Avise al administrador del sistema.")
            .arg(f.httpStatus);
    case TransportFailure::TooLarge:
        return QStringLiteral("La respuesta del servidor es demasiado grande para este equipo (%1; el límite es %2). "
                              "Reduzca la búsqueda e intente de nuevo.")
            .arg(f.sizeBytes > 0 ? byteSizeText(f.sizeBytes)
                                 : QStringLiteral("más de %1").arg(byteSizeText(f.limitBytes)),
                 byteSizeText(f.limitBytes));
    case TransportFailure::InvalidAddress:
        return QStringLiteral("La dirección del servidor no es válida. Revísela en Configurar.");
    case TransportFailure::Other: break;
    }
    // Other, and any value whose case does not return, gets this generic text.
    return QStringLiteral("No se pudo comunicar con el servidor. Intente de nuevo; si sigue igual, avise al "
                          "administrador del sistema.");
}

bool serverUnreachable(const ServiceError& error)
{
    if (error.kind() != ServiceError::Kind::Transport && error.kind() != ServiceError::Kind::Description)
        return false;
    // The failure kind travels as the text the user reads, so it is told
    // by that text; a host name is the only part that varies.
    for (const TransportFailure f : {TransportFailure::Refused, TransportFailure::Unreachable,
                                     TransportFailure::ConnectTimeout, TransportFailure::AnswerTimeout})
        if (error.message() == transportFailureText({f, {}}))
            return true;
    // HostNotFound's text contains the host, so it is built with a marker character in the host's
    // place and split around it. A message matches when it starts with the part before the marker
    // and ends with the part after it, whatever host it names.
    const QString notFound = transportFailureText({TransportFailure::HostNotFound, QStringLiteral("\x01")});
    const qsizetype at = notFound.indexOf(QChar(1));
    return error.message().startsWith(notFound.left(at)) && error.message().endsWith(notFound.mid(at + 1));
}

ServiceError transportError(const TransportFacts& facts, const QString& technical, ServiceError::Kind kind)
{
    ServiceError e = ServiceError::withDetail(kind, transportFailureText(facts), technical);
    // Marks the failures that end the call before the request leaves, so a caller can tell a retry
    // would not repeat it. AnswerTimeout, AnswerLost, HttpStatus, TooLarge and Other leave the
    // flag unset.
    switch (facts.failure) {
    case TransportFailure::Refused:
    case TransportFailure::HostNotFound:
    case TransportFailure::Unreachable:
    case TransportFailure::ConnectTimeout:
    case TransportFailure::Cut:
    case TransportFailure::Tls:
    case TransportFailure::InvalidAddress: e.setRequestNotSent(true); break;
    default: break;
    }
    return e;
}

} // namespace korvel

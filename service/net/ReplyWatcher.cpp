#include "service/net/ReplyWatcher.h"

#include "service/TransportErrors.h"
#include "util/Version.h"

#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslError>

#include <cstring>

namespace korvel {
namespace {

// What the network layer may hold of an answer before we have read it; keeps
// a fast server from filling memory between two reads.
constexpr qint64 kReadBuffer = 1 << 20;

QString durationText(int ms)
{
    if (ms < 1000)
        return QStringLiteral("%1 ms").arg(ms);
    if (ms % 1000 == 0)
        return QStringLiteral("%1 s").arg(ms / 1000);
    return QStringLiteral("%1 s").arg(ms / 1000.0, 0, 'f', 1);
}

// An HTTP answer with an error status is the caller's to read (it may hold a
// SOAP Fault); an answer cut short or no answer at all is not.
bool isHttpStatusError(QNetworkReply::NetworkError error)
{
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError
            && error != QNetworkReply::ContentReSendError)
        || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

// A request body that can be read only once. Qt's HTTP layer sends a request
// again by itself when its connection closes before an answer arrived, POST
// included, although the server may have carried it out already: a payment
// would be booked twice. A body that cannot be rewound turns that silent
// resend into a failure of the call, which the caller sees and can check.
class OneShotBody : public QIODevice {
public:
    OneShotBody(QByteArray data, QObject* parent) : QIODevice(parent), m_data(std::move(data))
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override { return m_data.size() - m_read + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 n = std::min(maxSize, m_data.size() - m_read);
        if (n <= 0)
            return -1;
        std::memcpy(data, m_data.constData() + m_read, std::size_t(n));
        m_read += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_read = 0;
};

} // namespace

ReplyWatcher::ReplyWatcher(QNetworkAccessManager& manager, std::shared_ptr<PendingCall> call,
                           const QList<QSslCertificate>& extraAuthorities, std::function<void(ReplyWatcher*)> ended,
                           QObject* parent)
    : QObject(parent), m_call(std::move(call)), m_ended(std::move(ended))
{
    const HttpRequest& r = m_call->request();
    QNetworkRequest request(r.url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("KorvelMovil/") + appVersion().toLatin1());
    // Qt's own guard refuses answers by compression ratio, which a repetitive
    // XML list can exceed; the size limit below applies to the decompressed
    // bytes instead, whatever the ratio.
    request.setDecompressedSafetyCheckThreshold(-1);
    if (!extraAuthorities.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(extraAuthorities);
        request.setSslConfiguration(tls);
    }
    if (r.post) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/xml; charset=utf-8"));
        request.setRawHeader("SOAPAction", r.soapAction);
        request.setHeader(QNetworkRequest::ContentLengthHeader, r.body.size());
        request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        m_reply = manager.post(request, new OneShotBody(r.body, this));
    } else {
        m_reply = manager.get(request);
    }
    m_reply->setReadBufferSize(kReadBuffer);

    m_idle.setSingleShot(true);
    m_deadline.setSingleShot(true);
    connect(&m_idle, &QTimer::timeout, this, &ReplyWatcher::onTimeout);
    connect(&m_deadline, &QTimer::timeout, this, &ReplyWatcher::onDeadline);
    connect(m_reply, &QNetworkReply::requestSent, this, [this] {
        m_sent = true;
        throttle();
        m_idle.start(m_call->request().limits.receiveTimeoutMs);
    });
    connect(m_reply, &QNetworkReply::uploadProgress, this, [this] { m_idle.start(); });
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &ReplyWatcher::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &ReplyWatcher::onReadyRead);
    connect(m_reply, &QNetworkReply::sslErrors, this, [this](const QList<QSslError>& errors) {
        // Never ignored: the handshake fails and the reply finishes with the reason kept here.
        for (const QSslError& e : errors)
            m_certificateProblems << e.errorString();
    });
    connect(m_reply, &QNetworkReply::finished, this, &ReplyWatcher::onFinished);
    m_idle.start(r.limits.connectTimeoutMs);
    m_deadline.start(r.limits.deadlineMs);
}

ReplyWatcher::~ReplyWatcher()
{
    dropReply();
}

void ReplyWatcher::abandon()
{
    dropReply();
    end();
}

void ReplyWatcher::dropReply()
{
    m_idle.stop();
    m_deadline.stop();
    if (!m_reply)
        return;
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->disconnect(this);
    if (!reply->isFinished())
        reply->abort(); // closes its connection: the next call opens another
    reply->deleteLater();
}

QString ReplyWatcher::host() const
{
    return m_call->request().url.host();
}

bool ReplyWatcher::compressed() const
{
    const QByteArray encoding = m_reply ? m_reply->rawHeader("Content-Encoding").trimmed().toLower() : QByteArray();
    return !encoding.isEmpty() && encoding != "identity";
}

void ReplyWatcher::throttle()
{
    // Qt hands the size to the thread that reads the socket only while the
    // transfer runs, so it is set once the request is out and again when the
    // answer starts. Set before the request is out, it delays Qt's release
    // of the connection and the next call may open another one. What that
    // thread reads before it learns the size (and, at times, in one burst
    // later) is the excess over the limit: little on a phone link, up to a
    // few hundred MB on a fast local one.
    m_reply->setReadBufferSize(kReadBuffer);
}

void ReplyWatcher::onMetaData()
{
    m_idle.start(m_call->request().limits.receiveTimeoutMs);
    throttle();
    // A declared length over the limit is refused before a byte of it is read.
    bool known = false;
    const qint64 declared = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    const qint64 limit = m_call->request().limits.maxAnswerBytes;
    if (known && declared > limit)
        failWith({TransportFailure::TooLarge, host(), 0, declared, limit},
                 QStringLiteral("La respuesta de %1 excede el límite de %2 (anuncia %3)")
                     .arg(host(), byteSizeText(limit), byteSizeText(declared)));
}

QByteArray ReplyWatcher::takeBody()
{
    if (m_chunks.size() == 1)
        return std::exchange(m_chunks.front(), {});
    // Each piece is let go as soon as it is copied, so the answer is held
    // about once, not twice, while it is joined.
    QByteArray body;
    body.reserve(m_received);
    for (QByteArray& chunk : m_chunks)
        body += std::exchange(chunk, {});
    m_chunks.clear();
    return body;
}

void ReplyWatcher::onReadyRead()
{
    m_idle.start(m_call->request().limits.receiveTimeoutMs);
    const qint64 limit = m_call->request().limits.maxAnswerBytes;
    const qint64 available = m_reply->bytesAvailable();
    if (m_received + available > limit) {
        failWith({TransportFailure::TooLarge, host(), 0, 0, limit},
                 compressed()
                     ? QStringLiteral("La respuesta comprimida de %1 excede al descomprimirse el límite de %2")
                           .arg(host(), byteSizeText(limit))
                     : QStringLiteral("La respuesta de %1 excede el límite de %2").arg(host(), byteSizeText(limit)));
        return;
    }
    // Kept in pieces until the end, so a growing answer is never copied
    // while it is read.
    m_chunks.push_back(m_reply->read(available));
    m_received += m_chunks.back().size();
}

void ReplyWatcher::onTimeout()
{
    const CallLimits& limits = m_call->request().limits;
    failWith({m_sent ? TransportFailure::AnswerTimeout : TransportFailure::ConnectTimeout, host()},
             m_sent ? QStringLiteral("Tiempo de espera agotado: %1 no respondió en %2")
                          .arg(host(), durationText(limits.receiveTimeoutMs))
                    : QStringLiteral("Tiempo de espera agotado: sin conexión con %1 en %2")
                          .arg(host(), durationText(limits.connectTimeoutMs)));
}

void ReplyWatcher::onDeadline()
{
    failWith({TransportFailure::AnswerTimeout, host()},
             QStringLiteral("Tiempo máximo agotado: la respuesta de %1 no terminó en %2")
                 .arg(host(), durationText(m_call->request().limits.deadlineMs)));
}

void ReplyWatcher::onFinished()
{
    if (m_reply->isOpen() && m_reply->bytesAvailable() > 0) {
        onReadyRead();
        if (!m_reply)
            return;
    }
    HttpReply out;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    out.status = status.isValid() ? status.toInt() : 0;
    out.reason = m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    out.body = takeBody();
    const QNetworkReply::NetworkError error = m_reply->error();
    if (error != QNetworkReply::NoError && !(out.status > 0 && isHttpStatusError(error))) {
        if (!m_certificateProblems.isEmpty()) {
            failWith({TransportFailure::Tls, host()},
                     QStringLiteral("El certificado de %1 no es de confianza (%2); la conexión segura fue rechazada")
                         .arg(host(), m_certificateProblems.join(QStringLiteral("; "))));
        } else {
            const QString text = m_reply->errorString();
            failWith({classifyNetworkError(error, m_sent, text), host()}, text);
        }
        return;
    }
    m_call->finish(std::move(out));
    dropReply();
    end();
}

void ReplyWatcher::failWith(const TransportFacts& facts, const QString& technical)
{
    m_call->fail(transportError(facts, technical));
    dropReply();
    end();
}

void ReplyWatcher::end()
{
    if (auto ended = std::exchange(m_ended, nullptr))
        ended(this);
}

} // namespace korvel

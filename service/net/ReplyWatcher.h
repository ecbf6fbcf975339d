#pragma once
// Runs one request on the network thread and watches its reply: the connect
// and idle time-outs, the deadline of the whole call, the size of the answer
// (counted while it is read, after decompression) and the certificate of an
// https server. Hands its one outcome to the pending call.

#include "service/net/PendingCall.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

namespace korvel {

struct TransportFacts;

class ReplyWatcher : public QObject {
public:
    // `ended` runs once the call has its outcome; the owner then deletes the watcher.
    ReplyWatcher(QNetworkAccessManager& manager, std::shared_ptr<PendingCall> call,
                 const QList<QSslCertificate>& extraAuthorities, std::function<void(ReplyWatcher*)> ended,
                 QObject* parent);
    ~ReplyWatcher() override;

    PendingCall* call() const { return m_call.get(); }
    // Drops the request without an outcome of its own (the call has one already).
    void abandon();

private:
    void onReadyRead();
    void throttle();
    void onMetaData();
    void onFinished();
    void onTimeout();
    void onDeadline();
    // Ends the call with the plain text for `facts` and `technical` as detail.
    void failWith(const TransportFacts& facts, const QString& technical);
    void end();
    void dropReply();
    bool compressed() const;
    QByteArray takeBody();
    QString host() const;

    std::shared_ptr<PendingCall> m_call;
    std::function<void(ReplyWatcher*)> m_ended;
    QNetworkReply* m_reply = nullptr;
    QTimer m_idle;     // connect time-out, then receive time-out restarted by every sign of life
    QTimer m_deadline; // the whole call
    bool m_sent = false;
    std::vector<QByteArray> m_chunks;
    qint64 m_received = 0;
    QStringList m_certificateProblems;
};

} // namespace korvel

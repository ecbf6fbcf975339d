#pragma once
// The cutting proxy (tests/collections/CuttingProxy.h) on a thread of its
// own, between the app and the sandbox: a script run blocks the test's
// thread, and the proxy must keep forwarding meanwhile. It loses the answer
// of the first call of one operation, as `how` says.

#include "CuttingProxy.h"

#include <QThread>
#include <QTimer>

#include <atomic>

namespace korvel::testing {

class ProxyThread : public QThread {
public:
    ProxyThread(quint16 upstream, QByteArray operation, CuttingProxy::Cut how)
        : m_upstream(upstream), m_operation(std::move(operation)), m_how(how)
    {
        start();
    }
    ~ProxyThread() override
    {
        quit();
        wait();
    }
    bool waitListening()
    {
        for (int i = 0; i < 500 && m_port == 0; ++i)
            QThread::msleep(10);
        return m_port != 0;
    }
    QString hostAndPort() const { return QStringLiteral("127.0.0.1:%1").arg(m_port.load()); }
    // Answers the sandbox gave to the cut or held call, while the proxy runs.
    int cutAnswered() const { return m_answered; }
    // Calls of the operation that reached the proxy; stops the proxy first.
    int seen()
    {
        quit();
        wait();
        return m_seen;
    }

protected:
    void run() override
    {
        CuttingProxy proxy(m_upstream);
        proxy.cutNext(m_operation, m_how);
        m_port = proxy.port();
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &tick, [&] { m_answered = proxy.cutAnswered(); });
        tick.start(20);
        exec();
        m_seen = proxy.seen(m_operation);
    }

private:
    quint16 m_upstream;
    QByteArray m_operation;
    CuttingProxy::Cut m_how;
    std::atomic<quint16> m_port{0};
    std::atomic<int> m_answered{0};
    std::atomic<int> m_seen{0};
};

} // namespace korvel::testing

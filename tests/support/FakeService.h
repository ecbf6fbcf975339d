#pragma once
// The service proxy answered in process, for controller tests: each operation
// a test names gets a handler that reads the decoded request and fills the
// response, as a server would; the request is recorded. A handler that throws
// ServiceError fails the call with it (a Fault, or a lost connection); an
// operation without a handler answers a SOAP Fault. Calls come from task
// threads, so everything is guarded.

#include "service/Ikorvel.h"
#include "service/SoapDecoder.h"
#include "service/SoapEncoder.h"
#include "service/xml/XmlTree.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

#include <functional>
#include <memory>

namespace korvel::testing {

class FakeService : public Transport {
public:
    struct Call {
        QString operation;
        QByteArray body;
    };

    // handler(const Op::Request&, Op::Response&)
    template <class Op, class F>
    void on(F handler)
    {
        QMutexLocker lock(&m_mutex);
        m_handlers.insert(QString::fromLatin1(Op::info().name), [handler](const XmlTree& tree) {
            typename Op::Request request;
            soap::decodeRequest(tree, Op::info(), &request);
            typename Op::Response response;
            handler(request, response);
            return soap::encodeResponse(Op::info(), &response);
        });
    }

    HttpReply send(const HttpRequest& request, const CancelToken&) override
    {
        XmlTree tree;
        if (!tree.parse(request.body))
            return {400, "Bad Request", {}};
        const std::string_view element = tree.name(soap::messageElement(tree));
        const QString name = QString::fromUtf8(element.data(), qsizetype(element.size()));
        std::function<QByteArray(const XmlTree&)> handler;
        {
            QMutexLocker lock(&m_mutex);
            m_calls.append({name, request.body});
            handler = m_handlers.value(name);
        }
        if (!handler)
            return {500, "Internal Server Error",
                    soap::encodeFault(QStringLiteral("Server"), QStringLiteral("Operación no disponible: ") + name)};
        return {200, "OK", handler(tree)};
    }

    QList<Call> calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }
    QStringList operations() const
    {
        QStringList out;
        for (const Call& c : calls())
            out << c.operation;
        return out;
    }
    // The request of the last call of this operation, decoded.
    template <class Op>
    typename Op::Request lastRequest() const
    {
        typename Op::Request request;
        const QList<Call> all = calls();
        for (qsizetype i = all.size() - 1; i >= 0; --i) {
            if (all[i].operation == QLatin1String(Op::info().name)) {
                XmlTree tree;
                tree.parse(all[i].body);
                soap::decodeRequest(tree, Op::info(), &request);
                break;
            }
        }
        return request;
    }
    void clearCalls()
    {
        QMutexLocker lock(&m_mutex);
        m_calls.clear();
    }

private:
    mutable QMutex m_mutex;
    QHash<QString, std::function<QByteArray(const XmlTree&)>> m_handlers;
    QList<Call> m_calls;
};

// A proxy over a fake service; the proxy owns it.
struct FakeProxy {
    FakeService* fake = new FakeService;
    Ikorvel service{std::unique_ptr<Transport>(fake)};
    FakeProxy() { service.setEndpoint(QUrl(QStringLiteral("http://fake.invalid/soap/Ikorvel"))); }
};

} // namespace korvel::testing

#pragma once
// The one error type of the service layer. Its message is what the user sees
// after "Error: " (a fault text, a plain Spanish account of a transport
// failure, or why an answer could not be read); its detail, when there is
// one, is the technical text behind a transport failure, shown on request.

#include <QByteArray>
#include <QString>

#include <exception>

namespace korvel {

class ServiceError : public std::exception {
public:
    enum class Kind {
        Description, // the service description could not be loaded
        Transport,   // connection, HTTP status, time-out
        Fault,       // the server answered with a SOAP Fault
        Malformed,   // the answer is not a readable SOAP message of the expected shape
        Usage,       // the caller passed something the contract does not allow
        Cancelled,   // the call was abandoned ("Operación cancelada"); its late answer is dropped
    };

    ServiceError(Kind kind, QString message, QString faultCode = {})
        : m_kind(kind), m_message(std::move(message)), m_faultCode(std::move(faultCode)), m_utf8(m_message.toUtf8())
    {}

    // A failure told in plain words, with the technical text kept apart.
    static ServiceError withDetail(Kind kind, QString message, QString detail)
    {
        ServiceError e(kind, std::move(message));
        e.m_detail = std::move(detail);
        return e;
    }

    Kind kind() const { return m_kind; }
    const QString& message() const { return m_message; }
    const QString& faultCode() const { return m_faultCode; }
    const QString& detail() const { return m_detail; }
    // A transport failure that happened before the request was on the wire
    // (refused, no route, no connection in time): the server cannot have
    // acted on it.
    bool requestNotSent() const { return m_notSent; }
    void setRequestNotSent(bool notSent) { m_notSent = notSent; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    Kind m_kind;
    QString m_message;
    QString m_faultCode;
    QString m_detail;
    QByteArray m_utf8;
    bool m_notSent = false;
};

} // namespace korvel

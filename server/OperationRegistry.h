#pragma once
// The operations the sandbox offers: a handler per operation name, typed by
// the generated request and response records. An operation without a handler
// answers a Fault saying the sandbox does not offer it.
//
// Before the handler of an operation that takes User and Pass runs, the
// guard checks the caller and the module grants; a refusal is answered in
// the operation's own form (its "no access" code, false, a message) or as a
// Fault, and the handler does not run.

#include "server/SandboxFault.h"
#include "server/access/Grants.h"
#include "service/Ikorvel.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <type_traits>

namespace korvel::sandbox {

// Why a call may not run and how its refusal is answered.
struct Denial {
    QString reason;
    OperationGrant::Answer answer = OperationGrant::Answer::Fault;
    int code = 0;
};

class OperationRegistry {
public:
    using Handler = std::function<void(const void* request, void* response)>;
    // Throws SandboxFault for a caller that may not call at all (credentials).
    using Guard = std::function<std::optional<Denial>(const char* operation, const QString& user, const QString& pass)>;

    void setGuard(Guard guard) { m_guard = std::move(guard); }

    template <class Op, class F>
    void on(F handler)
    {
        m_handlers.insert(QString::fromLatin1(Op::info().name), [this, handler](const void* rq, void* rs) {
            const auto& request = *static_cast<const typename Op::Request*>(rq);
            auto& response = *static_cast<typename Op::Response*>(rs);
            if constexpr (requires {
                              request.User;
                              request.Pass;
                          }) {
                if (m_guard) {
                    if (const std::optional<Denial> d = m_guard(Op::info().name, request.User, request.Pass)) {
                        deny(response, *d);
                        return;
                    }
                }
            }
            handler(request, response);
        });
    }

    const Handler* find(const QString& name) const
    {
        const auto it = m_handlers.constFind(name);
        return it == m_handlers.constEnd() ? nullptr : &it.value();
    }
    QStringList names() const { return m_handlers.keys(); }

private:
    template <class Response>
    static void deny(Response& rs, const Denial& d)
    {
        using Answer = OperationGrant::Answer;
        if constexpr (requires { rs.Msg = d.reason; })
            rs.Msg = d.reason;
        if constexpr (requires { rs.result; }) {
            using Result = std::remove_cvref_t<decltype(rs.result)>;
            if constexpr (std::is_same_v<Result, bool>) {
                if (d.answer == Answer::False)
                    return void(rs.result = false);
            } else if constexpr (std::is_arithmetic_v<Result>) {
                if (d.answer == Answer::Code)
                    return void(rs.result = Result(d.code));
            } else if constexpr (requires { rs.Msg; }) {
                if (d.answer == Answer::Message)
                    return;
            }
        }
        throw SandboxFault(d.reason);
    }

    QHash<QString, Handler> m_handlers;
    Guard m_guard;
};

} // namespace korvel::sandbox

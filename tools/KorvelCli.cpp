// korvel-cli: the service from a shell, for administrators and scripts.
//
//   korvel-cli --wsdl URL [--user U] [--pass P] [--timeout SECONDS] call Operation [Name=value ...]
//   korvel-cli wsdl [--endpoint URL]
//   korvel-cli ops
//
// A call prints one JSON object and exits 0, or prints the error on stderr and
// exits 1. Wrong usage exits 2. --timeout bounds each request of a call (the
// description read and the call itself) from connect to last byte; without it
// the client's own limits apply (600 s).

#include "service/Ikorvel.h"
#include "service/ServiceDescription.h"
#include "service/SoapDecoder.h"
#include "service/TextBounds.h"
#include "tools/CliCall.h"
#include "tools/CliTicket.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace korvel;

namespace {

void write(FILE* f, const QByteArray& text)
{
    std::fwrite(text.constData(), 1, std::size_t(text.size()), f);
}

int usage(const QString& why)
{
    if (!why.isEmpty())
        write(stderr, "korvel-cli: " + why.toUtf8() + "\n");
    write(stderr,
          "usage: korvel-cli --wsdl URL [--user U] [--pass P] [--timeout SECONDS] call Operation [Name=value ...]\n"
          "       korvel-cli wsdl [--endpoint URL]\n"
          "       korvel-cli ops\n"
          "       korvel-cli ticket --input CASE.json [--out FILE] [--png FILE] [--paper 58|80]\n");
    return 2;
}

struct Options {
    QString wsdl, user, pass, endpoint, command, operation, timeout;
    QStringList rest;
};

// Whole seconds or a decimal number of them, up to a day.
bool parseTimeout(const QString& text, int& ms)
{
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    if (!ok || !(seconds > 0) || seconds > 86400)
        return false;
    ms = std::max(1, int(seconds * 1000));
    return true;
}

bool parse(const QStringList& args, Options& o, QString& error)
{
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&](QString& target) {
            if (i + 1 >= args.size()) {
                error = a + QStringLiteral(" needs a value");
                return false;
            }
            target = args[++i];
            return true;
        };
        if (o.command.isEmpty() && a.startsWith(QLatin1String("--"))) {
            if (a == u"--wsdl") {
                if (!value(o.wsdl))
                    return false;
            } else if (a == u"--user") {
                if (!value(o.user))
                    return false;
            } else if (a == u"--pass") {
                if (!value(o.pass))
                    return false;
            } else if (a == u"--timeout") {
                if (!value(o.timeout))
                    return false;
            } else {
                error = QStringLiteral("unknown option ") + a;
                return false;
            }
        } else if (o.command.isEmpty()) {
            o.command = a;
        } else if (o.command == u"wsdl" && a == u"--endpoint") {
            if (!value(o.endpoint))
                return false;
        } else if (o.command == u"call" && o.operation.isEmpty()) {
            o.operation = a;
        } else {
            o.rest << a;
        }
    }
    return true;
}

int call(const Options& o)
{
    if (o.wsdl.isEmpty())
        return usage(QStringLiteral("call needs --wsdl URL"));
    if (o.operation.isEmpty())
        return usage(QStringLiteral("call needs an operation name"));
    const QByteArray name = o.operation.toUtf8();
    const OperationInfo* op = findOperation(std::string_view(name.constData(), std::size_t(name.size())));
    if (!op)
        return usage(QStringLiteral("unknown operation ") + o.operation);

    std::unique_ptr<void, void (*)(void*)> request(op->request->create(), op->request->destroy);
    try {
        cli::fillRequest(*op, request.get(), o.user, o.pass, o.rest);
    } catch (const ServiceError& e) {
        return usage(boundedText(e.message()));
    }
    ServiceClient client;
    client.configure(o.wsdl);
    {
        // The answer is written as it is decoded, so the tool takes larger
        // answers than the app: 256 MB stays under 600 MB resident.
        CallLimits limits = client.limits();
        limits.maxAnswerBytes = qint64(256) << 20;
        client.setLimits(limits);
    }
    if (!o.timeout.isEmpty()) {
        int ms = 0;
        if (!parseTimeout(o.timeout, ms))
            return usage(QStringLiteral("--timeout needs a number of seconds between 0 and 86400"));
        CallLimits limits = client.limits();
        limits.connectTimeoutMs = std::min(limits.connectTimeoutMs, ms);
        limits.receiveTimeoutMs = std::min(limits.receiveTimeoutMs, ms);
        limits.deadlineMs = ms;
        client.setLimits(limits);
    }
    // The answer is written as it is decoded: a long list is never held
    // whole, neither as records nor as JSON.
    auto flush = [](QByteArray& text) {
        write(stdout, text);
        text.clear();
    };
    try {
        client.invoke(*op, request.get(),
                      [&](const QByteArray& answer) { soap::writeResponseJson(answer, *op, flush); });
    } catch (const ServiceError& e) {
        std::fflush(stdout);
        write(stderr, boundedText(e.message()).toUtf8() + "\n");
        if (!e.detail().isEmpty())
            write(stderr, "Detalles: " + boundedText(e.detail()).toUtf8() + "\n");
        return 1;
    }
    write(stdout, "\n");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "ticket") == 0)
        return cli::ticket(argc, argv);
    QCoreApplication app(argc, argv);
    Options o;
    QString error;
    if (!parse(app.arguments(), o, error))
        return usage(error);
    if (o.command == u"call")
        return call(o);
    if (o.command == u"wsdl") {
        const QString endpoint =
            o.endpoint.isEmpty() ? QStringLiteral("http://localhost:3269/WSKorvel.dll/soap/Ikorvel") : o.endpoint;
        write(stdout, generateServiceDescription(endpoint));
        return 0;
    }
    if (o.command == u"ops") {
        write(stdout, cli::operationList());
        return 0;
    }
    return usage(o.command.isEmpty() ? QString() : QStringLiteral("unknown command ") + o.command);
}

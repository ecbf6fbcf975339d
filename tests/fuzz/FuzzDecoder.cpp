// libFuzzer target for everything that reads bytes from the network: the XML
// reader, the answer decoder (for operations of every shape) and the request
// decoder of the sandbox server. Any answer must end in a value or a
// ServiceError; anything else (a crash, a sanitizer report, running out of
// the memory limit) is a bug. The decoder builds at most a small multiple of
// what it reads, so the target runs under a memory limit by default: an input
// that makes it build far more than that shows up as a crash.

#include "service/Ikorvel.h"
#include "service/ServiceDescription.h"
#include "service/SoapDecoder.h"

#include <QByteArray>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

using namespace korvel;

namespace {

template <class Op>
void decodeAs(const QByteArray& data)
{
    typename Op::Response r;
    try {
        soap::decodeResponse(data, Op::info(), &r);
    } catch (const ServiceError&) {}
}

} // namespace

// Adds the memory limits unless the command line sets its own.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static std::vector<char*> args(*argv, *argv + *argc);
    auto given = [&](const char* flag) {
        for (int i = 1; i < *argc; ++i)
            if (std::strncmp((*argv)[i], flag, std::strlen(flag)) == 0)
                return true;
        return false;
    };
    static char rss[] = "-rss_limit_mb=768";
    static char malloc[] = "-malloc_limit_mb=128";
    if (!given("-rss_limit_mb="))
        args.insert(args.begin() + 1, rss);
    if (!given("-malloc_limit_mb="))
        args.insert(args.begin() + 1, malloc);
    args.push_back(nullptr);
    *argc = int(args.size()) - 1;
    *argv = args.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), qsizetype(size));
    decodeAs<ops::GetEmpresa>(data);
    decodeAs<ops::ListaProducto_Consulta>(data);
    decodeAs<ops::Lista_CarroXID>(data);
    decodeAs<ops::AccesoUserXModuloXAlmacenPreciosNivel>(data);
    decodeAs<ops::BuscarFolioVentaCFDI>(data);
    decodeAs<ops::GM_EjercicioXSem>(data);
    decodeAs<ops::GetSucursales>(data);

    XmlTree tree;
    if (tree.parse(data)) {
        try {
            const XmlTree::Node& element = soap::messageElement(tree);
            const std::string_view name = tree.name(element);
            if (const OperationInfo* op = findOperation(name)) {
                std::unique_ptr<void, void (*)(void*)> request(op->request->create(), op->request->destroy);
                soap::decodeRequest(tree, *op, request.get());
            }
        } catch (const ServiceError&) {}
    }
    QString error;
    endpointFromDescription(data, QUrl(QStringLiteral("http://h/")), QStringLiteral("Ikorvelservice"),
                            QStringLiteral("IkorvelPort"), &error);
    return 0;
}

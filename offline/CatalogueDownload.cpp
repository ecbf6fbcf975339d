#include "offline/CatalogueDownload.h"

#include "offline/ListAnswer.h"
#include "service/Ikorvel.h"
#include "service/ServiceClient.h"

namespace korvel {

namespace {

// Progress is told every this many rows (and at the last).
constexpr int kProgressStep = 250;

void stopIfCancelled(const std::atomic<bool>& cancel)
{
    if (cancel.load())
        throw ServiceError(ServiceError::Kind::Cancelled, QStringLiteral("Operación cancelada"));
}

} // namespace

CatalogueInfo downloadCatalogue(ServiceClient& client, const LocalDatabase& db, const CatalogueRequest& request,
                                const std::function<void(const CatalogueProgress&)>& progress,
                                const std::atomic<bool>& cancel)
{
    CatalogueWriter writer(db);
    writer.begin();
    auto tell = [&](CatalogueProgress::Phase phase, int done, int total) {
        if (progress && (done == 0 || done == total || done % kProgressStep == 0))
            progress({phase, done, total});
    };

    tell(CatalogueProgress::Products, 0, 0);
    ops::ListaProducto_ConsultaXClave::Request products;
    products.User = request.user;
    products.Pass = request.pass;
    products.Filtro = QStringLiteral("@");
    client.invoke(ops::ListaProducto_ConsultaXClave::info(), &products, [&](const QByteArray& answer) {
        forEachListElement(answer, ops::ListaProducto_ConsultaXClave::info(), TProducto::info(),
                           [&](int index, int count, const void* record) {
                               stopIfCancelled(cancel);
                               writer.addProduct(*static_cast<const TProducto*>(record));
                               tell(CatalogueProgress::Products, index + 1, count);
                           });
    });
    stopIfCancelled(cancel);

    tell(CatalogueProgress::Clients, 0, 0);
    ops::ListaCliente_Consulta::Request clients;
    clients.User = request.user;
    clients.Pass = request.pass;
    clients.Field = 1;
    clients.Value = QStringLiteral("%%");
    client.invoke(ops::ListaCliente_Consulta::info(), &clients, [&](const QByteArray& answer) {
        forEachListElement(answer, ops::ListaCliente_Consulta::info(), TCliente::info(),
                           [&](int index, int count, const void* record) {
                               stopIfCancelled(cancel);
                               writer.addClient(*static_cast<const TCliente*>(record));
                               tell(CatalogueProgress::Clients, index + 1, count);
                           });
    });
    stopIfCancelled(cancel);

    tell(CatalogueProgress::Saving, 0, 0);
    CatalogueInfo info = request.info;
    info.downloadedAt = QDateTime::currentDateTimeUtc();
    info.products = writer.productCount();
    info.clients = writer.clientCount();
    writer.commit(info);
    return info;
}

} // namespace korvel

/*
 * Fills a staging catalogue from two service list calls, products first and then clients. Each
 * record is written as its answer is parsed, and the writer commits only after both lists are
 * read. Progress goes through tell, which limits the calls to each phase start, the last row and
 * every 250th row. Cancellation throws the Cancelled ServiceError, checked on each record and
 * after each call, so a cancelled download never reaches the commit.
 */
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

// Calls `Op` and hands each record of its list answer to `add` while the
// answer is read, with its position and the length of the list.
template <typename Op, typename Record, typename Add>
void streamList(ServiceClient& client, const typename Op::Request& request, const std::atomic<bool>& cancel, Add&& add)
{
    // The answer is walked inside invoke's callback, so records reach add while the answer is
    // read; index is 0-based.
    client.invoke(Op::info(), &request, [&](const QByteArray& answer) {
        forEachListElement(answer, Op::info(), Record::info(), [&](int index, int count, const void* record) {
            stopIfCancelled(cancel);
            add(*static_cast<const Record*>(record), index, count);
        });
    });
    // Checked again after the call, which catches a cancel set after the last record or during an
    // empty list.
    stopIfCancelled(cancel);
}

} // namespace

CatalogueInfo downloadCatalogue(ServiceClient& client, const LocalDatabase& db, const CatalogueRequest& request,
                                const std::function<void(const CatalogueProgress&)>& progress,
                                const std::atomic<bool>& cancel)
{
    CatalogueWriter writer(db);
    writer.begin();
    auto tell = [&](CatalogueProgress::Phase phase, int done, int total) {
        // With 1,000 products, for example, progress is told at 0 (the phase start) and then at
        // 250, 500, 750 and 1,000.
        if (progress && (done == 0 || done == total || done % kProgressStep == 0))
            progress({phase, done, total});
    };

    tell(CatalogueProgress::Products, 0, 0);
    ops::ListaProducto_ConsultaXClave::Request products;
    products.User = request.user;
    products.Pass = request.pass;
    products.Filtro = QStringLiteral("@");
    streamList<ops::ListaProducto_ConsultaXClave, TProducto>(client, products, cancel,
                                                             [&](const TProducto& product, int index, int count) {
                                                                 writer.addProduct(product);
                                                                 tell(CatalogueProgress::Products, index + 1, count);
                                                             });

    tell(CatalogueProgress::Clients, 0, 0);
    ops::ListaCliente_Consulta::Request clients;
    clients.User = request.user;
    clients.Pass = request.pass;
    clients.Field = 1;
    clients.Value = QStringLiteral("%%");
    streamList<ops::ListaCliente_Consulta, TCliente>(client, clients, cancel,
                                                     [&](const TCliente& cliente, int index, int count) {
                                                         writer.addClient(cliente);
                                                         tell(CatalogueProgress::Clients, index + 1, count);
                                                     });

    // The saving phase is announced before the counts are read and the commit runs.
    tell(CatalogueProgress::Saving, 0, 0);
    // request.info supplies the owner and company fields; the time and both counts are set here.
    CatalogueInfo info = request.info;
    info.downloadedAt = QDateTime::currentDateTimeUtc();
    info.products = writer.productCount();
    info.clients = writer.clientCount();
    writer.commit(info);
    return info;
}

} // namespace korvel

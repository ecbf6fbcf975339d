#pragma once
// One catalogue download: every product (the key list with an empty key)
// and every client of the company, read element by element from the
// answers into the staging tables, then swapped in. Runs on a worker
// thread; the window only hears of its progress.

#include "offline/CatalogueStore.h"

#include <QString>

#include <atomic>
#include <functional>

namespace korvel {

class ServiceClient;

struct CatalogueProgress {
    enum Phase { Products, Clients, Saving };
    Phase phase = Products;
    int done = 0;
    int total = 0; // 0 while the answer is on its way
};

struct CatalogueRequest {
    QString user;
    QString pass;
    CatalogueInfo info; // owner, company and letters; the time and counts are set by the download
};

// Downloads into `db` through `client`. Throws ServiceError for a failed
// call, CatalogueError for a failed write, and ServiceError(Cancelled)
// once `cancel` is set; in every failure the previous catalogue stays.
// `progress` is called on the calling thread. Returns what was stored.
CatalogueInfo downloadCatalogue(ServiceClient& client, const LocalDatabase& db, const CatalogueRequest& request,
                                const std::function<void(const CatalogueProgress&)>& progress,
                                const std::atomic<bool>& cancel);

} // namespace korvel

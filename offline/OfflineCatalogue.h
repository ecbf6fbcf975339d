#pragma once
// What the searches ask when the server cannot be reached: the catalogue's
// answer for the user who downloaded it (never another user's, company's or
// server's catalogue), with the time of the download the screen shows.

#include "offline/CatalogueStore.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace korvel {

// Whose catalogue: the service address, the company and the user.
QString catalogueOwner(const QString& serviceAddress, const QString& company, const QString& user);

// "Sin conexión · catálogo del 13/12 09:40" (the download's local date and time).
QString offlineNotice(const QDateTime& downloadedAt);

class OfflineCatalogue {
public:
    explicit OfflineCatalogue(LocalDatabase db) : m_reader(std::move(db)) {}

    template <typename List>
    struct Answer {
        List list;
        QDateTime downloadedAt;
    };

    // Nothing when no catalogue of `owner` is kept. Safe on any thread.
    std::optional<Answer<TListaProducto>> products(const QString& owner, ProductMatch match,
                                                   const QString& typed) const;
    std::optional<Answer<TListaCliente>> clients(const QString& owner, ClientField field, const QString& typed) const;

    const CatalogueReader& reader() const { return m_reader; }

private:
    std::optional<QDateTime> ownedBy(const QString& owner) const;

    CatalogueReader m_reader;
};

} // namespace korvel

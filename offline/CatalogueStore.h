#pragma once
// The catalogue kept for work without a network, in the local database:
// the products with every column pricing and the product list use, the
// clients, and the company and login values pricing needs, as of one
// download. A download writes into staging tables that no reader looks at
// and swaps them in with one transaction, so a reader sees either the
// previous catalogue whole or the new one whole, and a download that fails,
// is cancelled or is killed leaves the previous one in place.

#include "IkorvelRecords.h"
#include "offline/LocalDatabase.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

namespace korvel {

class CatalogueError : public std::runtime_error {
public:
    explicit CatalogueError(const QString& text) : std::runtime_error(text.toStdString()) {}
};

// Whose catalogue it is and when it was taken.
struct CatalogueInfo {
    QDateTime downloadedAt; // UTC
    QString owner;          // the server, company and user it was downloaded for
    int products = 0;
    int clients = 0;
    TEmpresa company;          // the company record of that login
    std::array<QString, 4> np; // the user's letters `Np1`..`Np4`
    QString nivelPrecios;
};

// The kinds of product search the catalogue answers, as the server does:
// a key or barcode (exact, else contained), the words of the description,
// the words of the models.
enum class ProductMatch { Key, Description, Model };

// Client search fields, numbered as the server numbers them.
enum class ClientField { Nombre = 1, Rfc = 2, Email = 3, Telefono = 4, Folio = 5 };

class CatalogueWriter {
public:
    explicit CatalogueWriter(LocalDatabase db);
    ~CatalogueWriter();
    CatalogueWriter(const CatalogueWriter&) = delete;
    CatalogueWriter& operator=(const CatalogueWriter&) = delete;

    // Empty staging tables (whatever an earlier download left).
    void begin();
    // Rows are written in batches, each batch one transaction.
    void addProduct(const TProducto& product);
    void addClient(const TCliente& client);
    // The staged catalogue replaces the current one, in one transaction.
    void commit(const CatalogueInfo& info);
    // Drops the staging tables; the current catalogue stays.
    void abandon();

    int productCount() const { return m_products; }
    int clientCount() const { return m_clients; }

private:
    // Around every row: the batch's transaction opened, and committed once full.
    void startRow();
    void rowDone();
    void flush();
    void exec(const QString& sql);
    // The staged tables in place of the old ones, in one transaction.
    void swapIn(QSqlDatabase& db, const CatalogueInfo& info);

    LocalDatabase m_db;
    std::unique_ptr<QSqlQuery> m_insertProduct, m_insertWords, m_insertCode, m_insertClient;
    int m_products = 0;
    int m_clients = 0;
    int m_pending = 0;
    bool m_open = false;
};

class CatalogueReader {
public:
    // Rows a search answers at most, as the server's lists.
    static constexpr int kMaxRows = 500;

    explicit CatalogueReader(LocalDatabase db);

    // The current catalogue, or nothing when none was downloaded.
    std::optional<CatalogueInfo> info() const;
    // Throws CatalogueError when the catalogue cannot be read.
    TListaProducto products(ProductMatch match, const QString& typed, int limit = kMaxRows) const;
    TListaCliente clients(ClientField field, const QString& typed, int limit = kMaxRows) const;

private:
    LocalDatabase m_db;
};

} // namespace korvel

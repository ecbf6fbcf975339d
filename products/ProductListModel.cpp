/*
 * Serves the product list to QML as a flat list model. fill builds a row for each product of a
 * search result, with its text, detail, state icon and ID, and swaps the whole set in within one
 * model reset. clear empties it, and data answers the named roles from the stored rows.
 */
#include "products/ProductListModel.h"

namespace korvel {

int ProductListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ProductListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const Row& r = m_rows[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    // The display role shares the text role, so a view asking for Qt::DisplayRole gets the entry
    // text.
    case TextRole: return r.text;
    case DetailRole: return r.detail;
    case IconRole: return r.icon;
    case KeyRole: return r.key;
    default: return {};
    }
}

QHash<int, QByteArray> ProductListModel::roleNames() const
{
    return {{TextRole, "text"}, {DetailRole, "detail"}, {IconRole, "icon"}, {KeyRole, "key"}};
}

void ProductListModel::fill(const TListaProducto& products, ProductSearchKind kind, const QString& uFiltro,
                            const PricingContext& context)
{
    // The rows are built before the reset begins, so views keep the old list until the new one
    // replaces it whole.
    std::vector<Row> rows;
    rows.reserve(products.ArrayProducto.size());
    for (const TProducto& p : products.ArrayProducto)
        rows.push_back(
            {productEntryText(p), productEntryDetail(p, kind, uFiltro, context), productStateIcon(p.NuEstado), p.ID});
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void ProductListModel::clear()
{
    // An already empty list skips the reset, so views are not rebuilt for nothing.
    if (m_rows.empty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

} // namespace korvel

/*
 * Lists device names for views through the "text" role and DisplayRole. setNames swaps the whole
 * list under a model reset and emits countChanged only when the size changes. indexOf gives
 * QList's -1 for a missing name.
 */
#include "printing/screen/DeviceListModel.h"

namespace korvel::printing {

int DeviceListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_names.size());
}

QVariant DeviceListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role == TextRole || role == Qt::DisplayRole)
        return m_names.at(index.row());
    return {};
}

QHash<int, QByteArray> DeviceListModel::roleNames() const
{
    return {{TextRole, "text"}};
}

void DeviceListModel::setNames(const QStringList& names)
{
    // The size is compared before the swap, while the old list is still held.
    const bool countChanges = names.size() != m_names.size();
    beginResetModel();
    m_names = names;
    endResetModel();
    if (countChanges)
        emit countChanged();
}

int DeviceListModel::indexOf(const QString& name) const
{
    return int(m_names.indexOf(name));
}

} // namespace korvel::printing

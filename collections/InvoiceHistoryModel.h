#pragma once
// A client's documents or payments (`ListFac`), one row per element of the
// history received, in server order.

#include "collections/CollectionRules.h"

#include "IkorvelRecords.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace korvel {

class InvoiceHistoryModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the history screen")

public:
    enum Role { TextRole = Qt::UserRole + 1, DetailRole, FiscalRole };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(const TListaCobranza& rows, HistoryMode mode);
    void clear() { setRows({}, m_mode); }
    const TCobranza* row(int index) const;
    HistoryMode mode() const { return m_mode; }

private:
    TListaCobranza m_rows;
    HistoryMode m_mode = HistoryMode::Documents;
};

} // namespace korvel

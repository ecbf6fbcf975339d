#pragma once
// The open documents of the collection client (`ListCob`), one row per
// element of `DocsCobranza` in server order, each with its check box.

#include "IkorvelRecords.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace korvel {

class DebtListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the collection screen")

public:
    enum Role { TextRole = Qt::UserRole + 1, DetailRole, CheckedRole, MovementRole };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Replaces every row, none checked.
    void setDebts(const TListaCobranza& debts);
    void clear() { setDebts({}); }
    const TListaCobranza& debts() const { return m_debts; }
    const TCobranza* debt(int row) const;

    bool isChecked(int row) const { return row >= 0 && row < m_checked.size() && m_checked[row]; }
    // false when the row does not exist.
    bool setChecked(int row, bool checked);
    const QList<bool>& checked() const { return m_checked; }

private:
    TListaCobranza m_debts;
    QList<bool> m_checked;
};

} // namespace korvel

#pragma once
// The rows of a list screen: a text, a detail and a mark, filled in one
// reset. The scripted driver's `dump` reads the roles "text" and "detail".

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace korvel {

struct ListRowText {
    QString text;
    QString detail;
    QString mark; // e.g. the authorization mark of an order line
};

class RowListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("filled by its controller")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { TextRole = Qt::UserRole + 1, DetailRole, MarkRole };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    const ListRowText& row(int i) const { return m_rows.at(i); }
    void setRows(QList<ListRowText> rows);
    void clear() { setRows({}); }

signals:
    void countChanged();

private:
    QList<ListRowText> m_rows;
};

} // namespace korvel

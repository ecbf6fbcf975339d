#pragma once
// The device picker's items (`cbxDevices`): the name of every listed
// printer, in the order listed. Filled in one reset.

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace korvel::printing {

class DeviceListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the printer screen")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role { TextRole = Qt::UserRole + 1 };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setNames(const QStringList& names);
    const QStringList& names() const { return m_names; }
    // The first item with exactly this text, -1 when none.
    int indexOf(const QString& name) const;

signals:
    void countChanged();

private:
    QStringList m_names;
};

} // namespace korvel::printing

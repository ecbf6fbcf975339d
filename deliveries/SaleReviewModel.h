/*
 * Declares the review list model: the lines and their checked flags are kept at the same length,
 * and the flags are reset whenever the lines are replaced. QML reads each row's text, detail and
 * checked state through the named roles.
 */
#pragma once
// The lines of the sale under review (`ListRev`), each checked or not.

#include "deliveries/SaleReview.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace korvel {

class SaleReviewModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the sale review")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // The roles start after `Qt::UserRole`, so they never collide with Qt's own roles; the display
    // role also gives the description.
    enum Role { TextRole = Qt::UserRole + 1, DetailRole, CheckedRole };
    Q_ENUM(Role)

    explicit SaleReviewModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // `countChanged` is emitted only when the number of lines changes.
    int count() const { return int(m_lines.size()); }
    const QList<SaleReviewLine>& lines() const { return m_lines; }
    const QList<bool>& checked() const { return m_checked; }

    void setLines(QList<SaleReviewLine> lines);
    void setChecked(int row);
    // Clearing goes through `setLines`, so the flags are emptied too and the count signal still
    // fires.
    void clear() { setLines({}); }

signals:
    void countChanged();

private:
    QList<SaleReviewLine> m_lines;
    QList<bool> m_checked;
};

} // namespace korvel

#pragma once
// Finding items of a window by objectName the way a user sees them: walking
// the visual children, which reaches the delegates of list views that
// `findChild` does not.

#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QTest>

namespace korvel::testing {

inline QQuickItem* findItem(QQuickItem* root, const QString& name)
{
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findItem(child, name))
            return found;
    return nullptr;
}

// Clicks `field` until it holds the keyboard (on a busy machine a dialog
// that is still closing can take the first click), then types
// `text` over what it held. True when the field ends up holding `text`.
inline bool typeInto(QQuickWindow* window, QQuickItem* field, const QString& text)
{
    for (int attempt = 0; attempt < 25 && !field->hasActiveFocus(); ++attempt) {
        const QPoint center = field->mapToScene(QPointF(field->width() / 2, field->height() / 2)).toPoint();
        QTest::mouseClick(window, Qt::LeftButton, {}, center);
        if (QTest::qWaitFor([field] { return field->hasActiveFocus(); }, 200))
            break;
    }
    if (!field->hasActiveFocus())
        return false;
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_Backspace);
    for (QChar c : text)
        QTest::keyClick(window, c.toLatin1());
    return field->property("text").toString() == text;
}

} // namespace korvel::testing

#pragma once
// Finding items of a window by objectName the way a user sees them: walking
// the visual children, which reaches the delegates of list views that
// `findChild` does not.

#include <QQuickItem>
#include <QString>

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

} // namespace korvel::testing

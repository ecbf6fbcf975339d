#pragma once
// What a feature page (or a flow of a few pages) does when the navigator
// hands it control: the navigator keeps one controller per page and asks it
// first when the page opens, when a toolbar button or the back key is used,
// and when the common refresh (`Validar`) runs; a `false` answer lets the
// navigator's common branch run.

#include "shell/Pages.h"

#include <QList>
#include <QObject>

namespace korvel {

struct ScreenState;

class PageController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The pages this controller answers for.
    virtual QList<Page> pages() const = 0;

    // The page was opened from a menu, a tile or another screen: prepare it.
    virtual void prepare(Page) {}
    // The page is shown again by a back move from a page it led to.
    virtual void resume(Page) {}

    // Toolbar buttons and the back key; true when handled.
    virtual bool back(Page) { return false; }
    virtual bool ok(Page) { return false; }
    virtual bool add(Page) { return false; }
    virtual bool search(Page) { return false; }
    virtual bool chart(Page) { return false; }

    // Its part of the common refresh: the toolbar buttons it shows on its pages.
    virtual void contribute(Page, ScreenState&) const {}

signals:
    // What contribute() gives has changed: the navigator refreshes.
    void screenChanged();
};

} // namespace korvel

#pragma once
// The product list (`TabListaPro`): its title and back move follow the pick
// mode it was opened in.

#include "shell/PageContext.h"
#include "shell/PageController.h"

#include <QtQml/qqmlregistration.h>

namespace korvel {

class ProductSearchController : public PageController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the application")

public:
    explicit ProductSearchController(const PageContext& context, QObject* parent = nullptr);

    QList<Page> pages() const override { return {Pages::TabListaPro}; }
    void prepare(Page) override;
    void resume(Page) override;
    bool back(Page) override;

signals:
    // The search edit `Filtro` takes the focus and its text is selected.
    void focusFilterRequested();

private:
    PageContext m_ctx;
};

} // namespace korvel

#pragma once
// The client list (`TabListaCte`): the client picker of the system; the
// client pick mode decides its title, its back move and what OK does.

#include "shell/PageContext.h"
#include "shell/PageController.h"

#include <QtQml/qqmlregistration.h>

namespace korvel {

class ClientSearchController : public PageController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the application")

public:
    explicit ClientSearchController(const PageContext& context, QObject* parent = nullptr);

    QList<Page> pages() const override { return {Pages::TabListaCte}; }
    void prepare(Page) override;
    bool back(Page) override;
    void contribute(Page, ScreenState& state) const override;

signals:
    // The search edit `Filtro2` takes the focus and its text is selected.
    void focusFilterRequested();

private:
    PageContext m_ctx;
};

} // namespace korvel

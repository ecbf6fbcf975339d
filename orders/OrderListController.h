#pragma once
// The order list (`TabListaPedido`): the day's orders of a step; its add
// button starts a new order.

#include "shell/PageContext.h"
#include "shell/PageController.h"

#include <QtQml/qqmlregistration.h>

namespace korvel {

class OrderEditorController;

class OrderListController : public PageController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the application")

public:
    OrderListController(const PageContext& context, OrderEditorController& editor, QObject* parent = nullptr);

    QList<Page> pages() const override { return {Pages::TabListaPedido}; }
    bool add(Page) override;
    void contribute(Page, ScreenState& state) const override;

private:
    PageContext m_ctx;
    OrderEditorController& m_editor;
};

} // namespace korvel

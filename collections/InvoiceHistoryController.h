#pragma once
// The invoice and payment history of a client (`TabFacturas`).

#include "shell/PageContext.h"
#include "shell/PageController.h"

#include <QtQml/qqmlregistration.h>

namespace korvel {

class InvoiceHistoryController : public PageController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the application")

public:
    explicit InvoiceHistoryController(const PageContext& context, QObject* parent = nullptr);

    QList<Page> pages() const override { return {Pages::TabFacturas}; }
    // Back to the client file.
    bool back(Page) override;

private:
    PageContext m_ctx;
};

} // namespace korvel

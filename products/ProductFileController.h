#pragma once
// The product file (`TabPro`).

#include "shell/PageContext.h"
#include "shell/PageController.h"

#include <QtQml/qqmlregistration.h>

namespace korvel {

class ProductFileController : public PageController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the application")

public:
    explicit ProductFileController(const PageContext& context, QObject* parent = nullptr);

    QList<Page> pages() const override { return {Pages::TabPro}; }
    // Back to the product list, titled by the pick mode.
    bool back(Page) override;

private:
    PageContext m_ctx;
};

} // namespace korvel

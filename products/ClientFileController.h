#pragma once
// The client file (`TabCte`): a read-only view of the selected client.

#include "shell/PageContext.h"
#include "shell/PageController.h"

#include <QtQml/qqmlregistration.h>

namespace korvel {

class ClientFileController : public PageController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the application")

public:
    explicit ClientFileController(const PageContext& context, QObject* parent = nullptr);

    QList<Page> pages() const override { return {Pages::TabCte}; }
    // Back to the client list, titled by the client pick mode.
    bool back(Page) override;

private:
    PageContext m_ctx;
};

} // namespace korvel

#pragma once
// Collections (`TabCobranza`): the client whose open documents are being
// paid (`ClienteCobro`).

#include "IkorvelRecords.h"
#include "shell/PageContext.h"
#include "shell/PageController.h"

#include <QtQml/qqmlregistration.h>

namespace korvel {

class CollectionController : public PageController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the application")

public:
    explicit CollectionController(const PageContext& context, QObject* parent = nullptr);

    QList<Page> pages() const override { return {Pages::TabCobranza}; }
    void prepare(Page) override { CerrarCobranza(); }
    void contribute(Page, ScreenState& state) const override;

    bool hasClient() const { return m_client.NuClienteKorvel != 0; }
    // Ends any collection in progress.
    void CerrarCobranza();

private:
    PageContext m_ctx;
    TCliente m_client; // `ClienteCobro`
};

} // namespace korvel

#pragma once
// The inventory count (`TabTI`): the open count list (`FolioLista`).

#include "shell/PageContext.h"
#include "shell/PageController.h"

#include <QtQml/qqmlregistration.h>

namespace korvel {

class InventoryCountController : public PageController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the application")
    Q_PROPERTY(int FolioLista READ folioLista NOTIFY listChanged)

public:
    explicit InventoryCountController(const PageContext& context, QObject* parent = nullptr);

    QList<Page> pages() const override { return {Pages::TabTI}; }
    void contribute(Page, ScreenState& state) const override;

    int folioLista() const { return m_folioLista; }
    void setFolioLista(int folio);

signals:
    void listChanged();

private:
    PageContext m_ctx;
    int m_folioLista = 0;
};

} // namespace korvel

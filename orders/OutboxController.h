#pragma once
// "Pedidos por enviar" (`TabPendientes`): the orders kept in the outbox
// until the server has them, each with its client, total, state and reason,
// and those sent today with their numbers. From here the waiting orders are
// sent now ("Enviar pendientes"), and an order that needs the user is opened
// in the order screen to be fixed, has its later changes sent to the order
// the server registered, is tried again, or is discarded.

#include "offline/Outbox.h"
#include "orders/OrderQuestion.h"
#include "shell/PageContext.h"
#include "shell/PageController.h"
#include "shell/RowListModel.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

namespace korvel {

class OrderEditorController;
class OutboxWorker;

// One row of the page: the client over the state (with the number once
// sent, and the reason); the total as detail.
ListRow outboxRow(const OutboxEntry& entry);

class OutboxController : public PageController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the application")
    Q_PROPERTY(korvel::RowListModel* orders READ orders CONSTANT)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentChanged)
    Q_PROPERTY(QString reasonText READ reasonText NOTIFY currentChanged)
    Q_PROPERTY(bool canOpen READ canOpen NOTIFY currentChanged)
    Q_PROPERTY(bool canSendChanges READ canSendChanges NOTIFY currentChanged)
    Q_PROPERTY(bool canRetry READ canRetry NOTIFY currentChanged)
    Q_PROPERTY(bool canAcceptPrices READ canAcceptPrices NOTIFY currentChanged)
    Q_PROPERTY(bool canDiscard READ canDiscard NOTIFY currentChanged)
    Q_PROPERTY(bool hasWaiting READ hasWaiting NOTIFY currentChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY currentChanged)
    Q_PROPERTY(korvel::OrderQuestion* question READ question CONSTANT)

public:
    OutboxController(const PageContext& context, OrderEditorController& editor, OutboxWorker& worker,
                     QObject* parent = nullptr);

    QList<Page> pages() const override { return {Pages::TabPendientes}; }
    void prepare(Page) override;
    void contribute(Page, ScreenState& state) const override;

    RowListModel* orders() { return &m_model; }
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    QString reasonText() const;
    bool canOpen() const;
    bool canSendChanges() const;
    bool canRetry() const;
    // The live prices replaced those of the catalogue; the reason lists them.
    bool canAcceptPrices() const;
    bool canDiscard() const;
    bool hasWaiting() const;
    QString emptyText() const;
    OrderQuestion* question() { return &m_question; }
    const QList<OutboxEntry>& entries() const { return m_entries; }
    // The orders as kept here (the sent ones with their numbers), for the order list without a connection.
    const QList<TPedido>& keptOrders() const { return m_kept; }
    // Orders that have not reached the server.
    int waitingCount() const;

    // The worker's latest view of the user's outbox.
    void setEntries(const QList<OutboxEntry>& entries);

    Q_INVOKABLE void EnviarPendientesBtnClick();
    Q_INVOKABLE void AbrirPendienteBtnClick();
    Q_INVOKABLE void EnviarCambiosBtnClick();
    Q_INVOKABLE void ReintentarPendienteBtnClick();
    Q_INVOKABLE void AceptarPreciosBtnClick();
    Q_INVOKABLE void DescartarPendienteBtnClick();

signals:
    void currentChanged();

private:
    const OutboxEntry* selected() const;

    PageContext m_ctx;
    OrderEditorController& m_editor;
    OutboxWorker& m_worker;
    QList<OutboxEntry> m_entries;
    QList<TPedido> m_kept;
    RowListModel m_model;
    int m_current = -1;
    OrderQuestion m_question;
};

} // namespace korvel

#pragma once
// The order list (`TabListaPedido`): the orders of one day in one step,
// loaded in the background and kept until the step or the day changes; from
// it a new order starts (offering the saved draft first), an order is opened
// to modify or view, shared or mailed as a PDF, invoiced, and its invoice
// shared or printed.

#include "IkorvelRecords.h"
#include "orders/OrderQuestion.h"
#include "shell/PageContext.h"
#include "shell/PageController.h"
#include "shell/RowListModel.h"

#include <QDate>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <utility>

namespace korvel {

class OrderEditorController;

// `NombrePaso`: the name of an order step ("En Captura" for an unknown one).
QString orderStepName(int nuPaso);
// One row of the list: number, currency, step and SAT codes over the client's
// name; the total as detail.
ListRow orderListRow(const TPedido& order);

class OrderListController : public PageController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the application")
    Q_PROPERTY(QStringList pasoItems READ pasoItems CONSTANT)
    Q_PROPERTY(int paso READ paso WRITE PasoChange NOTIFY filterChanged)
    Q_PROPERTY(QString fechaText READ fechaText WRITE setFechaText NOTIFY filterChanged)
    Q_PROPERTY(korvel::RowListModel* orders READ orders CONSTANT)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(bool listVisible READ listVisible NOTIFY listChanged)
    Q_PROPERTY(bool hasRows READ hasRows NOTIFY listChanged)
    Q_PROPERTY(bool openVisible READ openVisible NOTIFY listChanged)
    Q_PROPERTY(bool invoiceBarVisible READ invoiceBarVisible NOTIFY listChanged)
    Q_PROPERTY(bool generarFacturaVisible READ generarFacturaVisible NOTIFY listChanged)
    Q_PROPERTY(bool generarFacturaEnabled READ generarFacturaEnabled NOTIFY listChanged)
    Q_PROPERTY(bool facturaEnabled READ facturaEnabled NOTIFY listChanged)
    Q_PROPERTY(bool draftPanelVisible READ draftPanelVisible NOTIFY draftPanelChanged)
    Q_PROPERTY(korvel::OrderQuestion* question READ question CONSTANT)
    // Shown instead of an error box when the server cannot be reached: the
    // list then holds the day's orders kept in the outbox.
    Q_PROPERTY(QString offlineNotice READ offlineNotice NOTIFY listChanged)

public:
    // The step filter (`TipoPed`): "Todo" -1, "En Captura" 0, "Cotización" 9,
    // "En Proceso" 1, "Facturado" 2.
    enum Filter { Todo = 0, EnCaptura = 1, Cotizacion = 2, EnProceso = 3, Facturado = 4 };

    OrderListController(const PageContext& context, OrderEditorController& editor, QObject* parent = nullptr);

    QList<Page> pages() const override { return {Pages::TabListaPedido}; }
    void prepare(Page) override;
    bool add(Page) override;
    void contribute(Page, ScreenState& state) const override;

    QStringList pasoItems() const;
    int paso() const { return m_filter; }
    int pasoValue() const;
    QDate fecha() const { return m_fecha; }
    QString fechaText() const;
    RowListModel* orders() { return &m_model; }
    const TListaPedido& ListaPedidosDia() const { return m_list; }
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    bool listVisible() const { return m_listVisible; }
    bool hasRows() const { return m_model.count() > 0; }
    bool openVisible() const { return hasRows() && m_filter != Todo && m_offlineNotice.isEmpty(); }
    QString offlineNotice() const { return m_offlineNotice; }
    // The outbox's orders (for the day's list without a connection).
    void setOutboxOrders(const QList<TPedido>* orders) { m_outboxOrders = orders; }
    // The outbox changed: a list shown without the server follows it.
    void outboxChanged()
    {
        if (!m_offlineNotice.isEmpty())
            fillOffline();
    }
    bool invoiceBarVisible() const { return m_filter == EnProceso || m_filter == Facturado; }
    bool generarFacturaVisible() const;
    bool generarFacturaEnabled() const { return hasRows() && m_filter == EnProceso; }
    bool facturaEnabled() const { return hasRows() && m_filter == Facturado; }
    bool draftPanelVisible() const { return m_draftPanel; }
    OrderQuestion* question() { return &m_question; }

    // Loads the day's orders of the step; unless forced, not when the step
    // and the day are those of the last load.
    Q_INVOKABLE void CargarListaPedido(bool force = false);
    Q_INVOKABLE void PasoChange(int index);
    void setFecha(const QDate& date);
    void setFechaText(const QString& text); // "dd/mm/yyyy"; other text is ignored
    Q_INVOKABLE void DiaAnteriorBtnClick();
    Q_INVOKABLE void DiaSiguienteBtnClick();
    // Pull to refresh: a forced load, but not while an order with a client is under way.
    Q_INVOKABLE void ListaPullRefresh();

    // Opens the selected order to modify or view.
    Q_INVOKABLE void ModificarPedidoBtnClick();
    // The selected order (or quotation) as a PDF: shared, or mailed to its client.
    Q_INVOKABLE void CompartirPedidoBtnClick();
    Q_INVOKABLE void EmailPedidoBtnClick();
    // Processes the selected order into an invoice, after asking.
    Q_INVOKABLE void GenerarFacturaBtnClick();
    // " Factura": shares the invoice PDF of the selected order.
    Q_INVOKABLE void ShareFacturaBtnClick();
    // The CFDI ticket of the selected processed order.
    Q_INVOKABLE void ImprimirPedidoProcesadoBtnClick();

    // The draft panel: "Abrir" loads the draft; "Cerrar" drops it and starts a new order.
    Q_INVOKABLE void AbrirPedidoRecuperadoBtnClick();
    Q_INVOKABLE void CerrarPedidoRecuperadoBtnClick();

signals:
    void filterChanged();
    void currentIndexChanged();
    void listChanged();
    void draftPanelChanged();

private:
    const TPedido* selected() const;
    bool canReload() const;
    void setDraftPanel(bool visible);
    void setListVisible(bool visible);
    void fillList(TListaPedido list);
    void fillOffline();
    void fetchOrderPdf(bool mail);
    void showSentOrder(int nuPedido, int nuPaso, const QDate& day);

    PageContext m_ctx;
    OrderEditorController& m_editor;
    TListaPedido m_list;
    RowListModel m_model;
    int m_filter = EnCaptura;
    QDate m_fecha;
    std::optional<std::pair<int, QDate>> m_cacheKey;
    int m_current = -1;
    bool m_listVisible = true;
    bool m_draftPanel = false;
    bool m_reloadPending = false; // a forced reload waits for the task running
    int m_selectAfterLoad = 0;    // the order just sent, selected once listed
    OrderQuestion m_question;
    QString m_offlineNotice;
    const QList<TPedido>* m_outboxOrders = nullptr;
};

} // namespace korvel

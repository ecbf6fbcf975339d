#pragma once
// The invoice and payment history of a client (`TabFacturas`), opened from
// the client file: the client's documents ("Doctos") or payments ("Pagos"),
// each printable as a fiscal ticket or fetched as a PDF. It also prints the
// fiscal ticket of an invoiced order for the order list. It owns the history
// received and the last fiscal record fetched (`CFDIActual`).

#include "collections/CollectionRules.h"
#include "collections/InvoiceHistoryModel.h"

#include "IkorvelRecords.h"
#include "shell/Handoffs.h"
#include "shell/PageContext.h"
#include "shell/PageController.h"

#include <QtQml/qqmlregistration.h>

namespace korvel {

class InvoiceHistoryController : public PageController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the application")
    Q_PROPERTY(QString LabelFacNum READ labelFacNum NOTIFY clientChanged)
    Q_PROPERTY(QString LabelFacNombre READ labelFacNombre NOTIFY clientChanged)
    Q_PROPERTY(QString LabelFacRFC READ labelFacRFC NOTIFY clientChanged)
    Q_PROPERTY(korvel::InvoiceHistoryModel* rows READ rows CONSTANT)
    Q_PROPERTY(bool listVisible READ listVisible NOTIFY listVisibleChanged)
    Q_PROPERTY(int mode READ modeNumber NOTIFY clientChanged)

public:
    explicit InvoiceHistoryController(const PageContext& context, QObject* parent = nullptr);

    QList<Page> pages() const override { return {Pages::TabFacturas}; }
    // Back to the client file.
    bool back(Page) override;

    QString labelFacNum() const
    {
        return m_client.NuClienteKorvel ? QString::number(m_client.NuClienteKorvel) : QString();
    }
    QString labelFacNombre() const { return m_client.Nombre; }
    QString labelFacRFC() const { return m_client.RFC; }
    InvoiceHistoryModel* rows() { return &m_rows; }
    bool listVisible() const { return m_listVisible; }
    HistoryMode mode() const { return m_mode; }
    int modeNumber() const { return int(m_mode); }
    const TCFDI& CFDIActual() const { return m_cfdi; }

    // The client file's "Doctos" and "Pagos".
    void HistoriaFacturasBtnClick(const TCliente& client);
    void HistoriaPagosBtnClick(const TCliente& client);
    void showHistory(const TCliente& client, ClientHistory history);
    // The row's "Imprimir": its fiscal record printed as a ticket.
    Q_INVOKABLE void ListFacButtonClick(int row);
    // The row's swipe "Ver PDF".
    Q_INVOKABLE void ListFacDeletingItem(int row);
    // The order list's print button: the fiscal ticket of an invoiced order.
    void ImprimirPedidoProcesadoBtnClick(int folioVenta);

signals:
    void clientChanged();
    void listVisibleChanged();
    // A history was loaded (or failed to): the collections screen closes its payment panel.
    void historyLoaded();

private:
    void printFiscal(const FiscalKey& key, int documentKind);
    void setListVisible(bool visible);

    PageContext m_ctx;
    TCliente m_client;
    HistoryMode m_mode = HistoryMode::Documents; // the tag of `ListFac`
    InvoiceHistoryModel m_rows;                  // `DocsCobranza` of the history
    bool m_listVisible = true;
    TCFDI m_cfdi; // `CFDIActual`
};

} // namespace korvel

#pragma once
// What one feature hands to another, as typed signals. A feature emits on
// this object and never names the receiver; the application connects the
// receivers. Records are passed by value (copies), so a sender may clear its
// own state right after emitting.

#include "IkorvelRecords.h"
#include "shell/Codes.h"
#include "shell/PickRequest.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace korvel {

// What the payment receipt prints, as the collection screen knew it when the
// payment was registered.
struct PaymentReceipt {
    TCobranza debt;
    QString paymentFormText;
    QString operationNumberText;
    QString amountText;
    int paymentFolio = 0;
    int internalFolio = 0;
    TPedido order;
};

// A client report asked on the client file ("Antiguedad de Saldos", "Estado
// de Cuenta"): the client, where the PDF goes ("Destino del Reporte") and in
// which currency ("Moneda del Reporte").
struct ClientReportRequest {
    enum class Kind { AgedBalances, AccountStatement };
    enum class Destination { Share, Mail, Open };
    TCliente client;
    Kind kind = Kind::AgedBalances;
    Destination destination = Destination::Mail;
    Currency currency = Currency::Pesos;
};

// Which history of a client the client file asks for ("Doctos" or "Pagos").
enum class ClientHistory {
    Documents = 1,
    Payments = 2,
};

class Handoffs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the shell")
    Q_PROPERTY(bool scannerVisible READ scannerVisible NOTIFY scannerVisibleChanged)

public:
    explicit Handoffs(QObject* parent = nullptr) : QObject(parent) {}

    // The camera scanner's overlay shows (the scanner reports it); while it
    // does, Back only closes it.
    bool scannerVisible() const { return m_scannerVisible; }
    void setScannerVisible(bool visible)
    {
        if (m_scannerVisible == visible)
            return;
        m_scannerVisible = visible;
        emit scannerVisibleChanged();
    }

signals:
    // A feature that needs a product or a client -> the product or client
    // list; the answer comes on the request's own reply.
    void productPickRequested(const korvel::ProductPickRequest& request);
    void clientPickRequested(const korvel::ClientPickRequest& request);
    // Products -> order editor: write the draft order now.
    void saveDraftRequested();
    // Product file -> history. The photo button (`DesplegarFotoBtnClick`) and
    // the file opening with the photo setting on and no web photo address:
    // the photo and technical sheet from the server; `tapped` is false when
    // the file loads them by itself (no message then).
    void productPhotoRequested(const korvel::TProducto& product, bool tapped);
    // The technical sheet alone, without the photo or its messages.
    void technicalSheetRequested(const korvel::TProducto& product);
    // The history button (`CteHistoriaCompraBtnClick`): what the current
    // order's client bought of the product; the application adds the client.
    void clientPurchaseHistoryRequested(const korvel::TProducto& product);
    // Client file -> invoice and payment history: list the client's documents or payments.
    void clientHistoryRequested(const korvel::TCliente& client, korvel::ClientHistory history);
    // Order list -> invoice history: print the fiscal ticket of an invoiced
    // order, fetched by its sale folio (`FolioVenta`).
    void invoicedOrderTicketRequested(int folioVenta);

    // Client file -> orders: the client's reports as PDFs, its address on the
    // map (`withRegion` false: the hidden second button, without state,
    // country and coordinates), and a call to its telephone.
    void clientReportRequested(const korvel::ClientReportRequest& request);
    void clientMapRequested(const korvel::TCliente& client, bool withRegion);
    void clientCallRequested(const korvel::TCliente& client);

    // Screens -> scanner: start the camera for this target; shell -> scanner: stop it.
    void scanRequested(korvel::Codes::ScanTarget target);
    void stopScannerRequested();
    // Scanner -> screens: a decoded text for the target of the scan.
    void codeScanned(korvel::Codes::ScanTarget target, const QString& text);

    // Screens -> printing. Each does nothing when no printer is connected.
    void printOrderTicket(const korvel::TPedido& order, const QString& title);
    void printPaymentReceipt(const korvel::PaymentReceipt& receipt);
    void printFiscalTicket(const korvel::TCFDI& cfdi, int documentKind);
    void printProductLabel(const korvel::TProducto& product, int unitLevel);

    // The side menu -> the local catalogue: download it again now.
    void catalogueUpdateRequested();

    void scannerVisibleChanged();

private:
    bool m_scannerVisible = false;
};

} // namespace korvel

Q_DECLARE_METATYPE(korvel::PaymentReceipt)
Q_DECLARE_METATYPE(korvel::ClientReportRequest)

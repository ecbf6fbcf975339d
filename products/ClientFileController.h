#pragma once
// The client file (`TabCte`): the selected client of the last search, every
// field read-only, with its credit status.

#include "shell/Handoffs.h"
#include "shell/PageContext.h"
#include "shell/PageController.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace korvel {

class ClientSearchController;
struct TCliente;

struct ClientView {
    Q_GADGET
    Q_PROPERTY(QString folio MEMBER folio)
    Q_PROPERTY(QString rfc MEMBER rfc)
    Q_PROPERTY(QString nombre MEMBER nombre)
    Q_PROPERTY(QString comercial MEMBER comercial)
    Q_PROPERTY(QString saldo MEMBER saldo)
    Q_PROPERTY(QString limite MEMBER limite)
    Q_PROPERTY(QString telefono MEMBER telefono)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(QString numero MEMBER numero)
    Q_PROPERTY(QString interior MEMBER interior)
    Q_PROPERTY(QString cp MEMBER cp)
    Q_PROPERTY(QString calle MEMBER calle)
    Q_PROPERTY(QString colonia MEMBER colonia)
    Q_PROPERTY(QString ciudad MEMBER ciudad)
    Q_PROPERTY(QString estado MEMBER estado)
    Q_PROPERTY(QString pais MEMBER pais)
    Q_PROPERTY(QString latitud MEMBER latitud)
    Q_PROPERTY(QString longitud MEMBER longitud)

public:
    QString folio, rfc, nombre, comercial, saldo, limite, telefono, email, numero, interior, cp, calle, colonia, ciudad,
        estado, pais, latitud, longitud;
    bool operator==(const ClientView&) const = default;
};

// The fields as the file shows them: the number as a whole number, amounts
// with two decimals, coordinates with eight.
ClientView clientView(const TCliente& client);

class ClientFileController : public PageController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the application")
    Q_PROPERTY(korvel::ClientView view READ view NOTIFY viewChanged)
    // "Destino del Reporte": 0 share, 1 e-mail, 2 open.
    Q_PROPERTY(int reportDestination READ reportDestination NOTIFY reportChoicesChanged)
    // "Moneda del Reporte": 1 pesos, 2 dollars.
    Q_PROPERTY(int reportCurrency READ reportCurrency NOTIFY reportChoicesChanged)

public:
    ClientFileController(const PageContext& context, ClientSearchController& search, QObject* parent = nullptr);

    QList<Page> pages() const override { return {Pages::TabCte}; }
    void prepare(Page) override;
    void resume(Page) override { prepare(Pages::TabCte); }
    // Back to the client list, titled by its request.
    bool back(Page) override;

    const ClientView& view() const { return m_view; }

    // `SelePuedeCredito`: may the client buy on credit (in pesos)?
    Q_INVOKABLE void EstatusCreditoBtnClick();

    int reportDestination() const { return int(m_destination); }
    int reportCurrency() const { return int(m_currency); }
    // The destination cycles share, e-mail, open; the currency switches.
    Q_INVOKABLE void DestinoReporteBtnClick();
    Q_INVOKABLE void MonedaReporteBtnClick();
    // "Antiguedad de Saldos" and "Estado de Cuenta" of the selected client.
    Q_INVOKABLE void AntiguedadSaldosBtnClick();
    Q_INVOKABLE void EstadoCuentaBtnClick();
    // Map "1" (`withRegion`) and the hidden map "2".
    Q_INVOKABLE void MapaBtnClick(bool withRegion);
    // "Hablar" and the button beside the telephone.
    Q_INVOKABLE void HablarBtnClick();
    // "Doctos" and "Pagos": the client's invoice or payment history.
    Q_INVOKABLE void HistoriaFacturasBtnClick();
    Q_INVOKABLE void HistoriaPagosBtnClick();

signals:
    void viewChanged();
    void reportChoicesChanged();

private:
    PageContext m_ctx;
    ClientSearchController& m_search;
    ClientView m_view;
    ClientReportRequest::Destination m_destination = ClientReportRequest::Destination::Mail;
    Currency m_currency = Currency::Pesos;

    void requestReport(ClientReportRequest::Kind kind);
};

} // namespace korvel

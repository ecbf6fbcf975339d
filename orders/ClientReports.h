#pragma once
// What the client file asks of the orders side: the client's aged balances
// and account statement fetched as PDFs and opened, mailed or shared; its
// address shown on a map; a call to its telephone.

#include "shell/Handoffs.h"
#include "shell/PageContext.h"

#include <QObject>

namespace korvel {

class ClientReports : public QObject {
    Q_OBJECT
public:
    explicit ClientReports(const PageContext& context, QObject* parent = nullptr);

    // "Antiguedad de Saldos" and "Estado de Cuenta".
    void requestReport(const ClientReportRequest& request);
    // Map "1" (with state, country and the coordinates) and the hidden map "2".
    void showOnMap(const TCliente& client, bool withRegion);
    // "Hablar" and the button beside the telephone.
    void call(const TCliente& client);

private:
    PageContext m_ctx;
};

} // namespace korvel

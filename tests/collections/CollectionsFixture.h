/*
 * App, on top of AppParts, points the service at the sandbox description URL, logs in, passes a
 * full grant for user 1 and warehouse 1 to grantAll, and sets a company whose collection rate is
 * kCollectionRate. Tests drive the collection and history controllers through App and read back
 * the last request with sent(). AccountBuilder inserts rows into sandbox tables through
 * SandboxCalls and returns their row numbers in an Account, so a test knows which movements to act
 * on and can then query balance() and payments(). The builder keeps only a reference, so its
 * SandboxCalls must outlive it.
 */
#pragma once
// The collection screens without a window, against a sandbox in this
// process: the shell and every feature controller wired as the application
// wires them, logged in as the demo user, and fixture accounts written
// straight to the sandbox's store. The desktop is a fake, so nothing opens.

#include "AppParts.h"
#include "SandboxCalls.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

namespace korvel::testing {

// The value stored as the company's TC_CobranzaCredito, kept as a constant so tests can compare
// amounts against it.
constexpr double kCollectionRate = 18.2;

struct App : AppParts {
    // The cob and history references are initialised before this body runs, right after AppParts
    // is built, so they exist before the service is configured or the user logs in.
    explicit App(const QString& descriptionUrl)
    {
        service.configure(descriptionUrl);
        session.setCredentials(QStringLiteral("demo"), QStringLiteral("demo"));
        UserGrant grant;
        grant.nuUser = 1;
        grant.nuAlmacen = 1;
        grantAll(grant);
        CompanyInfo company;
        company.empresa.TC_CobranzaCredito = kCollectionRate;
        session.setCompany(company);
    }

    // Passes a limit of 30000 to AppParts::idle and returns its result, so a test can QVERIFY that
    // pending work finished.
    bool idle() { return AppParts::idle(30000); }
    // The text of a parameter in the last request sent.
    QString sent(const char* parameter) const
    {
        // Matches the opening tag of the parameter with any attributes and captures the text up to
        // the next '<'. For "<Importe a=\"b\">50.00</Importe>", sent("Importe") gives "50.00".
        // When there is no match, captured(1) is an empty string.
        const QRegularExpression re(QStringLiteral("<%1[^>]*>([^<]*)<").arg(QLatin1String(parameter)));
        return re.match(QString::fromUtf8(service.lastRequest())).captured(1);
    }
    // Goes through messages.MsgImg1Click, the same call the message area takes when clicked.
    void dismiss() { messages.MsgImg1Click(); }

    // Bound once to the controllers owned by features; the references stay valid only while this
    // App lives.
    CollectionController& cob = *features.collection();
    InvoiceHistoryController& history = *features.invoiceHistory();
};

// A client of company 0 and its documents, oldest due date first.
struct Account {
    TCliente client;
    int invoiceSale = 0;
    int ticketSale = 0;
    QList<int> documents; // movement numbers of the open documents in pesos, as listed
    int dollarDocument = 0;
    QString invoiceSerie = QStringLiteral("A");
    int invoiceFolio = 0;
};

class AccountBuilder {
public:
    explicit AccountBuilder(SandboxCalls& sb) : m_sb(sb) {}

    // Inserts a client of company 0 with payment type 2 and 30 days of credit. The row number
    // returned by insert becomes NuClienteKorvel. Every client built here has the same RFC.
    TCliente client(const QString& name)
    {
        TCliente c;
        c.Nombre = name;
        c.RFC = QStringLiteral("COB010101AB1");
        c.NuClienteKorvel = m_sb.insert(
            QStringLiteral("clientes"),
            {{"NuEmpresa", 0}, {"Nombre", c.Nombre}, {"RFC", c.RFC}, {"NuTipoPago", 2}, {"DiasCredito", 30}});
        return c;
    }

    // An opening balance of the client.
    int document(int client, double balance, const QString& due, int currency = 1)
    {
        return m_sb.insert(QStringLiteral("cliente_movs"),
                           {{"NuEmpresa", 0},
                            {"NuCliente", client},
                            {"Tipo", 2},
                            {"Fecha", QStringLiteral("2026-01-15")},
                            {"FechaVence", due},
                            {"NuMoneda", currency},
                            {"Descripcion", QStringLiteral("Saldo inicial")},
                            {"FolioUnico", QStringLiteral("SI-%1").arg(client)},
                            {"ImporteOriginal", balance},
                            {"ImporteDeuda", balance}});
    }

    // Three open documents in pesos (a stamped invoice of 1,160.00, a ticket
    // of 580.00, an opening balance of 600.00) and one of 100.00 dollars.
    Account threeInvoices(const QString& name)
    {
        // The invoice is due 2026-02-04, the ticket 2026-02-19 and the opening balance 2026-03-31,
        // which gives the oldest-due-first order of documents.
        Account a;
        a.client = client(name);
        const int c = a.client.NuClienteKorvel;
        // Static, so it counts across all builders in the process: the first account gets folio
        // 70001 and the next 70002. This keeps serie A folios unique between accounts.
        static int folio = 70000;
        a.invoiceFolio = ++folio;
        // A fresh upper-case UUID without braces. The same value goes into the timbre row and into
        // the invoice movement, which links them.
        const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        const int timbre = m_sb.insert(QStringLiteral("timbres"),
                                       {{"UUID", uuid},
                                        {"Fecha", QStringLiteral("2026-01-05T10:00:00")},
                                        {"FechaTimbrado", QStringLiteral("2026-01-05T10:01:00")},
                                        {"NuCertificadoSAT", QStringLiteral("00001000000509846663")},
                                        {"Sello", QStringLiteral("c2VsbG8=")},
                                        {"SelloSAT", QStringLiteral("c2VsbG8gU0FU")},
                                        {"CadenaTim", QStringLiteral("||1.1|x||")}});
        a.invoiceSale = sale(c, 2, a.invoiceSerie, a.invoiceFolio, 1160, timbre);
        a.documents << movement(c, a.invoiceSale, QStringLiteral("2026-01-05"), QStringLiteral("2026-02-04"), 1160,
                                {{"SerieFactura", a.invoiceSerie}, {"FolioFactura", a.invoiceFolio}, {"UUID", uuid}});
        // The ticket reuses the invoice folio under serie "T" and passes timbre 0, so its sale row
        // gets a null NuTimbre.
        a.ticketSale = sale(c, 5, QStringLiteral("T"), a.invoiceFolio, 580, 0);
        a.documents << movement(c, a.ticketSale, QStringLiteral("2026-01-20"), QStringLiteral("2026-02-19"), 580,
                                {{"SerieTicket", QStringLiteral("T")}, {"FolioTicket", a.invoiceFolio}});
        a.documents << document(c, 600, QStringLiteral("2026-03-31"));
        a.dollarDocument = document(c, 100, QStringLiteral("2026-03-31"), 2);
        return a;
    }

    // The current ImporteDeuda of one movement, for checking how much a payment reduced it.
    double balance(int movement)
    {
        return m_sb.scalar(QStringLiteral("SELECT ImporteDeuda FROM cliente_movs WHERE NuCliente_Mov = ?"), {movement})
            .toDouble();
    }
    // The number of abonos rows of the client, for checking whether a payment was recorded once,
    // more than once or not at all.
    int payments(int client)
    {
        return m_sb.scalar(QStringLiteral("SELECT COUNT(*) FROM abonos WHERE NuCliente = ?"), {client}).toInt();
    }

private:
    // Inserts a sale with one line of the same total and splits out 16% IVA: 1160 gives a subtotal
    // of 1000 and IVA of 160, and 580 gives 500 and 80. threeInvoices passes tipo 2 for the
    // invoice and 5 for the ticket.
    int sale(int client, int tipo, const QString& serie, int folio, double total, int timbre)
    {
        const int id = m_sb.insert(QStringLiteral("ventas"),
                                   {{"NuEmpresa", 0},
                                    {"NuAlmacen", 1},
                                    {"NuCliente", client},
                                    {"Tipo", tipo},
                                    {"Serie", serie},
                                    {"Folio", folio},
                                    {"Fecha", QStringLiteral("2026-01-05T10:00:00")},
                                    {"SubTotal", total / 1.16},
                                    {"IVA", total - total / 1.16},
                                    {"Total", total},
                                    {"Credito", 1},
                                    {"MetodoPago", QStringLiteral("PPD")},
                                    {"FormaPago", QStringLiteral("99")},
                                    {"UsoCFDI", QStringLiteral("G01")},
                                    {"NuTimbre", timbre > 0 ? QVariant(timbre) : QVariant()},
                                    {"Receptor", QStringLiteral("Cliente")},
                                    {"RFCReceptor", QStringLiteral("COB010101AB1")}});
        m_sb.insert(QStringLiteral("ventas_mov"),
                    {{"FolioVenta", id},
                     {"ID", QStringLiteral("PRUEBA-1")},
                     {"Unidad", QStringLiteral("PZA")},
                     {"Descripcion", QStringLiteral("MARTILLO UÑA CURVA")},
                     {"Cantidad", 1.0},
                     {"ValorUnitario", total / 1.16},
                     {"Importe", total / 1.16},
                     {"TasaIVA", 16.0},
                     {"IVA", total - total / 1.16},
                     {"Total", total}});
        return id;
    }

    // A Tipo 1 movement with both FolioVenta and NuPedido set to the sale number. Original amount
    // and debt start equal.
    int movement(int client, int sale, const QString& fecha, const QString& vence, double amount,
                 const QList<QPair<QString, QVariant>>& folio)
    {
        QList<QPair<QString, QVariant>> values{{"NuEmpresa", 0},
                                               {"NuCliente", client},
                                               {"Tipo", 1},
                                               {"FolioVenta", sale},
                                               {"NuPedido", sale},
                                               {"Fecha", fecha},
                                               {"FechaVence", vence},
                                               {"Descripcion", QStringLiteral("Venta %1").arg(sale)},
                                               {"ImporteOriginal", amount},
                                               {"ImporteDeuda", amount}};
        // The invoice or ticket serie, folio and UUID pairs are appended after the base columns.
        values += folio;
        return m_sb.insert(QStringLiteral("cliente_movs"), values);
    }

    SandboxCalls& m_sb;
};

} // namespace korvel::testing

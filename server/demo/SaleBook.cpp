/*
 * Writes sales and what follows from them into the demo store: invoices, tickets and remisiones
 * with their lines, fake stamps, client credit entries, payments and credit notes. A SaleBook owns
 * one Inserter per target table plus a prepared debt update, all tied to the DemoContext's store.
 * writeSale prices and taxes each line, takes the next folios and stamps invoices through
 * stampDocument. For credit sales it also opens a client entry whose key it returns, which pay and
 * creditNote later refer to. pay leaves that entry's debt unchanged, so callers lower it with
 * setDebt. Stamps and payments draw from ctx.rnd, so the order of calls shifts every later random
 * value.
 */
#include "server/demo/SaleBook.h"

#include "server/TextHelpers.h"

#include <cmath>

namespace korvel::sandbox::demo {
namespace {

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Fills length minus 2 characters at random and ends with "==", so a length of 344 yields 342
// random characters plus the padding.
QString base64Noise(Random& rnd, int length)
{
    QString s;
    s.reserve(length);
    for (int i = 0; i < length - 2; ++i)
        s.append(QLatin1Char(kBase64[rnd.next() % 64]));
    return s + QStringLiteral("==");
}

// Returns n random uppercase hex digits; stampDocument joins groups of 8, 4, 4, 4 and 12 into a
// 36-character UUID-shaped id.
QString hex(Random& rnd, int n)
{
    static const char digits[] = "0123456789ABCDEF";
    QString s;
    for (int i = 0; i < n; ++i)
        s.append(QLatin1Char(digits[rnd.next() % 16]));
    return s;
}

// For example, 1234.5 becomes "1234.500000" (11 characters) and is padded to "0000001234.500000",
// 17 characters with 10 before the point.
QString totalField(double total)
{
    // tt of the verification address: 10 integer digits, 6 decimals.
    return QString::number(total, 'f', 6).rightJustified(17, QLatin1Char('0'));
}

} // namespace

// Builds a random stamp for one document: an id, two seals, a stamp time 20 to 600 seconds after
// when, two pipe-delimited chains and a verification address. It inserts all of this as one
// timbres row and returns the insert's result, which callers store as NuTimbre. For tipo "P" the
// total is written as 0 in the chain and the address. The id is also written to *uuid when the
// pointer is not null.
qint64 stampDocument(DemoContext& ctx, Inserter& timbres, const DemoCompany& company, const QString& rfcReceptor,
                     const QString& serie, int folio, double total, const QDateTime& when, const QString& tipo,
                     QString* uuid)
{
    Random& rnd = ctx.rnd;
    const QString id = hex(rnd, 8) + u'-' + hex(rnd, 4) + u'-' + hex(rnd, 4) + u'-' + hex(rnd, 4) + u'-' + hex(rnd, 12);
    const QString sello = base64Noise(rnd, 344);
    const QString selloSat = base64Noise(rnd, 344);
    const QDateTime timbrado = when.addSecs(rnd.range(20, 600));
    const QString fecha = storeDateTime(when);
    const QString fechaTimbrado = storeDateTime(timbrado);
    const QString pac = QStringLiteral("SPR190613I52");
    const QString certSat = QStringLiteral("00001000000505142236");
    // The first %1 and %2 are filled one at a time because folio is an int; the six string fields
    // then go in a single arg call.
    const QString cadena =
        QStringLiteral("||4.0|%1|%2|%3|%4|%5|%6|%7|%8||")
            .arg(serie)
            .arg(folio)
            .arg(fecha, company.certificado, tipo == u"P" ? QStringLiteral("0") : QString::number(total, 'f', 2),
                 company.rfc, rfcReceptor, company.lugar);
    const QString cadenaTim = QStringLiteral("||1.1|%1|%2|%3|%4|%5||").arg(id, fechaTimbrado, pac, sello, certSat);
    // The fe field takes the last ten characters of the seal and keeps the first eight, so it is
    // the final eight random characters before the "==" padding.
    const QString qr =
        QStringLiteral("https://verificacfdi.facturaelectronica.sat.gob.mx/default.aspx?id=%1&re=%2&rr=%3&tt=%4&fe=%5")
            .arg(id, company.rfc, rfcReceptor, totalField(tipo == u"P" ? 0 : total), sello.right(10).left(8));
    if (uuid)
        *uuid = id;
    // The same seal fills both Sello and SelloCFD, the same address fills both QRCode and
    // QRCodeMin, and Cancelado starts at 0.
    return timbres.insert({id, QStringLiteral("4.0"), QStringLiteral("1.1"), fecha, fechaTimbrado, tipo,
                           company.certificado, certSat, pac, sello, selloSat, sello, cadena, cadenaTim, qr, qr, 0});
}

// Each Inserter's column list fixes the value order its insert calls must follow.
SaleBook::SaleBook(DemoContext& ctx) : m_ctx(ctx)
{
    Store& s = ctx.store;
    m_ventas = std::make_unique<Inserter>(
        s, QStringLiteral("ventas"),
        QStringList{"FolioVenta",  "NuEmpresa",   "NuAlmacen",  "NuCarro",    "NuCliente",     "NuUser",
                    "Tipo",        "Origen",      "Serie",      "Folio",      "Fecha",         "NuMoneda",
                    "TipoCambio",  "SubTotal",    "Descuento",  "IVA",        "IEPS",          "Tasa2",
                    "Total",       "Credito",     "MetodoPago", "FormaPago",  "UsoCFDI",       "NuTimbre",
                    "Receptor",    "RFCReceptor", "PedNotas",   "PedEntrega", "PedDomicilio",  "PedCorreo",
                    "PedTelefono", "Latitud",     "Longitud",   "NuChofer",   "EstatusEntrega"});
    m_lineas = std::make_unique<Inserter>(
        s, QStringLiteral("ventas_mov"),
        QStringList{"FolioVenta",  "NuCarro_Mov", "ID",       "ClaveProdServ", "ClaveUnidad",   "Unidad",
                    "VUnidades",   "Descripcion", "Cantidad", "CantidadEnt",   "ValorUnitario", "Importe",
                    "Descuento",   "TasaIVA",     "IVA",      "TasaIEPS",      "IEPS",          "Tasa2",
                    "Total_Tasa2", "Total",       "Costo"});
    m_timbres = std::make_unique<Inserter>(s, QStringLiteral("timbres"),
                                           QStringList{"UUID", "Version", "VersionTim", "Fecha", "FechaTimbrado",
                                                       "TipoDeComprobante", "NuCertificado", "NuCertificadoSAT",
                                                       "RFCPAC", "Sello", "SelloSAT", "SelloCFD", "Cadena", "CadenaTim",
                                                       "QRCode", "QRCodeMin", "Cancelado"});
    m_movs = std::make_unique<Inserter>(s, QStringLiteral("cliente_movs"),
                                        QStringList{"NuEmpresa",     "NuCliente",       "Tipo",         "FolioVenta",
                                                    "NuPedido",      "Fecha",           "FechaVence",   "NuMoneda",
                                                    "TipoCambio",    "Descripcion",     "FolioUnico",   "SerieFactura",
                                                    "FolioFactura",  "SerieTicket",     "FolioTicket",  "SerieRemision",
                                                    "FolioRemision", "ImporteOriginal", "ImporteDeuda", "UUID"});
    m_abonos = std::make_unique<Inserter>(s, QStringLiteral("abonos"),
                                          QStringList{"NuEmpresa", "NuCliente", "SerieCobranza", "FolioAbono",
                                                      "FolioInterno", "Fecha", "FechaPago", "NuUser", "NuAlmacen",
                                                      "NuCorte", "NuMoneda", "TipoCambio", "Importe", "MetodoPagoCob",
                                                      "FormaPago", "NumOperacion", "Descripcion", "NuTimbre"});
    m_abonosMov = std::make_unique<Inserter>(s, QStringLiteral("abonos_mov"),
                                             QStringList{"NuAbono", "NuCliente_Mov", "Importe", "ImporteAbono",
                                                         "NumParcialidad", "ImpSaldoAnt", "ImpSaldoInsoluto"});
    m_notas = std::make_unique<Inserter>(s, QStringLiteral("notas_credito"),
                                         QStringList{"NuEmpresa", "NuAlmacen", "NuCliente", "NuCliente_Mov", "Tipo",
                                                     "Fecha", "NuMoneda", "TipoCambio", "SubTotal", "Impuestos",
                                                     "Total", "Descripcion"});
    // Prepared once and reused by every setDebt call; the two placeholders are bound as the new
    // debt first, then the row key.
    m_setDebt = std::make_unique<QSqlQuery>(s.db());
    m_setDebt->prepare(QStringLiteral("UPDATE cliente_movs SET ImporteDeuda = ? WHERE NuCliente_Mov = ?"));
}

SaleBook::~SaleBook() = default;

// Depends only on the date, so the same day always gives the same rate. The two sine terms keep it
// within 18.45 ± 1.35, that is between 17.10 and 19.80.
double SaleBook::exchangeRate(const QDate& day)
{
    const double t = double(day.toJulianDay() % 100000);
    return round2(18.45 + 1.05 * std::sin(t / 70.0) + 0.3 * std::sin(t / 11.0));
}

double SaleBook::unitPrice(const DemoCompany& company, const DemoClient& client, const DemoProduct& product, int unit,
                           int moneda, double tc) const
{
    // A one-letter price class selects the price column: "C" gives index 2, letters past "T" clamp
    // to 19. Any other length falls back to column 0.
    int letter = 0;
    if (client.letra.size() == 1)
        letter = std::clamp(client.letra.at(0).unicode() - u'A', 0, 19);
    // An empty (zero or negative) price in the chosen column falls back to column 0.
    double price = product.precio[letter] > 0 ? product.precio[letter] : product.precio[0];
    // When the company's prices include tax, dividing by the taxed amount of a unit price of 1
    // takes the taxes back out before the price is scaled.
    if (company.ivaIncluido)
        price /= withTaxes(company, 1, product.iva, product.ieps, product.tasa2);
    // Scales the per-piece price to the chosen unit; a box of 12 costs twelve pieces.
    price *= product.uxc[unit];
    // The product's currency 2 billed in currency 1 is multiplied by the rate, and the reverse is
    // divided by it; equal currencies are left as they are.
    if (product.nuMoneda == 2 && moneda == 1)
        price *= tc;
    else if (product.nuMoneda == 1 && moneda == 2)
        price /= tc;
    return round2(price * 1000) / 1000; // prices keep three decimals after conversion
}

SaleResult SaleBook::writeSale(const SaleSpec& wanted)
{
    const DemoCompany& company = m_ctx.companies[size_t(wanted.company)];
    const DemoClient& client = m_ctx.clients[size_t(wanted.client)];
    SaleResult r;
    // Each sale takes the next global FolioVenta, and a per-company series and folio for its
    // document kind.
    r.folioVenta = m_ctx.nextFolioVenta++;
    // Tipo 2 is an invoice and tipo 6 a remision; any other tipo, 5 included, takes ticket folios.
    const QString documento = wanted.tipo == 2 ? QStringLiteral("FACTURA")
        : wanted.tipo == 6                     ? QStringLiteral("REMISION")
                                               : QStringLiteral("TICKET");
    r.serie = folioSerie(wanted.company, documento);
    r.folio = m_ctx.nextFolio(wanted.company, documento);

    struct Computed {
        LineTaxes t;
        double price;
        double cost;
    };
    std::vector<Computed> lines;
    double sub = 0, iva = 0, ieps = 0, tasa2 = 0, total = 0;
    for (const SaleLine& l : wanted.lines) {
        const DemoProduct& p = m_ctx.products[size_t(l.product)];
        Computed c;
        // A negative price asks for the price list; any price of zero or more is kept as given.
        c.price = l.price >= 0 ? l.price : unitPrice(company, client, p, l.unit, wanted.moneda, wanted.tc);
        c.t = lineTaxes(company, c.price, l.quantity, p.iva, p.ieps, p.tasa2);
        // The cost is scaled to the unit and converted with the sale's rate only when the product
        // is in currency 2; it is otherwise taken as is.
        c.cost = round2(p.costo * p.uxc[l.unit] * (p.nuMoneda == 2 ? wanted.tc : 1));
        sub += c.t.subTotal;
        iva += c.t.iva;
        ieps += c.t.ieps;
        tasa2 += c.t.tasa2;
        total += c.t.total;
        lines.push_back(c);
    }
    // Line amounts are summed unrounded and the total is rounded once, so it can differ by a cent
    // from the sum of the rounded line totals.
    r.total = round2(total);

    // Starts as a null integer, so NuTimbre is stored null unless an invoice is stamped.
    QVariant timbre(QMetaType(QMetaType::LongLong));
    // Only invoices with stamp set get a timbres row and a UUID; tickets and remisiones never do.
    if (wanted.tipo == 2 && wanted.stamp)
        timbre = stampDocument(m_ctx, *m_timbres, company, client.rfc, r.serie, r.folio, r.total, wanted.fecha,
                               QStringLiteral("I"), &r.uuid);
    m_ventas->insert({r.folioVenta,
                      wanted.company,
                      wanted.almacen,
                      wanted.nuCarro,
                      client.nu,
                      wanted.user,
                      wanted.tipo,
                      wanted.origen,
                      r.serie,
                      r.folio,
                      storeDateTime(wanted.fecha),
                      wanted.moneda,
                      wanted.moneda == 2 ? wanted.tc : 1.0,
                      round2(sub),
                      0.0,
                      round2(iva),
                      round2(ieps),
                      round2(tasa2),
                      r.total,
                      wanted.credito ? 1 : 0,
                      wanted.metodo,
                      wanted.forma,
                      wanted.uso,
                      timbre,
                      client.nombre,
                      client.rfc,
                      wanted.notas,
                      wanted.entrega,
                      client.domicilio,
                      client.email,
                      client.telefono,
                      wanted.lat,
                      wanted.lon,
                      wanted.chofer,
                      wanted.estatusEntrega});
    for (size_t i = 0; i < wanted.lines.size(); ++i) {
        const SaleLine& l = wanted.lines[i];
        const DemoProduct& p = m_ctx.products[size_t(l.product)];
        const Computed& c = lines[i];
        QString descripcion = p.descripcion;
        // Unit 1 appends the unit in capitals and its size, so a unit "caja" of 12 reads " (CAJA
        // C/12)".
        if (l.unit > 0)
            descripcion += QStringLiteral(" (%1 C/%2)").arg(p.unidad[l.unit].toUpper()).arg(p.uxc[l.unit]);
        // CantidadEnt holds the full quantity when the delivery status is 3 or the origin is
        // "POS"; otherwise it is 0.
        m_lineas->insert({r.folioVenta,
                          l.carroMov,
                          p.id,
                          p.claveProdServ,
                          p.clave[l.unit],
                          p.unidad[l.unit],
                          p.uxc[l.unit],
                          descripcion,
                          l.quantity,
                          wanted.estatusEntrega == 3 || wanted.origen == u"POS" ? l.quantity : 0.0,
                          c.price,
                          round2(c.t.subTotal),
                          0.0,
                          p.iva,
                          round2(c.t.iva),
                          p.ieps,
                          round2(c.t.ieps),
                          p.tasa2,
                          round2(c.t.tasa2),
                          round2(c.t.total),
                          c.cost});
    }

    // Only credit sales open a client entry. Otherwise r.clienteMov keeps SaleResult's default,
    // which callers test before paying.
    if (wanted.credito) {
        // The due date uses the client's days, with a floor of 7: a client with 0 days is due a
        // week after the sale.
        const QDate vence = wanted.fecha.date().addDays(std::max(client.dias, 7));
        const QString desc = wanted.tipo == 2 ? QStringLiteral("Factura %1-%2").arg(r.serie).arg(r.folio)
            : wanted.tipo == 6                ? QStringLiteral("Remisión %1-%2").arg(r.serie).arg(r.folio)
                                              : QStringLiteral("Ticket %1-%2").arg(r.serie).arg(r.folio);
        // Both the original amount and the debt start at the full total. Only the series and folio
        // columns matching the document kind are filled; the others get an empty series and folio
        // 0.
        r.clienteMov = int(m_movs->insert({wanted.company,
                                           client.nu,
                                           1,
                                           r.folioVenta,
                                           wanted.nuCarro,
                                           storeDate(wanted.fecha.date()),
                                           storeDate(vence),
                                           wanted.moneda,
                                           wanted.moneda == 2 ? wanted.tc : 1.0,
                                           desc,
                                           QStringLiteral("%1%2").arg(r.serie).arg(r.folio),
                                           wanted.tipo == 2 ? r.serie : QString(),
                                           wanted.tipo == 2 ? r.folio : 0,
                                           wanted.tipo == 5 ? r.serie : QString(),
                                           wanted.tipo == 5 ? r.folio : 0,
                                           wanted.tipo == 6 ? r.serie : QString(),
                                           wanted.tipo == 6 ? r.folio : 0,
                                           r.total,
                                           r.total,
                                           r.uuid}));
    }
    return r;
}

// Records one payment against the client entry clienteMov and returns the receipt folio. It takes
// a receipt folio and an internal folio, draws the method, optionally stamps a type "P" document,
// and then writes the payment and its link. The link shows the balance before and after.
int SaleBook::pay(int company, int clientIndex, int clienteMov, int moneda, double amount, double saldoAnterior,
                  int parcialidad, const QDateTime& when, int user, int almacen, bool stamp)
{
    Random& rnd = m_ctx.rnd;
    const DemoClient& client = m_ctx.clients[size_t(clientIndex)];
    const int folio = m_ctx.nextFolio(company, QStringLiteral("RECIBO"));
    const int interno = m_ctx.nextFolio(company, QStringLiteral("INTERNO"));
    const double r = rnd.real(0, 1);
    // Method letters of the collections screen and their SAT payment forms.
    const char* metodo = r < 0.45 ? "R"
        : r < 0.65                ? "F"
        : r < 0.83                ? "T"
        : r < 0.89                ? "D"
        : r < 0.95                ? "J"
        : r < 0.97                ? "V"
        : r < 0.985               ? "M"
        : r < 0.995               ? "E"
                                  : "C";
    // A letter missing from this map would give an empty form, but every letter drawn above is
    // present.
    static const QHash<QString, QString> forma = {{"F", "01"}, {"T", "02"}, {"R", "03"}, {"J", "04"}, {"D", "28"},
                                                  {"V", "08"}, {"M", "05"}, {"E", "06"}, {"C", "15"}};
    const QString m = QString::fromLatin1(metodo);
    const QString serie = folioSerie(company, QStringLiteral("RECIBO"));
    QVariant timbre(QMetaType(QMetaType::LongLong));
    if (stamp)
        timbre = stampDocument(m_ctx, *m_timbres, m_ctx.companies[size_t(company)], client.rfc, serie, folio, amount,
                               when, QStringLiteral("P"), nullptr);
    // The rate comes from the payment date rather than the sale's, and is stored only when the
    // currency is 2.
    const double tc = exchangeRate(when.date());
    // The operation number is the internal folio for "F", 10 random digits for "R" and 6 for the
    // other letters.
    const qint64 abono = m_abonos->insert(
        {company, client.nu, serie, folio, interno, storeDateTime(when), storeDate(when.date()), user, almacen, 0,
         moneda, moneda == 2 ? tc : 1.0, round2(amount), m, forma.value(m),
         m == u"F" ? QString::number(interno) : rnd.digits(m == u"R" ? 10 : 6), QStringLiteral("Abono"), timbre});
    // The remaining balance is the previous one minus the amount: 1000 before and 400 paid leaves
    // 600. Paying the full previous balance leaves 0.
    m_abonosMov->insert({abono, clienteMov, round2(amount), round2(amount), parcialidad, round2(saldoAnterior),
                         round2(saldoAnterior - amount)});
    return folio;
}

void SaleBook::creditNote(int company, int almacen, int clientIndex, int clienteMov, int tipo, int moneda, double total,
                          const QDateTime& when, const QString& descripcion)
{
    // Assumes a fixed 16% tax: a total of 116 splits into 100 subtotal and 16 in taxes.
    const double sub = round2(total / 1.16);
    m_notas->insert({company, almacen, m_ctx.clients[size_t(clientIndex)].nu, clienteMov, tipo, storeDateTime(when),
                     moneda, moneda == 2 ? exchangeRate(when.date()) : 1.0, sub, round2(total - sub), round2(total),
                     descripcion});
}

// Sets the remaining debt of one client entry, with negative amounts raised to 0 (−5 is stored as
// 0). A failed update throws SandboxFault carrying the database error text.
void SaleBook::setDebt(int clienteMov, double remaining)
{
    m_setDebt->bindValue(0, round2(std::max(0.0, remaining)));
    m_setDebt->bindValue(1, clienteMov);
    if (!m_setDebt->exec())
        throw SandboxFault(QStringLiteral("Datos de demostración: ") + m_setDebt->lastError().text());
}

} // namespace korvel::sandbox::demo

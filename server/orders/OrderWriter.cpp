/*
 * Validates, prices and stores sales orders in carros with their lines in carros_mov, and also
 * changes, cancels or re-totals stored orders. guardarCarro and modificarCarro share one pipeline.
 * checkHeader settles the client, dates and exchange rate, checkLines validates each line against
 * its product and fills derived values, and totalsOf sums the lines. Then, inside one store
 * transaction, the header is written, writeLines inserts the lines plus any price-approval
 * requests, and the header's REQ_AUTH is set from the final line marks. guardarCarro,
 * modificarCarro and cancelarCarro catch every Refusal and return its code, filling the optional
 * reason with its text, while store faults raised during writes are rethrown as Refusals carrying
 * a code for the stage that failed.
 */
#include "server/orders/OrderWriter.h"

#include "server/Access.h"
#include "server/Amounts.h"
#include "server/RecordRows.h"
#include "server/SandboxFault.h"
#include "server/Store.h"
#include "server/TextHelpers.h"
#include "server/orders/Company.h"
#include "server/orders/OrderMath.h"
#include "server/orders/OrderOwnership.h"
#include "server/orders/OrderRecords.h"
#include "server/orders/PriceFloor.h"
#include "server/orders/ProductInfo.h"
#include "server/orders/Refusal.h"
#include "server/orders/StoreValues.h"

#include <QDateTime>
#include <QSqlQuery>

#include <cmath>
#include <optional>

namespace korvel::sandbox {
namespace {

// Which code each kind of refusal gets in each operation.
struct Codes {
    int noLines;
    int badLine;
    int unknownProduct;
    int header;
    int client;
};
// For a new order, a missing line and a bad line both give GuardarNoGuardado, while an unknown
// product, the header and the client each get their own code.
constexpr Codes kGuardarCodes{GuardarNoGuardado, GuardarNoGuardado, GuardarProductoNoExiste, GuardarSinCabecera,
                              GuardarSinCliente};
// When changing an order, unknown products and bad lines share ModificarProductoNoAgregado, and
// every other refusal is ModificarNoModificado.
constexpr Codes kModificarCodes{ModificarNoModificado, ModificarProductoNoAgregado, ModificarProductoNoAgregado,
                                ModificarNoModificado, ModificarNoModificado};

constexpr double kMaxCantidad = 1e7;
constexpr double kMaxPrecio = 1e9;
constexpr AmountRule kQuantity{AmountRule::Sign::Positive, kMinQuantity, kMaxCantidad};
constexpr AmountRule kPrice{AmountRule::Sign::Positive, kMinAmount, kMaxPrecio};
// A zero PreOri is later replaced by the list price, and a zero PrecioPacto means no agreed price,
// so on its own it does not start an approval request.
constexpr AmountRule kOptionalPrice{AmountRule::Sign::NotNegative, 0, kMaxPrecio}; // 0: none
// Half a cent: writeLines treats an approved price and a sent price as equal when they differ by
// less than this, so 10.004 matches an approval of 10.00.
constexpr double kCent = 0.005;

// Steps an order may be saved in, and the steps in which it can still change.
bool savableStep(int paso)
{
    // Step 1 is accepted in a sent order, but modifiableStep leaves it out, so a stored order in
    // step 1 can no longer be changed.
    return paso == 0 || paso == 1 || paso == 8 || paso == 9;
}
bool modifiableStep(int paso)
{
    return paso == 0 || paso == 8 || paso == 9;
}

QString stepName(int paso)
{
    // Indexed by step number 0 to 9; any other number, such as 12 or -1, falls back to the name of
    // step 0, so messages never index outside the table.
    static const char* const names[] = {"En Captura",   "En Proceso",    "Facturado",     "Denegado",
                                        "Con Error",    "Cancelado X A", "Cancelado X V", "Cancelado X C",
                                        "En Cap/Local", "Cotización"};
    return paso >= 0 && paso <= 9 ? QString::fromUtf8(names[paso]) : QString::fromUtf8(names[0]);
}

bool finite(double v)
{
    return std::isfinite(v);
}

// Header values as resolved by checkHeader: the client actually found, dates filled from the clock
// when absent, and the exchange rate to store.
struct Header {
    int nuCliente = 0;
    TCliente cliente;
    QDate fecha;
    QTime hora;
    QDate entrega;
    double tipoCambio = 1;
};

// A sent line after checkLines has filled and recomputed it, plus two values that writeLines uses
// to decide whether a price request is needed.
struct Line {
    TDetalle d;
    double precioLista = 0;  // price of the seller's letter for the unit sold, before taxes
    bool belowFloor = false; // below every price the seller could pick by hand
};

// An approved request a re-sent line may keep: same product, unit and prices.
struct Approval {
    QString producto;
    double precio = 0;
    double pacto = 0;
    // Filled from the VUnidades column and compared with the line's VUnidades; fecha and nuUser
    // are copied to the line's FECHA_AUTH and NUUSER_AUTH when the approval is kept.
    double factor = 1;
    QString fecha;
    int nuUser = 0;
};

// Throws a Refusal with the operation's header or client code at the first failed check; on
// success it returns a fully resolved Header.
Header checkHeader(Store& store, const CompanyInfo& company, const TPedido& p, const Codes& codes)
{
    Header h;
    // NuCliente wins when positive; otherwise the client's NuClienteKorvel is used, and zero or a
    // negative value in both is refused.
    h.nuCliente = p.NuCliente > 0 ? p.NuCliente : p.Cliente.NuClienteKorvel;
    if (h.nuCliente <= 0)
        throw Refusal(codes.client, QStringLiteral("El pedido no indica el cliente"));
    // The lookup is scoped to the user's company and given the order currency; an empty result is
    // refused as a missing client.
    std::optional<TCliente> c = loadCliente(store, company.nuEmpresa, h.nuCliente, p.NuMoneda);
    if (!c)
        throw Refusal(codes.client, QStringLiteral("El cliente %1 no existe en esta empresa").arg(h.nuCliente));
    h.cliente = *c;

    if (p.NuMoneda != 1 && p.NuMoneda != 2)
        throw Refusal(codes.header, QStringLiteral("Moneda inválida: %1 (1 pesos, 2 dólares)").arg(p.NuMoneda));
    if (!savableStep(p.NuPaso))
        throw Refusal(
            codes.header,
            QStringLiteral("Un pedido no puede guardarse en el paso %1 (%2)").arg(p.NuPaso).arg(stepName(p.NuPaso)));
    // An empty MetodoPago is allowed, otherwise only PUE or PPD; FormaPago and UsoCFDI are only
    // length-checked here, up to 2 and 4 characters.
    if (!p.MetodoPago.isEmpty() && p.MetodoPago != u"PUE" && p.MetodoPago != u"PPD")
        throw Refusal(codes.header, QStringLiteral("Método de pago inválido: %1").arg(p.MetodoPago));
    if (p.FormaPago.size() > 2 || p.UsoCFDI.size() > 4)
        throw Refusal(codes.header, QStringLiteral("Forma de pago o uso de CFDI inválidos"));
    if (p.Notas.size() > 4000)
        throw Refusal(codes.header, QStringLiteral("Las notas del pedido son demasiado largas"));
    const QDateTime now = QDateTime::currentDateTime();
    // A missing date or time defaults to the server clock, and a missing delivery date to the
    // capture date, so the comparison below always has two valid dates.
    h.fecha = p.Fecha.date.isValid() ? p.Fecha.date : now.date();
    h.hora = p.Hora.time.isValid() ? p.Hora.time : now.time();
    h.entrega = p.Fecha_Entrega.date.isValid() ? p.Fecha_Entrega.date : h.fecha;
    if (h.entrega < h.fecha)
        throw Refusal(codes.header, QStringLiteral("La fecha de entrega no puede ser menor a la fecha de captura"));
    // Dollar orders take the company's selling rate when it is positive; peso orders, and dollar
    // orders with no rate, store 1.
    h.tipoCambio = p.NuMoneda == 2 && company.tcVenta > 0 ? company.tcVenta : 1.0;
    const QPair<double, const char*> amounts[] = {{p.Envio, "El envío del pedido"},
                                                  {p.AHORRO, "El ahorro del pedido"},
                                                  {p.TOTAL_SINENVIO, "El total sin envío del pedido"}};
    // Shipping, savings and the total without shipping each go through the money rule, and the
    // first one that fails decides the message.
    for (const auto& [value, what] : amounts) {
        if (const QString problem = amountProblem(value, QString::fromUtf8(what), kMoney); !problem.isEmpty())
            throw Refusal(codes.header, problem);
    }
    // The finite test must come first: fabs(NaN) > 90 is false, so a NaN coordinate would pass the
    // range test alone. Zero coordinates are accepted.
    if (!finite(p.CteLatitud) || !finite(p.CteLongitud) || std::fabs(p.CteLatitud) > 90
        || std::fabs(p.CteLongitud) > 180)
        throw Refusal(codes.header, QStringLiteral("Las coordenadas del cliente no son válidas"));
    return h;
}

// Price of the line's package in order currency without taxes. The client's own letter wins;
// without one, the seller's letter for the product level is used, with levels above 4 sharing the
// fourth. Example: letter price 10 and VUnidades 12 give 120, and with a dollar product in a peso
// order at tcVenta 17, the result is 2040.
double listPrice(const ProductInfo& product, const TDetalle& d, const SessionUser& user, const TCliente& cliente,
                 int nuMoneda, const CompanyInfo& company)
{
    const int level = product.levelOf(d.VNuMedida, d.VUnidades);
    const QString clientLetter = cliente.NuPrecio.trimmed();
    const QString letter = clientLetter.isEmpty() ? user.precio[std::min(level, 4) - 1] : clientLetter;
    double price = product.precioXLetra(letter) * d.VUnidades;
    // Dollar orders divide peso prices by tcVenta only when both the price and the rate are
    // positive, so a zero rate leaves the price unchanged.
    if (nuMoneda == 1 && product.nuMoneda == 2)
        price *= company.tcVenta;
    else if (nuMoneda == 2 && product.nuMoneda == 1 && price > 0 && company.tcVenta > 0)
        price /= company.tcVenta;
    // When the company's prices include taxes, they are removed using the line's three rates.
    if (company.taxes.ivaIncluido)
        price = precioSinImpuestos(price, d.TasaIVA, d.TasaIEPS, d.TasaTasa2, company.taxes);
    return price;
}

// Validates the lines in the sent order and stops at the first failing one with a Refusal naming
// the line or product; returns the filled and recomputed lines. The price-floor context is built
// once and reused for every line.
std::vector<Line> checkLines(Store& store, const CompanyInfo& company, const SessionUser& user, const Header& h,
                             const TPedido& p, const Codes& codes)
{
    const int count = rowCount(p);
    if (count <= 0)
        throw Refusal(codes.noLines, QStringLiteral("El pedido no tiene productos"));
    std::vector<Line> lines;
    lines.reserve(size_t(count));
    PriceFloorContext floor;
    floor.letters = manualPriceLetters(user, h.cliente.NuPrecio);
    floor.orderCurrency = p.NuMoneda;
    floor.tcVenta = company.tcVenta;
    floor.taxes = company.taxes;
    for (int i = 0; i < count; ++i) {
        Line line;
        line.d = p.ArrayDetalle[size_t(i)];
        TDetalle& d = line.d;
        // Ids are trimmed before lookup, and the stored line is later rewritten with product->id.
        const QString id = d.NuProducto.trimmed();
        if (id.isEmpty())
            throw Refusal(codes.unknownProduct, QStringLiteral("El renglón %1 no indica el producto").arg(i + 1));
        std::optional<ProductInfo> product = loadProduct(store, id);
        if (!product)
            throw Refusal(codes.unknownProduct, QStringLiteral("El producto %1 no existe").arg(id));
        // Blocked (2) and new (3) products get the badLine code, unlike an unknown product; when
        // changing an order, both map to the same code anyway.
        if (product->nuEstado == 2)
            throw Refusal(codes.badLine, QStringLiteral("El producto %1 está bloqueado y no puede venderse").arg(id));
        if (product->nuEstado == 3)
            throw Refusal(codes.badLine, QStringLiteral("El producto %1 es nuevo y aún no está en venta").arg(id));
        // Each check formats its subject with the product id and throws the operation's badLine
        // code with amountProblem's text.
        auto check = [&](double value, const char* what, const AmountRule& rule) {
            const QString problem = amountProblem(value, QString::fromUtf8(what).arg(id), rule);
            if (!problem.isEmpty())
                throw Refusal(codes.badLine, problem);
        };
        check(d.Cantidad, "La cantidad del producto %1", kQuantity);
        check(d.Precio, "El precio del producto %1", kPrice);
        check(d.PrecioPacto, "El precio pactado del producto %1", kOptionalPrice);
        check(d.PreOri, "El precio original del producto %1", kOptionalPrice);
        // VUnidades may be zero here; it is raised to 1 below before anything uses it.
        check(d.VUnidades, "Las unidades por empaque del producto %1",
              {AmountRule::Sign::NotNegative, 0, kMaxCantidad});
        // The line amount is checked separately, so two in-range values whose product breaks the
        // money rule are still refused, for example quantity 1e7 at price 1e9.
        check(d.Cantidad * d.Precio, "El importe del producto %1", kMoney);
        // Rates are percentages from 0 to 100, and NaN is caught by the finite test.
        for (double rate : {d.TasaIVA, d.TasaIEPS, d.TasaTasa2}) {
            if (!finite(rate) || rate < 0 || rate > 100)
                throw Refusal(codes.badLine,
                              QStringLiteral("Las tasas de impuesto del producto %1 no son válidas").arg(id));
        }
        // Done before levelOf and listPrice run, since the list price multiplies by VUnidades and
        // a zero would make it 0.
        if (d.VUnidades < kMinQuantity)
            d.VUnidades = 1;
        d.NuProducto = product->id;
        if (d.Producto.trimmed().isEmpty())
            d.Producto = product->descripcion;
        if (d.Unidad.trimmed().isEmpty())
            d.Unidad = product->unidad[product->levelOf(d.VNuMedida, d.VUnidades) - 1];
        if (d.NuDetalle <= 0)
            d.NuDetalle = i + 1;
        // Client-sent discounts are discarded; calcularDetalle then recomputes the line with the
        // company's tax settings.
        d.Descuento = 0;
        calcularDetalle(d, company.taxes);
        line.precioLista = listPrice(*product, d, user, h.cliente, p.NuMoneda, company);
        // Compares the sent Precio with the lowest price the seller could set by hand for this
        // package size; writeLines turns such lines into price requests.
        line.belowFloor = belowPriceFloor(d.Precio, lowestManualPrice(*product, d.VUnidades, floor));
        // A missing, non-positive or non-finite original price becomes the list price.
        if (!finite(d.PreOri) || d.PreOri <= 0)
            d.PreOri = line.precioLista;
        lines.push_back(std::move(line));
    }
    return lines;
}

// Values of the header columns shared by a new order and a changed one.
const QString kHeaderColumns = QStringLiteral(
    "NuCliente, NuEstado, ReferenciaPago, NuImpreso, Fecha, Hora, Fecha_Entrega, SubTotal, IVA, IEPS, TASA2, Total,"
    " Notas, TipoFolioCliente, NuMoneda, TipoCambio, NuPaso, NuChofer, Horario, UsoCFDI, MetodoPago, FormaPago,"
    " Facilidad271, NuTipoOpera, NuEmpresaPago, Envio, TokenPago, URLPago, CteNombre, CteTelefono, CteCorreo,"
    " CteCalle, CteNumero, CteNumeroint, CteCP, CteColonia, CteCiudad, CteEstado, CteCalles, CteReferencia, CteRFC,"
    " CtePais, AHORRO, TOTAL_SINENVIO, CteLatitud, CteLongitud, Modificado");

// Returns 47 values in exactly the column order of kHeaderColumns: inserts count placeholders from
// this list and updates pair values with columns by position, so adding or moving a column means
// changing both. Non-finite amounts are stored as 0, and Modificado is stamped with the current
// time.
QVariantList headerValues(const TPedido& p, const Header& h, const Totals& t)
{
    auto num = [](double v) { return finite(v) ? v : 0.0; };
    return {h.nuCliente,
            p.NuEstado,
            p.ReferenciaPago,
            p.NuImpreso,
            storeDate(h.fecha),
            h.hora.toString(QStringLiteral("HH:mm:ss")),
            storeDate(h.entrega),
            t.subTotal,
            t.iva,
            t.ieps,
            t.tasa2,
            t.total,
            p.Notas,
            p.TipoFolioCliente,
            p.NuMoneda,
            h.tipoCambio,
            p.NuPaso,
            p.NuChofer,
            p.Horario,
            p.UsoCFDI,
            p.MetodoPago,
            p.FormaPago,
            p.Facilidad271,
            p.NuTipoOpera,
            p.NuEmpresaPago,
            num(p.Envio),
            p.TokenPago,
            p.URLPago,
            p.CteNombre,
            p.CteTelefono,
            p.CteCorreo,
            p.CteCalle,
            p.CteNumero,
            p.CteNumeroint,
            p.CteCP,
            p.CteColonia,
            p.CteCiudad,
            p.CteEstado,
            p.CteCalles,
            p.CteReferencia,
            p.CteRFC,
            p.CtePais,
            num(p.AHORRO),
            num(p.TOTAL_SINENVIO),
            num(p.CteLatitud),
            num(p.CteLongitud),
            storeDateTime(QDateTime::currentDateTime())};
}

// Builds n comma-separated question marks; for example, 3 gives "?, ?, ?" and 0 gives an empty
// string.
QString placeholders(int n)
{
    QStringList marks;
    for (int i = 0; i < n; ++i)
        marks.append(QStringLiteral("?"));
    return marks.join(QStringLiteral(", "));
}

// Columns read by approvalsOf; values are then fetched from the Row by these names.
const RowColumns kAutorizaciones_PrecioColumns{
    "OrderWriter/autorizaciones_precio",
    "autorizaciones_precio",
    {"NuProducto", "Precio", "Pacto", "VUnidades", "Resolucion", "NuUserResuelve"}};

// Lists an order's approved requests (state A) in query order. VUnidades becomes factor,
// Resolucion becomes fecha and NuUserResuelve becomes nuUser.
std::vector<Approval> approvalsOf(Store& store, int nuCarro)
{
    QSqlQuery q = store.exec(
        kAutorizaciones_PrecioColumns.select() + QStringLiteral(" WHERE NuCarro = ? AND Estado = 'A'"), {nuCarro});
    const Row row(q, kAutorizaciones_PrecioColumns);
    std::vector<Approval> out;
    while (q.next())
        out.push_back({row[u"NuProducto"].toString(), row[u"Precio"].toDouble(), row[u"Pacto"].toDouble(),
                       row[u"VUnidades"].toDouble(), row[u"Resolucion"].toString(), row[u"NuUserResuelve"].toInt()});
    return out;
}

// Writes the lines of an order and the price requests they need.
void writeLines(Store& store, const CompanyInfo& company, const SessionUser& user, int nuCarro, int nuMoneda,
                std::vector<Line>& lines, const std::vector<Approval>& approvals)
{
    // One timestamp is shared by every line and request written in this call.
    const QString now = storeDateTime(QDateTime::currentDateTime());
    for (Line& line : lines) {
        TDetalle& d = line.d;
        // The client's mark: A claims an approval, R asks for one, and D is kept; anything else is
        // cleared unless a request is needed.
        QString mark = d.REQ_AUTH.trimmed().toUpper();
        QString fechaAuth;
        int userAuth = 0;
        bool request = false;
        const Approval* kept = nullptr;
        // An A mark is honoured only if an approval matches product (ignoring case), price and
        // agreed price within half a cent, and the exact package size; the first match wins.
        // Example: approved at 100.00 but sent at 99.50 gives no match, so the line becomes a new
        // request.
        if (mark == u"A") {
            for (const Approval& a : approvals) {
                if (a.producto.compare(d.NuProducto, Qt::CaseInsensitive) == 0 && std::fabs(a.precio - d.Precio) < kCent
                    && std::fabs(a.pacto - d.PrecioPacto) < kCent && std::fabs(a.factor - d.VUnidades) < 1e-9) {
                    kept = &a;
                    break;
                }
            }
        }
        if (kept) {
            fechaAuth = kept->fecha;
            userAuth = kept->nuUser;
        } else if (mark == u"R" || mark == u"A" || d.PrecioPacto > 0 || line.belowFloor) {
            // Whatever the client marked, a price below the seller's reach waits for a manager.
            mark = QStringLiteral("R");
            request = true;
        } else if (mark != u"D") {
            mark.clear();
        }
        // Writes 33 columns. RFECHA_AUTH gets the request time only for new requests, and
        // FECHA_AUTH and NUUSER_AUTH are filled only for kept approvals; otherwise an empty string
        // and 0 are passed.
        QSqlQuery q = store.exec(
            QStringLiteral("INSERT INTO carros_mov (NuCarro, NuDetalle, NuProducto, Producto, Observacion, Cantidad,"
                           " Precio, Descuento, TasaIVA, TasaIEPS, TasaTasa2, SubTotal, IVA, IEPS, Total_Tasa2, Total,"
                           " PreOri, Esp1, Esp2, Esp3, Esp4, Esp5, Esp6, UsarMultiUnidad, VNuMedida, VUnidades, Unidad,"
                           " RFECHA_AUTH, FECHA_AUTH, REQ_AUTH, NUUSER_AUTH, PrecioPacto, BarCode)"
                           " VALUES (")
                + placeholders(33) + QStringLiteral(")"),
            notNull({nuCarro,       d.NuDetalle, d.NuProducto,  d.Producto,
                     d.Observacion, d.Cantidad,  d.Precio,      d.Descuento,
                     d.TasaIVA,     d.TasaIEPS,  d.TasaTasa2,   d.SubTotal,
                     d.IVA,         d.IEPS,      d.Total_Tasa2, d.Total,
                     d.PreOri,      d.Esp1,      d.Esp2,        d.Esp3,
                     d.Esp4,        d.Esp5,      d.Esp6,        d.UsarMultiUnidad ? 1 : 0,
                     d.VNuMedida,   d.VUnidades, d.Unidad,      request ? now : QString(),
                     fechaAuth,     mark,        userAuth,      d.PrecioPacto,
                     d.BarCode}));
        // The new line's key links the approval request to it as NuCarro_Mov.
        const int nuCarroMov = q.lastInsertId().toInt();
        if (request) {
            // Request rows start in state R, storing the list price beside the asked price and the
            // agreed price.
            store.exec(
                QStringLiteral("INSERT INTO autorizaciones_precio (NuEmpresa, NuCarro, NuCarro_Mov, NuProducto,"
                               " PrecioLista, Precio, Pacto, Cantidad, Unidad, VUnidades, NuMoneda, Estado,"
                               " Solicitud, NuUserSolicita) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'R', ?, ?)"),
                notNull({company.nuEmpresa, nuCarro, nuCarroMov, d.NuProducto, line.precioLista, d.Precio,
                         d.PrecioPacto, d.Cantidad, d.Unidad, d.VUnidades, nuMoneda, now, user.nuUser}));
        }
        // The final mark is written back so that orderMark, and through it the header's REQ_AUTH,
        // reflect what was stored.
        d.REQ_AUTH = mark;
    }
}

// Returns R when any stored line awaits approval and empty otherwise; the result is written to the
// header's REQ_AUTH.
QString orderMark(const std::vector<Line>& lines)
{
    for (const Line& l : lines) {
        if (l.d.REQ_AUTH == u"R")
            return QStringLiteral("R");
    }
    return {};
}

// Header totals are the sum of the recomputed lines, not the amounts the client sent.
Totals totalsOf(const std::vector<Line>& lines)
{
    Totals t;
    for (const Line& l : lines)
        t.add(l.d);
    return t;
}

} // namespace

// Creates a new order and returns GuardarExitoso with its key in *nuCarro. On a refusal, *nuCarro
// stays 0, except for GuardarYaExiste, where it holds the existing key.
int guardarCarro(Store& store, const SessionUser& user, const TPedido& pedido, int* nuCarro, QString* reason)
{
    *nuCarro = 0;
    try {
        const CompanyInfo company = loadCompany(store, user.company);
        // A sent folio that already exists in the company is refused before any validation,
        // reporting that folio.
        if (pedido.NuPedido > 0
            && store.scalar(QStringLiteral("SELECT COUNT(*) FROM carros WHERE NuCarro = ? AND NuEmpresa = ?"),
                            {pedido.NuPedido, user.company})
                    .toInt()
                > 0) {
            *nuCarro = pedido.NuPedido;
            throw Refusal(GuardarYaExiste, QStringLiteral("Ya existe el pedido %1").arg(pedido.NuPedido));
        }
        const Header h = checkHeader(store, company, pedido, kGuardarCodes);
        std::vector<Line> lines = checkLines(store, company, user, h, pedido, kGuardarCodes);
        const Totals totals = totalsOf(lines);

        // The same order sent again (a retry after a lost answer) is not saved twice.
        const QVariant twin = store.scalar(
            QStringLiteral("SELECT NuCarro FROM carros WHERE NuEmpresa = ? AND NuUser = ? AND NuCliente = ?"
                           " AND Fecha = ? AND Hora = ? AND ABS(Total - ?) < 0.005 AND NuPaso NOT IN (5, 6, 7)"
                           " AND (SELECT COUNT(*) FROM carros_mov m WHERE m.NuCarro = carros.NuCarro) = ?"),
            {user.company, user.nuUser, h.nuCliente, storeDate(h.fecha), h.hora.toString(QStringLiteral("HH:mm:ss")),
             totals.total, int(lines.size())});
        // The query matches company, user, client, date, time, total within half a cent and line
        // count, ignoring cancelled steps 5 to 7. A match counts only when the client sent a time;
        // otherwise h.hora is the current clock time and the order is saved.
        if (twin.isValid() && pedido.Hora.time.isValid()) {
            *nuCarro = twin.toInt();
            throw Refusal(GuardarYaExiste, QStringLiteral("Ya existe el pedido %1 con los mismos datos").arg(*nuCarro));
        }

        int created = 0;
        // Store faults anywhere in the transaction become GuardarNoGuardado, while Refusals thrown
        // inside keep their own codes.
        try {
            store.transaction([&] {
                QVariantList values = headerValues(pedido, h, totals);
                // Prepended in reverse so the values start with NuEmpresa, NuUser, NuAlmacen,
                // matching the column list; the placeholder count follows the list's size, 50.
                values.prepend(user.nuAlmacen);
                values.prepend(user.nuUser);
                values.prepend(user.company);
                QSqlQuery q = store.exec(QStringLiteral("INSERT INTO carros (NuEmpresa, NuUser, NuAlmacen, ")
                                             + kHeaderColumns + QStringLiteral(") VALUES (")
                                             + placeholders(int(values.size())) + QStringLiteral(")"),
                                         notNull(values));
                // The generated key is needed before the lines, which reference it, can be
                // written.
                created = q.lastInsertId().toInt();
                if (created <= 0)
                    throw Refusal(GuardarSinCabecera, QStringLiteral("No se pudo generar la cabecera del pedido"));
                // A new order has no approvals, so every A mark ends up as a new R request.
                writeLines(store, company, user, created, pedido.NuMoneda, lines, {});
                // The header mark is set after the lines because it depends on the marks
                // writeLines settled.
                store.exec(QStringLiteral("UPDATE carros SET REQ_AUTH = ? WHERE NuCarro = ?"),
                           notNull({orderMark(lines), created}));
            });
        } catch (const SandboxFault& f) {
            throw Refusal(GuardarNoGuardado, f.text());
        }
        *nuCarro = created;
        return GuardarExitoso;
    } catch (const Refusal& r) {
        if (reason)
            *reason = r.reason();
        return r.code();
    }
}

// Columns read to decide whether a stored order may still be changed.
const RowColumns kCarrosColumns{"OrderWriter/carros", "carros", {"NuPaso", "FolioVenta", "NuUser"}};

// Replaces the header and every line of a stored order of the user's company, keeping approvals
// whose lines come back unchanged. The order must exist, be one the user may handle, be in step 0,
// 8 or 9 and have no FolioVenta; validation then runs as for a new order before anything is
// written.
int modificarCarro(Store& store, const SessionUser& user, const TPedido& pedido, QString* reason)
{
    try {
        if (pedido.NuPedido <= 0)
            throw Refusal(ModificarSinFolio, QStringLiteral("El pedido no indica su folio"));
        QSqlQuery current = store.exec(kCarrosColumns.select() + QStringLiteral(" WHERE NuCarro = ? AND NuEmpresa = ?"),
                                       {pedido.NuPedido, user.company});
        const Row currentRow(current, kCarrosColumns);
        if (!current.next())
            throw Refusal(ModificarNoEncontrado, QStringLiteral("No existe el pedido %1").arg(pedido.NuPedido));
        if (!mayHandleOrder(user, currentRow[u"NuUser"].toInt()))
            throw Refusal(ModificarSinAcceso,
                          foreignOrderRefusal(user, pedido.NuPedido, QStringLiteral("modificarlo")));
        const int paso = currentRow[u"NuPaso"].toInt();
        if (!modifiableStep(paso) || currentRow[u"FolioVenta"].toInt() > 0)
            throw Refusal(ModificarNoModificado,
                          QStringLiteral("El pedido %1 está %2 y ya no puede modificarse")
                              .arg(pedido.NuPedido)
                              .arg(stepName(paso)));
        const CompanyInfo company = loadCompany(store, user.company);
        const Header h = checkHeader(store, company, pedido, kModificarCodes);
        std::vector<Line> lines = checkLines(store, company, user, h, pedido, kModificarCodes);
        const Totals totals = totalsOf(lines);

        // Three stages, each with its own fault code: the header update, the clearing of old lines
        // and pending requests, and the writing of new lines.
        store.transaction([&] {
            try {
                QVariantList values = headerValues(pedido, h, totals);
                values.append(pedido.NuPedido);
                QString sets = kHeaderColumns;
                // Turns "A, B, C" into "A = ?, B = ?, C", and the appended " = ?" completes the
                // last column, so values pair with columns by position and NuPedido fills the
                // WHERE clause.
                sets.replace(QStringLiteral(","), QStringLiteral(" = ?,"));
                store.exec(QStringLiteral("UPDATE carros SET ") + sets + QStringLiteral(" = ? WHERE NuCarro = ?"),
                           notNull(values));
            } catch (const SandboxFault& f) {
                throw Refusal(ModificarNoModificado, f.text());
            }
            std::vector<Approval> approvals;
            try {
                // The lines are replaced; decided requests stay as history with
                // their old line keys, pending ones are asked again if still needed.
                approvals = approvalsOf(store, pedido.NuPedido);
                store.exec(QStringLiteral("DELETE FROM autorizaciones_precio WHERE NuCarro = ? AND Estado = 'R'"),
                           {pedido.NuPedido});
                store.exec(QStringLiteral("DELETE FROM carros_mov WHERE NuCarro = ?"), {pedido.NuPedido});
            } catch (const SandboxFault& f) {
                throw Refusal(ModificarNoDepurado, f.text());
            }
            try {
                writeLines(store, company, user, pedido.NuPedido, pedido.NuMoneda, lines, approvals);
                store.exec(QStringLiteral("UPDATE carros SET REQ_AUTH = ? WHERE NuCarro = ?"),
                           notNull({orderMark(lines), pedido.NuPedido}));
            } catch (const SandboxFault& f) {
                throw Refusal(ModificarProductoNoAgregado, f.text());
            }
        });
        return ModificarExitoso;
    } catch (const Refusal& r) {
        if (reason)
            *reason = r.reason();
        return r.code();
    }
}

// Same columns as kCarrosColumns, read by cancelarCarro.
const RowColumns kCarros2Columns{"OrderWriter/carros", "carros", {"NuPaso", "FolioVenta", "NuUser"}};

// Moves an open order of the user's company to a cancelled step, leaving its lines and requests
// untouched. Steps 2, 5, 6, 7 and any step outside the list, as well as any order with a
// FolioVenta, are refused.
int cancelarCarro(Store& store, const SessionUser& user, int nuCarro, QString* reason)
{
    try {
        QSqlQuery current = store.exec(
            kCarros2Columns.select() + QStringLiteral(" WHERE NuCarro = ? AND NuEmpresa = ?"), {nuCarro, user.company});
        const Row currentRow(current, kCarros2Columns);
        if (!current.next())
            throw Refusal(CancelarNoExiste, QStringLiteral("No existe el pedido %1").arg(nuCarro));
        const int owner = currentRow[u"NuUser"].toInt();
        if (!mayHandleOrder(user, owner))
            throw Refusal(CancelarSinAcceso, foreignOrderRefusal(user, nuCarro, QStringLiteral("cancelarlo")));
        const int paso = currentRow[u"NuPaso"].toInt();
        // Anything not yet a sale, nor cancelled, can be cancelled.
        const bool open = paso == 0 || paso == 1 || paso == 3 || paso == 4 || paso == 8 || paso == 9;
        if (!open || currentRow[u"FolioVenta"].toInt() > 0)
            throw Refusal(
                CancelarNoCancelable,
                QStringLiteral("El pedido %1 está %2 y no puede cancelarse").arg(nuCarro).arg(stepName(paso)));
        // Cancelled by its seller (6) or by a manager over it (5).
        const int cancelado = owner == user.nuUser ? 6 : 5;
        // Only NuPaso and Modificado change.
        store.transaction([&] {
            store.exec(QStringLiteral("UPDATE carros SET NuPaso = ?, Modificado = ? WHERE NuCarro = ?"),
                       {cancelado, storeDateTime(QDateTime::currentDateTime()), nuCarro});
        });
        return CancelarExitoso;
    } catch (const Refusal& r) {
        if (reason)
            *reason = r.reason();
        return r.code();
    }
}

// Recomputes the header amounts and REQ_AUTH from the stored lines; an order with no lines gets
// zero totals and an empty mark. Modificado is set to the current time, and nothing here catches
// store faults.
void refreshOrderTotals(Store& store, int nuCarro)
{
    store.exec(QStringLiteral(
                   "UPDATE carros SET"
                   " SubTotal = IFNULL((SELECT SUM(SubTotal) FROM carros_mov m WHERE m.NuCarro = carros.NuCarro), 0),"
                   " IVA = IFNULL((SELECT SUM(IVA) FROM carros_mov m WHERE m.NuCarro = carros.NuCarro), 0),"
                   " IEPS = IFNULL((SELECT SUM(IEPS) FROM carros_mov m WHERE m.NuCarro = carros.NuCarro), 0),"
                   " TASA2 = IFNULL((SELECT SUM(Total_Tasa2) FROM carros_mov m WHERE m.NuCarro = carros.NuCarro), 0),"
                   " Total = IFNULL((SELECT SUM(Total) FROM carros_mov m WHERE m.NuCarro = carros.NuCarro), 0),"
                   " REQ_AUTH = CASE WHEN EXISTS (SELECT 1 FROM carros_mov m WHERE m.NuCarro = carros.NuCarro"
                   "   AND m.REQ_AUTH = 'R') THEN 'R' ELSE '' END,"
                   " Modificado = ?"
                   " WHERE NuCarro = ?"),
               {storeDateTime(QDateTime::currentDateTime()), nuCarro});
}

} // namespace korvel::sandbox

// The last three weeks of orders ("carros") in every step, the price
// authorizations they raised, and the sales they became: invoices (a few
// still waiting for their stamp), tickets and deliveries on the road.

#include "server/TextHelpers.h"
#include "server/demo/SaleBook.h"

namespace korvel::sandbox::demo {
namespace {

// Three of the twelve entries are empty, so many orders and sales carry no note at all.
const char* const kNotas[] = {"",
                              "",
                              "",
                              "Entregar por la mañana",
                              "Llamar antes de entregar",
                              "Cliente recoge en sucursal",
                              "Entregar en bodega, preguntar por Don Toño",
                              "Favor de revisar existencias antes de surtir",
                              "Pago contra entrega",
                              "Urgente para obra",
                              "Incluir copia de la factura",
                              "Entregar después de las 4 pm"};

// Steps of the orders of a day: today's list shows every step at once, the
// days before are mostly invoiced or cancelled.
int stepFor(Random& rnd, int daysAgo)
{
    // One draw decides the step; the chained thresholds split [0,1) into bands. For example, on a
    // day at most three days back, r = 0.6 falls between 0.5 and 0.83 and gives step 2, the step
    // that becomes a sale below.
    const double r = rnd.real(0, 1);
    if (daysAgo <= 3)
        return r < 0.15 ? 0
            : r < 0.25  ? 9
            : r < 0.5   ? 1
            : r < 0.83  ? 2
            : r < 0.88  ? 3
            : r < 0.91  ? 4
            : r < 0.93  ? 8
            : r < 0.96  ? 5
            : r < 0.98  ? 6
                        : 7;
    // Older days follow a second split: r below 0.62 gives step 2, so about 62% of older orders
    // are turned into sales, and step 9 takes the band from 0.8 to 0.9.
    return r < 0.62 ? 2 : r < 0.66 ? 5 : r < 0.7 ? 6 : r < 0.74 ? 7 : r < 0.8 ? 3 : r < 0.9 ? 9 : r < 0.95 ? 0 : 4;
}

} // namespace

// Walks every company from 21 days back up to today, one order at a time. Each order gets a step,
// its lines and their price requests. A step-2 order is first written as a sale through SaleBook,
// with its delivery and possibly a payment. Only then come its carros row, its carros_mov rows and
// one autorizaciones_precio row per line that carries an authorization letter. The sale has to
// come first because the carros row stores its FolioVenta and driver.
void writeRecentOrders(DemoContext& ctx)
{
    // A sequence of its own, whatever the steps before drew (they depend on the clock).
    ctx.rnd = Random(0x4F52444552ULL);
    // SaleBook, stampDocument and pay draw from this same ctx.rnd, so adding or removing any draw
    // here or in them shifts every later value.
    Random& rnd = ctx.rnd;
    // The SaleBook is built after the reseed and writes into the same store, so its rows and the
    // rows of the Inserters below share one sequence of draws.
    SaleBook book(ctx);
    // Read once and used below to clamp sale, decision and delivery times, so no generated time
    // lies after the moment the data was written.
    const QDateTime now = QDateTime::currentDateTime();

    // Values passed to carros.insert must follow this column order exactly; the same holds for the
    // three Inserters after it.
    Inserter carros(ctx.store, QStringLiteral("carros"),
                    {"NuCarro",    "NuEmpresa",  "NuCliente",   "NuUser",        "NuAlmacen",        "NuEstado",
                     "NuImpreso",  "Fecha",      "Hora",        "Fecha_Entrega", "SubTotal",         "IVA",
                     "IEPS",       "TASA2",      "Total",       "Notas",         "TipoFolioCliente", "NuMoneda",
                     "TipoCambio", "NuPaso",     "NuChofer",    "FolioVenta",    "UsoCFDI",          "MetodoPago",
                     "FormaPago",  "CteNombre",  "CteTelefono", "CteCorreo",     "CteCalle",         "CteNumero",
                     "CteCP",      "CteColonia", "CteCiudad",   "CteEstado",     "CteRFC",           "CtePais",
                     "REQ_AUTH",   "CteLatitud", "CteLongitud", "Modificado"});
    Inserter lineas(ctx.store, QStringLiteral("carros_mov"),
                    {"NuCarro_Mov", "NuCarro",    "NuDetalle", "NuProducto",      "Producto",    "Cantidad",  "Precio",
                     "Descuento",   "TasaIVA",    "TasaIEPS",  "TasaTasa2",       "SubTotal",    "IVA",       "IEPS",
                     "Total_Tasa2", "Total",      "PreOri",    "UsarMultiUnidad", "VNuMedida",   "VUnidades", "Unidad",
                     "RFECHA_AUTH", "FECHA_AUTH", "REQ_AUTH",  "NUUSER_AUTH",     "PrecioPacto", "BarCode"});
    Inserter autorizaciones(ctx.store, QStringLiteral("autorizaciones_precio"),
                            {"NuEmpresa", "NuCarro", "NuCarro_Mov", "NuProducto", "PrecioLista", "Precio", "Pacto",
                             "Cantidad", "Unidad", "VUnidades", "NuMoneda", "Estado", "Solicitud", "NuUserSolicita",
                             "Resolucion", "NuUserResuelve"});
    Inserter entregas(ctx.store, QStringLiteral("entregas"),
                      {"FolioVenta", "Estatus", "Notas", "Firma", "Latitud", "Longitud", "NuUser", "Fecha"});

    // Holds indexes into ctx.products, not product ids, for products whose nuEstado is at most 1;
    // only these are put on order lines.
    std::vector<int> sellable;
    for (size_t i = 0; i < ctx.products.size(); ++i)
        if (ctx.products[i].nuEstado <= 1)
            sellable.push_back(int(i));

    // Both counters run across all companies, so order and line keys are unique in their tables.
    // Line keys are handed out before the sale is written, which lets ventas_mov rows point back
    // to carros_mov.
    int nuCarro = 1;
    int nuCarroMov = 1;
    // One signature image is drawn up front and reused on every delivery that has one.
    const QByteArray firma = signatureJpeg(rnd);
    for (const DemoCompany& company : ctx.companies) {
        // Orders only go to the company's own clients that are not marked publico.
        std::vector<int> buyers;
        for (size_t i = 0; i < ctx.clients.size(); ++i)
            if (ctx.clients[i].company == company.index && !ctx.clients[i].publico)
                buyers.push_back(int(i));
        // The company with index 0 gets the longer fixed list for today and 4 to 8 orders a day
        // instead of 2 to 4.
        const bool first = company.index == 0;
        // Today's order count equals the length of these lists, so each listed step is used
        // exactly once: 16 orders for the first company and 8 for each other one.
        const int todaySteps0[] = {0, 0, 0, 9, 9, 1, 1, 1, 2, 2, 2, 2, 8, 3, 4, 1};
        const int todaySteps1[] = {0, 0, 9, 1, 1, 2, 2, 3};
        // Per company, the first two step-2 orders of today are written as unstamped invoices.
        int pendingStamps = 2;
        // Counts "R" lines for this company across all its days. Once four exist, later qualifying
        // lines older than one day get "A" instead, while lines from today and yesterday are
        // always left at "R".
        int pendingAuth = 0;
        // Today's list always shows a few of each: price requests waiting,
        // one approved before invoicing, and sales on the road.
        int todayRequests = 0;
        // Lets only the first step-2 order of today be forced to carry a discounted, approved
        // line.
        int todayApproved = 0;
        // Indexes the fixed cycle of today's delivery statuses, so today's invoices go through it
        // in order.
        int todayInvoiced = 0;

        // Oldest day first, so order numbers grow with the date.
        for (int daysAgo = 21; daysAgo >= 0; --daysAgo) {
            const QDate day = ctx.today.addDays(-daysAgo);
            const int dow = day.dayOfWeek();
            // Sundays (dayOfWeek 7) get no orders, except when Sunday is today.
            int count = daysAgo == 0 ? (first ? int(std::size(todaySteps0)) : int(std::size(todaySteps1)))
                : dow == 7           ? 0
                                     : (first ? rnd.range(4, 8) : rnd.range(2, 4));
            // Worked out from the date alone, so every order and sale of one day uses the same
            // rate.
            const double tc = SaleBook::exchangeRate(day);
            for (int o = 0; o < count; ++o) {
                const int step = daysAgo == 0 ? (first ? todaySteps0[o] : todaySteps1[o]) : stepFor(rnd, daysAgo);
                const int clientIndex = buyers[size_t(rnd.range(0, int(buyers.size()) - 1))];
                const DemoClient& client = ctx.clients[size_t(clientIndex)];
                // Orders 0, 3, 6 and so on of each day are taken by the company's demo user; the
                // rest go to a randomly picked salesperson.
                const int user = o % 3 == 0 ? company.demoUser
                                            : company.vendedores[rnd.range(0, int(company.vendedores.size()) - 1)];
                // Orders 3, 7, 11 and so on use the second warehouse when the company has more
                // than one.
                const int almacen = company.almacenes[o % 4 == 3 && company.almacenes.size() > 1 ? 1 : 0];
                // Past days get a time between 08:30 and 17:30.
                QTime hora = QTime(8, 30).addSecs(rnd.range(0, 9 * 3600));
                if (daysAgo == 0) {
                    // Today's orders were all captured before now.
                    const int secondsToday = now.time().msecsSinceStartOfDay() / 1000;
                    // Today's time is now minus 1 minute to 5 hours, clamped at midnight. At 09:00
                    // (32400 s) with a draw of 3600 s it gives 08:00; at 00:30 with a 2-hour draw
                    // it clamps to 00:00.
                    hora = QTime(0, 0).addSecs(std::max(0, secondsToday - rnd.range(60, 5 * 3600)));
                }
                const QDateTime when(day, hora);
                // Currency 2 is used only for credit clients whose number is a multiple of 9;
                // everyone else is billed in currency 1.
                const int moneda = client.nu % 9 == 0 && client.credito ? 2 : 1;
                // About 70% of a credit client's orders are on credit and get PPD with form "99".
                // The rest get PUE with "01" 60% of the time, then "03" or "04" about 20% each.
                const bool credit = client.credito && rnd.chance(0.7);
                const QString metodo = credit ? QStringLiteral("PPD") : QStringLiteral("PUE");
                const QString forma = credit ? QStringLiteral("99")
                                             : QString::fromLatin1(rnd.chance(0.6)       ? "01"
                                                                       : rnd.chance(0.5) ? "03"
                                                                                         : "04");
                const int carro = nuCarro++;

                // Lines, with a price request on some recent orders.
                struct Line {
                    // product is an index into ctx.products; unit indexes the product's unidad and
                    // uxc arrays; auth stays empty unless the line asked for a price
                    // authorization; mov is the shared carros_mov key.
                    int product, unit;
                    double qty, price, listPrice, pacto;
                    QString auth;
                    LineTaxes t;
                    int mov;
                };
                std::vector<Line> lines;
                // Each order gets between 2 and 8 lines.
                const int n = rnd.range(2, 8);
                // Short-circuit evaluation means todayRequests grows only on today's step-1
                // orders, so exactly the first two of them are forced to request a price.
                const bool forcedRequest = daysAgo == 0 && step == 1 && todayRequests++ < 2;
                const bool forcedApproval = daysAgo == 0 && step == 2 && todayApproved++ < 1;
                // Apart from the forced ones, only steps 0 and 1 within four days can ask for a
                // price: 35% of the time for the first company and 25% for the others.
                const bool wantsAuth = forcedRequest || (step <= 1 && daysAgo <= 4 && rnd.chance(first ? 0.35 : 0.25));
                // Every step-3 order gets a discounted first line marked "d".
                const bool denied = step == 3;
                double sub = 0, iva = 0, ieps = 0, tasa2 = 0, total = 0;
                for (int l = 0; l < n; ++l) {
                    Line line;
                    line.product = sellable[size_t(rnd.range(0, int(sellable.size()) - 1))];
                    const DemoProduct& p = ctx.products[size_t(line.product)];
                    // Uses unit 1 when the product sells only in it (opUnidadVenta 2), and 40% of
                    // the time when that unit holds more than one piece.
                    line.unit = p.opUnidadVenta == 2 || (p.uxc[1] != 1 && rnd.chance(0.4)) ? 1 : 0;
                    line.qty = line.unit ? rnd.range(1, 10) : rnd.range(1, 36);
                    line.listPrice = book.unitPrice(company, client, p, line.unit, moneda, tc);
                    line.price = line.listPrice;
                    line.pacto = 0;
                    // Only the first line of an order can carry a lowered price. Besides the cases
                    // above, about 10% of step-2 orders from the last six days also get one.
                    if ((wantsAuth || denied || forcedApproval || (step == 2 && daysAgo <= 6 && rnd.chance(0.1)))
                        && l == 0) {
                        // The discount ranges from 5% to 18% of the list price; a list price of
                        // 100 becomes 82.00 to 95.00.
                        line.price = round2(line.listPrice * rnd.real(0.82, 0.95));
                        if (rnd.chance(0.3))
                            line.pacto = round2(line.price / p.uxc[line.unit]);
                        // The letter follows the step: step 3 gets "d", step 2 gets "A", and older
                        // step-0 orders get "D" 30% of the time. Everything else gets "R", the
                        // only letter counted as still pending, unless the pending cap applies.
                        line.auth = denied                                   ? QStringLiteral("d")
                            : step == 2                                      ? QStringLiteral("A")
                            : (step == 0 && daysAgo >= 1 && rnd.chance(0.3)) ? QStringLiteral("D")
                            : (daysAgo <= 1 || pendingAuth < 4)              ? QStringLiteral("R")
                                                                             : QStringLiteral("A");
                        if (line.auth == u"R")
                            ++pendingAuth;
                    }
                    // Taxes are computed on the possibly lowered price, so order totals already
                    // reflect the discount.
                    line.t = lineTaxes(company, line.price, line.qty, p.iva, p.ieps, p.tasa2);
                    // The key is assigned here, before the sale is written, because writeSale
                    // stores it on each sale line.
                    line.mov = nuCarroMov++;
                    sub += line.t.subTotal;
                    iva += line.t.iva;
                    ieps += line.t.ieps;
                    tasa2 += line.t.tasa2;
                    total += line.t.total;
                    lines.push_back(line);
                }
                // The order is flagged REQ_AUTH "R" while any of its lines is still undecided.
                bool needsAuth = false;
                for (const Line& l : lines)
                    needsAuth = needsAuth || l.auth == u"R";

                // The sale of an invoiced order.
                SaleResult sale;
                // Stays 0 for orders that never become a sale, and for sales not yet dispatched.
                int chofer = 0;
                if (step == 2) {
                    SaleSpec wanted;
                    wanted.company = company.index;
                    wanted.almacen = almacen;
                    wanted.client = clientIndex;
                    wanted.user = user;
                    const double kind = rnd.real(0, 1);
                    // 70% of sales get tipo 2, 15% tipo 5 and 15% tipo 6; writeSale turns these
                    // into invoice, ticket and remision folios.
                    wanted.tipo = kind < 0.7 ? 2 : kind < 0.85 ? 5 : 6;
                    wanted.origen = QStringLiteral("ADM");
                    // The sale is dated 5 to 60 minutes after the order, but never after now.
                    wanted.fecha = std::min(now, when.addSecs(rnd.range(300, 3600)));
                    wanted.moneda = moneda;
                    wanted.tc = tc;
                    wanted.credito = credit;
                    wanted.metodo = metodo;
                    wanted.forma = forma;
                    wanted.uso = client.usoCfdi;
                    // The first invoices of today are still waiting for the stamping service.
                    if (daysAgo == 0 && pendingStamps > 0) {
                        // Forcing tipo 2 makes it an invoice whatever was drawn; with stamp false
                        // writeSale leaves NuTimbre null.
                        --pendingStamps;
                        wanted.tipo = 2;
                        wanted.stamp = false;
                    }
                    wanted.nuCarro = carro;
                    wanted.notas = QString::fromUtf8(rnd.pick(kNotas));
                    wanted.entrega = client.domicilio;
                    wanted.lat = client.lat;
                    wanted.lon = client.lon;
                    // Deliveries: today's and yesterday's are mostly on the road.
                    const double r = rnd.real(0, 1);
                    if (daysAgo == 0) {
                        static const int today[] = {1, 1, 0, 1, 3, 1};
                        // Today's invoices cycle through statuses 1, 1, 0, 1, 3, 1; for example,
                        // the third one gets 0 and so no driver.
                        wanted.estatusEntrega = today[todayInvoiced++ % 6];
                    } else if (daysAgo == 1)
                        wanted.estatusEntrega = r < 0.6 ? 1 : r < 0.8 ? 0 : 3;
                    else if (daysAgo <= 3)
                        wanted.estatusEntrega = r < 0.2 ? 1 : r < 0.9 ? 3 : r < 0.95 ? 4 : 5;
                    else
                        wanted.estatusEntrega = r < 0.95 ? 3 : r < 0.98 ? 4 : 5;
                    // A driver is stored only when the delivery status is not 0.
                    chofer = wanted.estatusEntrega == 0 ? 0 : company.chofer;
                    wanted.chofer = chofer;
                    for (const Line& l : lines)
                        wanted.lines.push_back({l.product, l.unit, l.qty, l.mov, l.price});
                    sale = book.writeSale(wanted);
                    // Delivery records exist only for statuses 3 and above, and only for the last
                    // ten days.
                    if (wanted.estatusEntrega >= 3 && daysAgo <= 10) {
                        const int estatus = wanted.estatusEntrega;
                        // Delivered 1 to 6 hours after the sale, clamped to now.
                        const QDateTime delivered = std::min(now, wanted.fecha.addSecs(rnd.range(3600, 6 * 3600)));
                        // Status 3 notes the first word of the client's name. Status 5 stores a
                        // null signature, while statuses 3 and 4 get the shared image. The
                        // position is the client's plus or minus 0.0004 degrees.
                        entregas.insert(
                            {sale.folioVenta, estatus,
                             estatus == 3       ? QStringLiteral("Recibió %1").arg(client.nombre.section(u' ', 0, 0))
                                 : estatus == 4 ? QStringLiteral("Cliente rechazó la mercancía, empaque dañado")
                                                : QStringLiteral("Negocio cerrado, se reagenda para mañana"),
                             estatus == 5 ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(firma),
                             client.lat + rnd.real(-0.0004, 0.0004), client.lon + rnd.real(-0.0004, 0.0004),
                             company.chofer, storeDateTime(delivered)});
                    }
                    // clienteMov is set only for credit sales. Half of the credit sales older than
                    // 15 days are paid in full, 0 to 5 days before today at 11:15. The payment is
                    // stamped only when the sale got a UUID. setDebt then zeroes the debt, because
                    // pay does not touch cliente_movs.
                    if (credit && sale.clienteMov && daysAgo > 15 && rnd.chance(0.5)) {
                        book.pay(company.index, clientIndex, sale.clienteMov, moneda, sale.total, sale.total, 1,
                                 QDateTime(ctx.today.addDays(-rnd.range(0, 5)), QTime(11, 15)), user, almacen,
                                 !sale.uuid.isEmpty());
                        book.setDebt(sale.clienteMov, 0);
                    }
                }

                // Written after the sale so FolioVenta and NuChofer are known; orders that are not
                // step 2 keep whatever folio SaleResult holds by default. The delivery date falls
                // 0 to 3 days after the order, and TipoCambio is 1 unless the currency is 2.
                carros.insert({carro,
                               company.index,
                               client.nu,
                               user,
                               almacen,
                               0,
                               1,
                               storeDate(day),
                               hora.toString(QStringLiteral("HH:mm:ss")),
                               storeDate(day.addDays(rnd.range(0, 3))),
                               round2(sub),
                               round2(iva),
                               round2(ieps),
                               round2(tasa2),
                               round2(total),
                               QString::fromUtf8(rnd.pick(kNotas)),
                               1,
                               moneda,
                               moneda == 2 ? tc : 1.0,
                               step,
                               chofer,
                               sale.folioVenta,
                               client.usoCfdi,
                               metodo,
                               forma,
                               client.nombre,
                               client.telefono,
                               client.email,
                               client.calle,
                               client.numero,
                               client.cp,
                               client.colonia,
                               client.ciudad,
                               client.estado,
                               client.rfc,
                               QStringLiteral("México"),
                               needsAuth ? QStringLiteral("R") : QString(),
                               client.lat,
                               client.lon,
                               storeDateTime(when)});
                for (size_t l = 0; l < lines.size(); ++l) {
                    const Line& line = lines[l];
                    const DemoProduct& p = ctx.products[size_t(line.product)];
                    const QDateTime requested = when.addSecs(60 * int(l));
                    // Decisions come 10 minutes to 8 hours after the request, clamped to now, and
                    // are written only for decided lines.
                    const QDateTime decided = std::min(now, requested.addSecs(rnd.range(600, 8 * 3600)));
                    // Any letter other than "R" counts as decided, and gets a decision time and
                    // the company manager as the user who decided.
                    const bool decidedLine = !line.auth.isEmpty() && line.auth != u"R";
                    // NuDetalle is 1-based, the discount column is always 0, and PreOri keeps the
                    // list price next to the possibly lowered Precio.
                    lineas.insert({line.mov,
                                   carro,
                                   int(l) + 1,
                                   p.id,
                                   p.descripcion,
                                   line.qty,
                                   line.price,
                                   0.0,
                                   p.iva,
                                   p.ieps,
                                   p.tasa2,
                                   line.t.subTotal,
                                   line.t.iva,
                                   line.t.ieps,
                                   line.t.tasa2,
                                   line.t.total,
                                   line.listPrice,
                                   line.unit > 0 ? 1 : 0,
                                   p.nuUnidad[line.unit],
                                   p.uxc[line.unit],
                                   p.unidad[line.unit],
                                   line.auth.isEmpty() ? QString() : storeDateTime(requested),
                                   decidedLine ? storeDateTime(decided) : QString(),
                                   line.auth,
                                   decidedLine ? company.gerente : 0,
                                   line.pacto,
                                   QString()});
                    // Only a first line can carry a letter, so each order yields at most one
                    // authorization row.
                    if (!line.auth.isEmpty())
                        autorizaciones.insert(
                            {company.index, carro, line.mov, p.id, line.listPrice, line.price, line.pacto, line.qty,
                             p.unidad[line.unit], p.uxc[line.unit], moneda, line.auth, storeDateTime(requested), user,
                             decidedLine ? storeDateTime(decided) : QString(), decidedLine ? company.gerente : 0});
                }
            }
        }
    }
}

} // namespace korvel::sandbox::demo

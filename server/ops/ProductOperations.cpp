// Product operations: searches by description, model, key or barcode, the
// stock query of the product file, and the photo with its technical sheet
// (also served over plain HTTP under /fotos/<ID>.jpg for URL_PHOTO).

#include "server/Access.h"
#include "server/Operations.h"
#include "server/RecordRows.h"
#include "server/Sandbox.h"
#include "server/SandboxFault.h"
#include "server/TextHelpers.h"
#include "util/SearchText.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

namespace korvel::sandbox {
namespace {

// A broad filter ("@a", or just "@") still answers a list a phone can show.
constexpr int kMaxProducts = 500;

// These values are answered in place of a balance: the first when the product does not exist, the
// second when the warehouse does not belong to the user's company.
constexpr int kNotFound = -999999;
constexpr int kNoAccess = -888888;

// The defaults apply when the company has no row in empresas: IVA not included, IEPS mode 0, and
// Tasa2 outside the IVA base.
struct TaxOptions {
    bool ivaIncluido = false;
    int iepsSobreIva = 0;
    bool tasa2IncBase = false;
};

const RowColumns kEmpresasColumns{
    "ProductOperations/empresas", "empresas", {"IVAIncluido", "OP_IEPS_SOBRE_IVA", "TASA2_INC_BASEIVA"}};

// Only the value 1 turns the two flags on. The IEPS mode is kept as its raw number, and withTaxes
// acts only on 1 and 2.
TaxOptions taxOptions(Store& store, int company)
{
    QSqlQuery q = store.exec(kEmpresasColumns.select() + QStringLiteral(" WHERE NuEmpresa = ?"), {company});
    const Row row(q, kEmpresasColumns);
    TaxOptions t;
    if (q.next()) {
        t.ivaIncluido = row[u"IVAIncluido"].toInt() == 1;
        t.iepsSobreIva = row[u"OP_IEPS_SOBRE_IVA"].toInt();
        t.tasa2IncBase = row[u"TASA2_INC_BASEIVA"].toInt() == 1;
    }
    return t;
}

// Price with taxes from a price without them, as the company stacks them.
double withTaxes(const TaxOptions& o, double price, double iva, double ieps, double tasa2)
{
    // When IVA is already included the price is final and is returned unchanged, with no IEPS or
    // Tasa2 added.
    if (o.ivaIncluido)
        return price;
    // Worked example: price 100, IVA 16 and IEPS 8 give 124 in mode 0. Mode 1 puts IEPS on 116,
    // giving 9.28 and a total of 125.28. Mode 2 puts IVA on 108, giving 17.28 and also 125.28. A
    // Tasa2 of 5 inside the IVA base makes IVA 16% of 105.
    const double t2 = price * tasa2 / 100;
    double ivaAmount = iva / 100 * (o.tasa2IncBase ? price + t2 : price);
    double iepsAmount = ieps / 100 * price;
    if (o.iepsSobreIva == 1)
        iepsAmount = ieps / 100 * (price + ivaAmount);
    else if (o.iepsSobreIva == 2)
        ivaAmount = iva / 100 * (price + iepsAmount + (o.tasa2IncBase ? t2 : 0));
    return price + ivaAmount + iepsAmount + t2;
}

// Letters A to T map to 0 to 19. Anything else, such as an empty string, a lowercase letter, "U"
// or two characters, maps to 0, price A, so the index always stays inside the twenty prices.
int letterIndex(const QString& letter)
{
    if (letter.size() != 1 || letter.at(0) < u'A' || letter.at(0) > u'T')
        return 0;
    return letter.at(0).unicode() - u'A';
}

// A product as TProducto: every column of `productos`, read by name, with
// the stock of the caller's warehouse and the names of its categories.
const RowColumns kProductColumns{"ProductOperations/productos (TProducto)",
                                 "productos p LEFT JOIN existencias e ON e.ID = p.ID AND e.NuAlmacen = ?"
                                 " LEFT JOIN categorias c ON c.NuCategoria = p.NuCategoria"
                                 " LEFT JOIN subcategorias s ON s.NuSubCategoria = p.NuSubCategoria",
                                 {"p.*", "IFNULL(e.Existencia, 0) AS ExistenciaAlmacen",
                                  "IFNULL(c.Descripcion, '') AS NombreCategoria",
                                  "IFNULL(s.Descripcion, '') AS NombreSubCategoria"}};

// One row of a product query as the record the client reads. The unit prices
// Precio..Precio5 are those of the user's letters for the unit levels (level
// 5 uses the fourth letter), PrecioConImp* the same with taxes.
TProducto productFrom(const QSqlQuery& q, const SessionUser& user, const TaxOptions& taxes)
{
    // Columns are looked up by name in the row. A name missing from the record makes indexOf
    // return -1, and value then gives an invalid QVariant, which reads as an empty string or 0.
    const QSqlRecord r = q.record();
    auto text = [&](const char* name) { return q.value(r.indexOf(QLatin1String(name))).toString(); };
    auto num = [&](const char* name) { return q.value(r.indexOf(QLatin1String(name))).toDouble(); };
    auto whole = [&](const char* name) { return q.value(r.indexOf(QLatin1String(name))).toInt(); };

    TProducto p;
    p.ID = text("ID");
    p.IDRem = text("IDRem");
    p.ClaveProdServ = text("ClaveProdServ");
    p.Descripcion = text("Descripcion");
    p.Fabricante = text("Fabricante");
    p.Modelo = text("Modelo");
    p.Modelo2 = text("Modelo2");
    p.Modelo3 = text("Modelo3");
    p.Modelo4 = text("Modelo4");
    p.Modelo5 = text("Modelo5");
    p.Detalle = text("Detalle");
    // The stock is that of the caller's warehouse through the LEFT JOIN, and 0 when that warehouse
    // has no stock row.
    p.Existencia = num("ExistenciaAlmacen");
    p.NuEstado = whole("NuEstado");
    p.OP_UNIDADDEVENTA = whole("OP_UNIDADDEVENTA");
    p.NuCategoria = whole("NuCategoria");
    p.NuSubCategoria = whole("NuSubCategoria");
    p.NuUnidadMedida = whole("NuUnidadMedida");
    p.NuUnidadMedida2 = whole("NuUnidadMedida2");
    p.NuUnidadMedida3 = whole("NuUnidadMedida3");
    p.NuUnidadMedida4 = whole("NuUnidadMedida4");
    p.NuUnidadMedida5 = whole("NuUnidadMedida5");
    p.NuMoneda = whole("NuMoneda");
    p.Categoria = text("NombreCategoria");
    p.SubCategoria = text("NombreSubCategoria");
    p.Unidad = text("Unidad");
    p.Unidad2 = text("Unidad2");
    p.Unidad3 = text("Unidad3");
    p.Unidad4 = text("Unidad4");
    p.Unidad5 = text("Unidad5");
    p.UXC2 = num("UXC2");
    p.UXC3 = num("UXC3");
    p.UXC4 = num("UXC4");
    p.UXC5 = num("UXC5");
    // Column names are zero-padded: i = 0 reads "Precio01" and i = 19 reads "Precio20".
    double prices[20];
    for (int i = 0; i < 20; ++i)
        prices[i] = q.value(r.indexOf(QStringLiteral("Precio%1").arg(i + 1, 2, 10, QLatin1Char('0')))).toDouble();
    double* columns[20] = {&p.Precio01, &p.Precio02, &p.Precio03, &p.Precio04, &p.Precio05, &p.Precio06, &p.Precio07,
                           &p.Precio08, &p.Precio09, &p.Precio10, &p.Precio11, &p.Precio12, &p.Precio13, &p.Precio14,
                           &p.Precio15, &p.Precio16, &p.Precio17, &p.Precio18, &p.Precio19, &p.Precio20};
    for (int i = 0; i < 20; ++i)
        *columns[i] = prices[i];
    p.Costo = num("Costo");
    p.TasaIVA = num("TasaIVA");
    p.TasaIEPS = num("TasaIEPS");
    p.Tasa2 = num("Tasa2");

    const QString letters[5] = {user.precio[0], user.precio[1], user.precio[2], user.precio[3], user.precio[3]};
    double* unitPrice[5] = {&p.Precio, &p.Precio2, &p.Precio3, &p.Precio4, &p.Precio5};
    double* unitPriceTax[5] = {&p.PrecioConImp, &p.PrecioConImp2, &p.PrecioConImp3, &p.PrecioConImp4, &p.PrecioConImp5};
    QString* unitLetter[5] = {&p.NuPrecio1, &p.NuPrecio2, &p.NuPrecio3, &p.NuPrecio4, &p.NuPrecio5};
    for (int k = 0; k < 5; ++k) {
        // For example the letter "C" gives index 2, so that level shows Precio03's value and
        // reports its letter as "C". An invalid letter is reported back as "A" with price A.
        const int l = letterIndex(letters[k]);
        *unitLetter[k] = QString(QChar(u'A' + l));
        *unitPrice[k] = prices[l];
        *unitPriceTax[k] = withTaxes(taxes, prices[l], p.TasaIVA, p.TasaIEPS, p.Tasa2);
    }
    p.Barcode1 = text("Barcode1");
    p.Barcode2 = text("Barcode2");
    p.Barcode3 = text("Barcode3");
    p.Barcode4 = text("Barcode4");
    p.Barcode5 = text("Barcode5");
    p.Descuento_Adicional = num("Descuento_Adicional");
    p.Descuento_AdicionalTP = text("Descuento_AdicionalTP");
    p.Promocion = num("Promocion");
    p.OP_PROMO_SINLIMITE = text("OP_PROMO_SINLIMITE");
    p.OP_PROMO_MIN_STOCK = num("OP_PROMO_MIN_STOCK");
    // FIN_PROMOCION is set only when the stored text parses as a date and time; otherwise the
    // field is left unset.
    const QDateTime fin = dateTimeFromStore(text("FIN_PROMOCION"));
    if (fin.isValid())
        p.FIN_PROMOCION = XsDateTime{fin.date(), fin.time(), {}};
    p.NUPRECIO_PROMO = text("NUPRECIO_PROMO");
    return p;
}

// Parameters are bound in placeholder order: first the warehouse, used in the stock join, then the
// WHERE values, then the limit. The whole-catalogue request passes -1 as the limit.
TListaProducto productList(Sandbox& sandbox, const SessionUser& user, const QString& where, const QString& order,
                           const QVariantList& values, int limit = kMaxProducts)
{
    // The company's tax options are read once per list and shared by every row.
    const TaxOptions taxes = taxOptions(sandbox.store(), user.company);
    QVariantList all = {user.nuAlmacen};
    all += values;
    all.append(limit);
    QSqlQuery q = sandbox.store().exec(kProductColumns.select() + QStringLiteral(" WHERE ") + where
                                           + QStringLiteral(" ORDER BY ") + order + QStringLiteral(" LIMIT ?"),
                                       all);
    TListaProducto list;
    while (q.next())
        list.ArrayProducto.push_back(productFrom(q, user, taxes));
    list.Count = qint32(list.ArrayProducto.size());
    return list;
}

// "@text" / "#text": the kind of search and the text; without a marker the
// whole filter is the text.
QPair<QChar, QString> splitFilter(const QString& filtro)
{
    // A marker counts only as the first character. "#ab" gives '#' and "ab", "ab" gives '@' and
    // "ab", and "@" alone gives '@' and an empty text.
    if (filtro.startsWith(u'@') || filtro.startsWith(u'#'))
        return {filtro.at(0), filtro.mid(1)};
    return {QChar(u'@'), filtro};
}

// Every word of the text is contained in the column (normalized).
QString wordsCondition(const QString& column, const QString& text, QVariantList* values)
{
    // Each normalized word adds one instr placeholder with its own value, so "tornillo 3/8" makes
    // two ANDed conditions. No words yield "1", which matches every product.
    QStringList parts;
    for (const QString& word : normalizeSearchText(text).split(u' ', Qt::SkipEmptyParts)) {
        parts.append(QStringLiteral("instr(%1, ?) > 0").arg(column));
        values->append(word);
    }
    return parts.isEmpty() ? QStringLiteral("1") : parts.join(QStringLiteral(" AND "));
}

// The ID and the five barcodes are compared upper-cased, as the key is upper-cased in
// ListaProducto_ConsultaXClave.
const QString kKeyColumns[] = {QStringLiteral("upper(p.ID)"),       QStringLiteral("upper(p.Barcode1)"),
                               QStringLiteral("upper(p.Barcode2)"), QStringLiteral("upper(p.Barcode3)"),
                               QStringLiteral("upper(p.Barcode4)"), QStringLiteral("upper(p.Barcode5)")};

const RowColumns kProducto_FotosColumns{"ProductOperations/producto_fotos", "producto_fotos", {"Foto", "Ficha"}};

// The ID is trimmed. With no row the answer is empty bytes and ficha is not touched; it is written
// only when a row exists and the pointer is not null.
QByteArray photoBytes(Store& store, const QString& id, QString* ficha)
{
    QSqlQuery q = store.exec(kProducto_FotosColumns.select() + QStringLiteral(" WHERE ID = ?"), {id.trimmed()});
    const Row row(q, kProducto_FotosColumns);
    if (!q.next())
        return {};
    if (ficha)
        *ficha = row[u"Ficha"].toString();
    return row[u"Foto"].toByteArray();
}

} // namespace

void registerProductOperations(Sandbox& sandbox)
{
    // These handlers capture the sandbox by reference, so they rely on it being alive whenever the
    // registry dispatches.
    OperationRegistry& reg = sandbox.operations();

    reg.on<ops::ListaProducto_Consulta>(
        [&sandbox](const ops::ListaProducto_Consulta::Request& rq, ops::ListaProducto_Consulta::Response& rs) {
            const SessionUser user = requireUser(sandbox, rq.User, rq.Pass);
            const auto [kind, text] = splitFilter(rq.Filtro);
            QVariantList values;
            // '#' searches the model column and anything else the description column. Results are
            // ordered by description, then ID.
            const QString where = wordsCondition(
                kind == u'#' ? QStringLiteral("p.BuscaModelo") : QStringLiteral("p.BuscaDescripcion"), text, &values);
            rs.result = productList(sandbox, user, where, QStringLiteral("p.Descripcion, p.ID"), values);
        });

    reg.on<ops::ListaProducto_ConsultaXClave>([&sandbox](const ops::ListaProducto_ConsultaXClave::Request& rq,
                                                         ops::ListaProducto_ConsultaXClave::Response& rs) {
        const SessionUser user = requireUser(sandbox, rq.User, rq.Pass);
        // The leading marker is stripped, so "#abc12" and "abc12" both search the key "ABC12".
        const QString key = splitFilter(rq.Filtro).second.trimmed().toUpper();
        if (key.isEmpty()) {
            // No key at all: the whole catalogue, for a phone that keeps it to work offline.
            rs.result = productList(sandbox, user, QStringLiteral("1"), QStringLiteral("p.ID"), {}, -1);
            return;
        }
        // A key or barcode typed or scanned whole finds just its product;
        // otherwise every key and barcode containing the text.
        QStringList exact;
        QStringList contains;
        QVariantList exactValues;
        QVariantList containsValues;
        for (const QString& column : kKeyColumns) {
            exact.append(column + QStringLiteral(" = ?"));
            exactValues.append(key);
            contains.append(QStringLiteral("instr(%1, ?) > 0").arg(column));
            containsValues.append(key);
        }
        // Each of the six columns binds its own copy of the key. The containment pass runs only
        // when the exact pass found nothing.
        rs.result = productList(sandbox, user, exact.join(QStringLiteral(" OR ")), QStringLiteral("p.ID"), exactValues);
        if (rs.result.Count == 0)
            rs.result = productList(sandbox, user, contains.join(QStringLiteral(" OR ")), QStringLiteral("p.ID"),
                                    containsValues);
    });

    reg.on<ops::Producto_Consulta>(
        [&sandbox](const ops::Producto_Consulta::Request& rq, ops::Producto_Consulta::Response& rs) {
            const SessionUser user = requireUser(sandbox, rq.User, rq.Pass);
            TListaProducto list =
                productList(sandbox, user, QStringLiteral("p.ID = ?"), QStringLiteral("p.ID"), {rq.ID.trimmed()});
            // Exito is 1 only when the ID matched; otherwise result keeps its default.
            rs.Exito = list.Count > 0 ? 1 : 0;
            if (list.Count > 0)
                rs.result = list.ArrayProducto.front();
        });

    reg.on<ops::Producto_Existencia>([&sandbox](const ops::Producto_Existencia::Request& rq,
                                                ops::Producto_Existencia::Response& rs) {
        const SessionUser user = requireUser(sandbox, rq.User, rq.Pass);
        Store& store = sandbox.store();
        const QString id = rq.ID.trimmed();
        // A warehouse number of 0 or less falls back to the session user's own warehouse.
        const int almacen = rq.NuAlmacen > 0 ? rq.NuAlmacen : user.nuAlmacen;
        // The product is checked before the warehouse, so an unknown product in another company's
        // warehouse answers kNotFound.
        if (store.scalar(QStringLiteral("SELECT COUNT(*) FROM productos WHERE ID = ?"), {id}).toInt() == 0) {
            rs.result = kNotFound;
            return;
        }
        const bool ownWarehouse =
            store
                .scalar(QStringLiteral("SELECT COUNT(*) FROM almacenes WHERE NuAlmacen = ? AND NuEmpresa = ?"),
                        {almacen, user.company})
                .toInt()
            > 0;
        if (!ownWarehouse) {
            rs.result = kNoAccess;
            return;
        }
        // Expediente sums every stock row of the product in that warehouse, and is 0 when there
        // are none.
        rs.Expediente =
            store
                .scalar(
                    QStringLiteral("SELECT IFNULL(SUM(Existencia), 0) FROM existencias WHERE ID = ? AND NuAlmacen = ?"),
                    {id, almacen})
                .toDouble();
        // Counter sales of today are taken from stock when the day is closed.
        if (rq.IncPOS)
            rs.POS = store
                         .scalar(QStringLiteral(
                                     "SELECT IFNULL(SUM(m.Cantidad * m.VUnidades), 0) FROM ventas_mov m"
                                     " JOIN ventas v ON v.FolioVenta = m.FolioVenta"
                                     " WHERE m.ID = ? AND v.NuAlmacen = ? AND v.Origen = 'POS' AND v.Cancelada = 0"
                                     " AND substr(v.Fecha, 1, 10) = ?"),
                                 {id, almacen, storeDate(QDate::currentDate())})
                         .toDouble();
        // IncPedPro counts orders at step 1, and IncPedCap counts those at steps 0 and 8. The IN
        // list is built only from these literals. With neither flag set, Pedidos is not queried
        // and keeps its default.
        QStringList steps;
        if (rq.IncPedPro)
            steps << QStringLiteral("1");
        if (rq.IncPedCap)
            steps << QStringLiteral("0") << QStringLiteral("8");
        if (!steps.isEmpty())
            rs.Pedidos = store
                             .scalar(QStringLiteral("SELECT IFNULL(SUM(m.Cantidad * m.VUnidades), 0) FROM carros_mov m"
                                                    " JOIN carros c ON c.NuCarro = m.NuCarro"
                                                    " WHERE m.NuProducto = ? AND c.NuAlmacen = ? AND c.NuPaso IN (%1)")
                                         .arg(steps.join(u',')),
                                     {id, almacen})
                             .toDouble();
        // Example: Expediente 50, POS 5 and Pedidos 12 give a Saldo of 33, which is also answered
        // as result.
        rs.Saldo = rs.Expediente - rs.POS - rs.Pedidos;
        rs.result = rs.Saldo;
    });

    reg.on<ops::ObtenerFotoProducto>(
        [&sandbox](const ops::ObtenerFotoProducto::Request& rq, ops::ObtenerFotoProducto::Response& rs) {
            // This operation requires a login; the /fotos/ route below does not.
            requireUser(sandbox, rq.User, rq.Pass);
            rs.result = photoBytes(sandbox.store(), rq.N123, &rs.Ficha);
        });

    // URL_PHOTO + ID + ".jpg": public like a web server's image folder.
    Store* store = &sandbox.store();
    // The rest of the path is percent-decoded and a ".jpg" suffix is dropped in any case, so
    // "AB%2010.JPG" looks up "AB 10". An empty ID or a product with no photo answers 404 with a
    // short text body.
    sandbox.addGet(QStringLiteral("/fotos/"), [store](const QString& rest, const QByteArray&) {
        Sandbox::HttpAnswer a;
        QString id = QUrl::fromPercentEncoding(rest.toUtf8());
        if (id.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive))
            id.chop(4);
        const QByteArray bytes = id.isEmpty() ? QByteArray() : photoBytes(*store, id, nullptr);
        if (bytes.isEmpty()) {
            a.status = 404;
            a.body = "Foto no encontrada";
            return a;
        }
        a.status = 200;
        a.contentType = "image/jpeg";
        a.body = bytes;
        return a;
    });
}

} // namespace korvel::sandbox

/*
 * Handles the delivery side of an administrative sale. searchSale turns an operation folio into
 * the sale number, its delivery state and its CFDI. registerDelivery validates an outcome and
 * writes it to entregas, ventas and ventas_mov in one transaction. receiveDeliveryPost stores a
 * posted JSON record as raw text in entregas_post. saleReviewText lists a sale's lines as
 * comma-separated fields closed by bars. The functions taking a SessionUser only reach sales of
 * that user's company, and a delivery moves a sale from EnRuta or ReAgendado to Entregado,
 * Devuelto or ReAgendado.
 */
#include "server/orders/Deliveries.h"

#include "server/Access.h"
#include "server/RecordRows.h"
#include "server/SandboxFault.h"
#include "server/Store.h"
#include "server/TextHelpers.h"
#include "server/collections/CfdiRecords.h"
#include "server/orders/DocumentPdfs.h"
#include "server/orders/ProductInfo.h"
#include "server/orders/SaleRecord.h"
#include "server/orders/StoreValues.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

#include <cmath>

namespace korvel::sandbox {
namespace {

// Upper limits for the signature image (2 MiB), the notes (2000 characters) and a posted body (1
// MiB); larger input is refused before any database work.
constexpr qsizetype kMaxFirma = 2 * 1024 * 1024;
constexpr qsizetype kMaxNotas = 2000;
constexpr qsizetype kMaxPost = 1024 * 1024;

// Readable state names for messages; an unknown code prints as "estado N", for example 2 gives
// "estado 2".
QString estatusName(int estatus)
{
    switch (estatus) {
    case EnEspera: return QStringLiteral("En Espera");
    case EnRuta: return QStringLiteral("En Ruta");
    case Entregado: return QStringLiteral("Entregado");
    case Devuelto: return QStringLiteral("Devuelto");
    case ReAgendado: return QStringLiteral("ReAgendado");
    default: return QStringLiteral("estado %1").arg(estatus);
    }
}

// A field of the review text: its separators cannot appear inside it.
QString reviewField(QString text)
{
    // Commas end fields and bars end lines in saleReviewText, and line breaks are blanked as well;
    // "Caja, 12|x" becomes "Caja  12 x".
    text.replace(QLatin1Char(','), QLatin1Char(' '));
    text.replace(QLatin1Char('|'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.trimmed();
}

QByteArray jsonAnswer(const QJsonObject& o)
{
    // Compact output has no whitespace between tokens.
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace

// The outputs are reset first, so every failure path leaves zeros and an empty TCFDI.
int searchSale(Store& store, const SessionUser& user, const QString& folioOpera, int* folioVenta, int* estatus,
               TCFDI* cfdi, QString* reason)
{
    *folioVenta = 0;
    *estatus = 0;
    *cfdi = TCFDI{};
    // An unreadable folio is answered before any lookup, and the echoed text is cut to 60
    // characters.
    const OperationFolio folio = readOperationFolio(folioOpera);
    if (folio.kind == OperationFolio::Invalid) {
        *reason = QStringLiteral("Folio de operación incorrecto: \"%1\"").arg(folioOpera.left(60));
        return BuscarFolioIncorrecto;
    }
    const std::optional<SaleHead> sale = findSale(store, folio);
    // A sale of another company gets the same message as a missing one; only a cancelled sale of
    // the user's own company is named as cancelled. Both cases return BuscarNoEncontrado.
    if (!sale || sale->nuEmpresa != user.company || sale->cancelada) {
        *reason = sale && sale->nuEmpresa == user.company
            ? QStringLiteral("La venta %1 está cancelada").arg(sale->folioVenta)
            : QStringLiteral("No existe la venta del folio %1").arg(folioOpera.trimmed().left(60));
        return BuscarNoEncontrado;
    }
    // Only sales whose origen is ADM qualify.
    if (sale->origen != u"ADM") {
        *reason = QStringLiteral("La venta %1 es de punto de venta, no administrativa").arg(sale->folioVenta);
        return BuscarNoAdministrativo;
    }
    *folioVenta = sale->folioVenta;
    *estatus = sale->estatusEntrega;
    *cfdi = saleCfdi(store, sale->folioVenta);
    return BuscarEncontrado;
}

const RowColumns kVentasColumns{"Deliveries/ventas", "ventas", {"EstatusEntrega", "Cancelada", "NuChofer"}};

// Malformed input throws SandboxFault before the store is read; problems with the sale's state
// instead return a code and set reason.
int registerDelivery(Store& store, const SessionUser& user, const DeliveryInput& in, QString* reason)
{
    if (in.estatus != Entregado && in.estatus != Devuelto && in.estatus != ReAgendado)
        throw SandboxFault(
            QStringLiteral("Estatus de entrega inválido: %1 (3 Entregado, 4 Devuelto, 5 ReAgendar)").arg(in.estatus));
    // Devuelto and ReAgendado need non-blank notes, while Entregado may have none.
    if (in.estatus != Entregado && in.notas.trimmed().isEmpty())
        throw SandboxFault(QStringLiteral("Debe especificar la razón para no entregar"));
    if (in.notas.size() > kMaxNotas)
        throw SandboxFault(QStringLiteral("Las notas de entrega son demasiado largas"));
    if (in.firma.size() > kMaxFirma)
        throw SandboxFault(QStringLiteral("La imagen de la firma es demasiado grande"));
    // Only the leading two bytes are compared with the start marker the message calls JPEG; an
    // empty signature is accepted.
    if (!in.firma.isEmpty() && !in.firma.startsWith("\xFF\xD8"))
        throw SandboxFault(QStringLiteral("La firma no es una imagen JPEG"));
    // Coordinates are checked only when withPosition is set; NaN, infinity, |latitud| > 90 and
    // |longitud| > 180 are rejected.
    if (in.withPosition
        && (!std::isfinite(in.latitud) || !std::isfinite(in.longitud) || std::fabs(in.latitud) > 90
            || std::fabs(in.longitud) > 180))
        throw SandboxFault(QStringLiteral("Coordenadas inválidas"));

    QSqlQuery q = store.exec(kVentasColumns.select() + QStringLiteral(" WHERE FolioVenta = ? AND NuEmpresa = ?"),
                             {in.folioVenta, user.company});
    const Row row(q, kVentasColumns);
    // A cancelled sale answers like a missing one, and the NuEmpresa filter also hides other
    // companies' sales.
    if (!q.next() || row[u"Cancelada"].toInt() != 0) {
        *reason = QStringLiteral("No existe la venta %1").arg(in.folioVenta);
        return EntregaNoEncontrada;
    }
    const int current = row[u"EstatusEntrega"].toInt();
    // Entregado and Devuelto are final. ReAgendado is not, so a rescheduled sale can be registered
    // again.
    if (current == Entregado || current == Devuelto) {
        *reason = QStringLiteral("La venta %1 ya tiene registrada su entrega (%2)")
                      .arg(in.folioVenta)
                      .arg(estatusName(current));
        return EntregaYaEntregada;
    }
    // Apart from the final states, only EnRuta and ReAgendado are accepted; EnEspera (0) or an
    // unknown code returns EntregaNoEnRuta.
    if (current != EnRuta && current != ReAgendado) {
        *reason = QStringLiteral("La venta %1 está %2, no en ruta").arg(in.folioVenta).arg(estatusName(current));
        return EntregaNoEnRuta;
    }
    // (0, 0) counts as no position. The entregas row still gets the zeros, but ventas keeps its
    // stored coordinates.
    const bool hasPosition = in.withPosition && (in.latitud != 0 || in.longitud != 0);
    // All writes share one transaction, so the delivery row and the sale's new state are stored
    // together.
    store.transaction([&] {
        const QString now = storeDateTime(QDateTime::currentDateTime());
        // An empty signature is bound as a null QVariant of type QByteArray; without a position
        // both coordinates go in as 0.0.
        store.exec(
            QStringLiteral("INSERT INTO entregas (FolioVenta, Estatus, Notas, Firma, Latitud, Longitud, NuUser, Fecha)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            notNull({in.folioVenta, in.estatus, in.notas,
                     in.firma.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(in.firma),
                     in.withPosition ? in.latitud : 0.0, in.withPosition ? in.longitud : 0.0, user.nuUser, now}));
        // NuChofer takes the registering user only while it is still 0, so a driver already
        // assigned stays.
        store.exec(
            QStringLiteral(
                "UPDATE ventas SET EstatusEntrega = ?, NuChofer = CASE WHEN NuChofer = 0 THEN ? ELSE NuChofer END"
                " WHERE FolioVenta = ?"),
            {in.estatus, user.nuUser, in.folioVenta});
        if (hasPosition)
            store.exec(QStringLiteral("UPDATE ventas SET Latitud = ?, Longitud = ? WHERE FolioVenta = ?"),
                       {in.latitud, in.longitud, in.folioVenta});
        // Only a delivered sale marks its lines fully delivered by copying Cantidad into
        // CantidadEnt; returns and reschedules leave the lines unchanged.
        if (in.estatus == Entregado)
            store.exec(QStringLiteral("UPDATE ventas_mov SET CantidadEnt = Cantidad WHERE FolioVenta = ?"),
                       {in.folioVenta});
    });
    return EntregaRegistrada;
}

// Every answer is JSON with an ok flag, failures included; fail sets status and body and returns a
// copy of a.
Sandbox::HttpAnswer receiveDeliveryPost(Store& store, const QString& rest, const QByteArray& body)
{
    Sandbox::HttpAnswer a;
    a.contentType = "application/json; charset=utf-8";
    auto fail = [&](int status, const QString& error) {
        a.status = status;
        a.body = jsonAnswer({{QStringLiteral("ok"), false}, {QStringLiteral("error"), error}});
        return a;
    };
    // Only the "registro" resource exists; any other rest is answered 404.
    if (rest != u"registro")
        return fail(404, QStringLiteral("Recurso desconocido: /entregas/") + rest);
    // The size is checked before parsing, so an oversize body is never parsed.
    if (body.size() > kMaxPost)
        return fail(413, QStringLiteral("El registro es demasiado grande"));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    // Malformed text is refused, and so is valid JSON that is an array or a scalar.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return fail(400, QStringLiteral("El cuerpo no es un objeto JSON: ") + error.errorString());
    const QJsonObject o = doc.object();
    // Every value travels as text.
    auto number = [&](const char* key) {
        const QJsonValue v = o.value(QLatin1String(key));
        // Strings are trimmed and parsed, so " 42 " gives 42 and "abc" gives 0; numbers go through
        // toInt; a missing key gives 0.
        return v.isString() ? v.toString().trimmed().toInt() : v.toInt();
    };
    // The record names the order (NuCarro) and the document (NuPedido); either tells the company.
    const int nuCarro = number("NuCarro");
    const int nuPedido = number("NuPedido");
    QVariant nuEmpresa;
    // The order's company is tried first and the sale's only when no order row matched. If neither
    // is found, nuEmpresa stays null and the record is stored under company 0.
    if (nuCarro > 0)
        nuEmpresa = store.scalar(QStringLiteral("SELECT NuEmpresa FROM carros WHERE NuCarro = ?"), {nuCarro});
    if (nuEmpresa.isNull() && nuPedido > 0)
        nuEmpresa = store.scalar(QStringLiteral("SELECT NuEmpresa FROM ventas WHERE FolioVenta = ?"), {nuPedido});
    int nuPost = 0;
    // The whole body is stored as UTF-8 text even when the company is unknown, with a negative
    // NuPedido stored as 0. The new row's id goes back to the sender as NuPost.
    store.transaction([&] {
        QSqlQuery q = store.exec(
            QStringLiteral("INSERT INTO entregas_post (NuEmpresa, Fecha, NuPedido, Cuerpo) VALUES (?, ?, ?, ?)"),
            {nuEmpresa.isNull() ? 0 : nuEmpresa.toInt(), storeDateTime(QDateTime::currentDateTime()),
             std::max(nuPedido, 0), QString::fromUtf8(body)});
        nuPost = q.lastInsertId().toInt();
    });
    a.status = 200;
    a.body = jsonAnswer({{QStringLiteral("ok"), true},
                         {QStringLiteral("NuPost"), nuPost},
                         {QStringLiteral("Mensaje"), QStringLiteral("Entrega recibida")}});
    return a;
}

const RowColumns kVentas_MovColumns{"Deliveries/ventas_mov",
                                    "ventas_mov",
                                    {"ID", "Unidad", "VUnidades", "Descripcion", "Cantidad", "ValorUnitario", "Total"}};

// msg is cleared first, so an empty text with an empty msg means a found sale with no lines.
QString saleReviewText(Store& store, const SessionUser& user, const QString& folio, QString* msg)
{
    msg->clear();
    const OperationFolio f = readOperationFolio(folio);
    if (f.kind == OperationFolio::Invalid) {
        *msg = QStringLiteral("Folio de cuenta incorrecto: %1").arg(folio.trimmed().left(60));
        return {};
    }
    const std::optional<SaleHead> sale = findSale(store, f);
    if (!sale || sale->nuEmpresa != user.company) {
        *msg = QStringLiteral("No existe la cuenta %1").arg(folio.trimmed().left(60));
        return {};
    }
    // Cancellation is checked after the company test, so another company's cancelled sale still
    // reads as missing.
    if (sale->cancelada) {
        *msg = QStringLiteral("La cuenta %1 está cancelada").arg(sale->folioVenta);
        return {};
    }
    QSqlQuery q = store.exec(kVentas_MovColumns.select() + QStringLiteral(" WHERE FolioVenta = ? ORDER BY NuVenta_Mov"),
                             {sale->folioVenta});
    const Row row(q, kVentas_MovColumns);
    QString text;
    while (q.next()) {
        const QString id = row[u"ID"].toString();
        // Codes 2 and 3 are barcodes picked by the packaging level of the line's VUnidades; a
        // product that is not found leaves both empty.
        const std::optional<ProductInfo> product = loadProduct(store, id);
        QString code2;
        QString code3;
        if (product) {
            // Levels are 1-based. At level 2, code2 is barcode[1] and code3 is barcode[0]; at
            // level 1, code2 is barcode[0] and code3 is empty.
            const int level = product->levelOf(0, row[u"VUnidades"].toDouble());
            code2 = product->barcode[level - 1];
            code3 = level > 1 ? product->barcode[0] : QString();
        }
        // quantityText drops trailing zeros (2.5 stays "2.5"), while price and total always carry
        // two decimals.
        const QStringList fields{reviewField(id),
                                 reviewField(code2),
                                 reviewField(code3),
                                 reviewField(row[u"Unidad"].toString()),
                                 reviewField(row[u"Descripcion"].toString()),
                                 quantityText(row[u"Cantidad"].toDouble()),
                                 QString::number(row[u"ValorUnitario"].toDouble(), 'f', 2),
                                 QString::number(row[u"Total"].toDouble(), 'f', 2)};
        // Each field, the last included, is followed by a comma, and then '|' closes the line:
        // "A1,,,PZA,Caja,2,10.00,20.00,|".
        for (const QString& field : fields)
            text += field + QLatin1Char(',');
        text += QLatin1Char('|');
    }
    return text;
}

} // namespace korvel::sandbox

/*
 * Builds the JSON body of a delivered sale's record and sends it with one blocking POST.
 * `deliveryPostBody` walks a fixed list of key and value pairs. Every value is a string escaped by
 * `jsonString`, and the products value is the text from `deliveryProductsText`, so it arrives as
 * one escaped string rather than a nested array. `postDeliveryRecord` runs its own event loop
 * until the reply finishes or the deadline aborts it, keeps nothing between calls, and returns
 * only the HTTP status.
 */
#include "deliveries/DeliveryPost.h"

#include "util/Formatting.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPair>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace korvel {

namespace {

// A number member of the products text: two decimals, no thousands separators.
QByteArray jsonAmount(double value)
{
    // NaN or infinite amounts are written as 0, since "nan" or "inf" would not be valid JSON
    // numbers; the C locale keeps the same number format whatever the device's locale is.
    return moneyText(std::isfinite(value) ? value : 0.0, QLocale::c()).toLatin1();
}

} // namespace

QByteArray jsonString(const QString& text)
{
    // Qt's writer escapes the text inside a one-element array: "[" + literal + "]".
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // Cutting the first and last byte drops the array's brackets and keeps the quotes: for a"b the
    // array is ["a\"b"] and the result is "a\"b".
    return array.mid(1, array.size() - 2);
}

QString deliveryProductsText(const TCFDI& cfdi)
{
    // The number of products written is the smaller of `Count` (a negative one counts as 0) and
    // the array's real size, so for example `Count` 5 with 3 concepts writes 3 and never reads
    // past the array.
    const std::size_t n = std::min<std::size_t>(std::size_t(std::max(cfdi.Count, 0)), cfdi.ArrayConcepto.size());
    QByteArray out = "[";
    for (std::size_t i = 0; i < n; ++i) {
        const TConcepto& c = cfdi.ArrayConcepto[i];
        if (i > 0)
            out += ", ";
        out += "{\"NoIdentificacion\":" + jsonString(c.NoIdentificacion) + ",\"Unidad\":" + jsonString(c.Unidad)
            + ",\"Descripcion\":" + jsonString(c.Descripcion) + ",\"Cantidad\":" + jsonAmount(c.Cantidad)
            + ",\"ValorUnitario\":" + jsonAmount(c.ValorUnitario) + ",\"Importe\":" + jsonAmount(c.Importe)
            + ",\"Descuento\":" + jsonAmount(c.Descuento) + ",\"NuPedido_Mov\":" + QByteArray::number(c.NuPedido_Mov)
            + ",\"none\":\"\"}";
    }
    out += "]";
    // The bytes are UTF-8 from `jsonString` plus ASCII amounts; the text becomes one more string
    // value of the body, where it is escaped again.
    return QString::fromUtf8(out);
}

QByteArray deliveryPostBody(const TCFDI& c, const DeliveryPostInput& in, const QLocale& locale)
{
    // The sale's amounts use the given locale, while the product amounts always use the C locale,
    // so the two can be formatted differently in the same body.
    auto money = [&](double v) { return moneyText(v, locale); };
    // A list of pairs rather than a map keeps the keys in exactly this order in the output.
    const QList<QPair<const char*, QString>> members{
        {"NuPedido", QString::number(c.NuPedido)},
        {"NuWeb", QString::number(c.NuWeb)},
        {"FechaEntrega", in.fechaEntrega.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))},
        {"Fecha", c.Fecha},
        {"Factura", c.Folio},
        {"Serie", c.Serie},
        {"FormaPago", c.FormaPago},
        {"MetodoPago", c.MetodoPago},
        {"UsoCFDI", c.USOCFDI},
        {"Moneda", c.Moneda},
        {"UUID", c.UUID},
        {"Cliente", c.RECEPTOR},
        {"RFC", c.RFCRECEPTOR},
        {"TipoCambio", money(c.TipoCambio)},
        {"SubTotal", money(c.SubTotal)},
        {"Descuento", money(c.Descuento)},
        {"IVA", money(c.IVA)},
        {"IEPS", money(c.IEPS)},
        {"Total", money(c.Total)},
        {"PedEntrega", c.PedEntrega},
        {"PedNotas", c.PedNotas},
        {"PedEntreCalles", c.PedEntreCalles},
        {"PedReferencia", c.PedReferencia},
        {"PedURLPago", c.PedURLPago},
        {"PedTokenPago", c.PedTokenPago},
        {"PedCorreo", c.PedCorreo},
        {"PedTelefono", c.PedTelefono},
        {"PedNuEstado", QString::number(c.PedNuEstado)},
        {"PedNuEmpresaPago", QString::number(c.PedNuEmpresaPago)},
        {"PedNuTipoOpera", QString::number(c.PedNuTipoOpera)},
        {"NuCarro", QString::number(c.NuCarro)},
        {"NotasEntrega", in.notasEntrega},
        {"UsuarioEntrego", in.usuarioEntrego},
        {"Productos", deliveryProductsText(c)},
    };
    QByteArray out = "{";
    for (const auto& [key, value] : members) {
        // Anything after the opening brace means a member was already written, so every member but
        // the first gets a leading comma.
        if (out.size() > 1)
            out += ',';
        // Keys are escaped like values, and every value, numbers included, is written as a JSON
        // string.
        out += jsonString(QString::fromLatin1(key)) + ':' + jsonString(value);
    }
    out += '}';
    return out;
}

int postDeliveryRecord(const QUrl& url, const QByteArray& body, int timeoutMs)
{
    const QString scheme = url.scheme().toLower();
    // An invalid address, another scheme or a missing host returns 0 without any network traffic,
    // the same as when no answer comes.
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return 0;
    QNetworkAccessManager net;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Accept", "*/*");
    request.setRawHeader("Accept-Charset", "utf-8, *;q=0.8");
    // The transfer timeout only fires when no data moves for `timeoutMs`; the deadline timer below
    // also bounds a reply that keeps trickling in slowly.
    request.setTransferTimeout(timeoutMs);
    QNetworkReply* reply = net.post(request, body);
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    // Aborting makes the reply emit finished, which quits the loop; an aborted reply has no HTTP
    // status and reads 0.
    QObject::connect(&deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    // The answer is not used: read and dropped, so a large one costs no memory.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply] { reply->skip(reply->bytesAvailable()); });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    deadline.start(timeoutMs);
    // The loop is entered only while the reply is unfinished; a finished signal already past would
    // never quit it, and abort does nothing on a finished reply.
    if (!reply->isFinished())
        loop.exec();
    // Without an HTTP status (a network error or an abort) the attribute is empty and `toInt`
    // gives 0.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    delete reply;
    return status;
}

} // namespace korvel

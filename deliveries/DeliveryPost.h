#pragma once
// The record of a delivered sale that goes to the company's own web endpoint
// (`URL_Post`): one JSON object whose values are all strings, in a fixed key
// order, with the sale's products as one string holding a JSON array. Every
// text is escaped by a JSON writer, so quotes, backslashes and line breaks in
// names, addresses or notes arrive intact.

#include "IkorvelRecords.h"

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QUrl>

namespace korvel {

// What the post says besides the sale.
struct DeliveryPostInput {
    QString notasEntrega;   // the notes entered for this delivery
    QString usuarioEntrego; // the user name as typed at login
    QDateTime fechaEntrega; // the device's date and time of the post
};

// A text as a JSON string literal, quotes included.
QByteArray jsonString(const QString& text);

// The products text: "[" + one object per line, joined by ", " + "]"; the
// members in the order NoIdentificacion, Unidad, Descripcion (strings),
// Cantidad, ValorUnitario, Importe, Descuento (numbers with two decimals),
// NuPedido_Mov (integer) and "none" (empty string). "[]" for no products.
QString deliveryProductsText(const TCFDI& cfdi);

// The whole body, compact UTF-8 JSON. Amounts of the sale are strings in the
// money format of `locale`.
QByteArray deliveryPostBody(const TCFDI& cfdi, const DeliveryPostInput& input, const QLocale& locale = QLocale());

// POSTs the body to an http or https address and returns the answer's status
// (0 when none came, or the address is of another kind). Blocks its caller
// for at most `timeoutMs`; for a worker thread. The answer is read and dropped.
int postDeliveryRecord(const QUrl& url, const QByteArray& body, int timeoutMs = 30000);

} // namespace korvel

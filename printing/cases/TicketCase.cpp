/*
 * Turns a JSON description into a built print job. The byte overload checks the size and parses
 * the text, then the object overload reads the printer module, then the ticket context, then
 * builds the named layout into a TicketJob. The field readers treat missing or null values as
 * empty or as a default, and throw a private CaseError on a wrong type. Only runTicketCase catches
 * that error, turning it into the error text and nullopt.
 */
#include "printing/cases/TicketCase.h"

#include "printing/commands/LabelTemplate.h"
#include "printing/layouts/CfdiTicket.h"
#include "printing/layouts/OrderTicket.h"
#include "printing/layouts/PaymentReceipt.h"
#include "printing/layouts/ProductLabel.h"
#include "printing/layouts/TestPrints.h"

#include "service/JsonCodec.h"
#include "service/ServiceError.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace korvel::printing {
namespace {

// Thrown by every reader in this file and caught only by runTicketCase, so a description error
// never leaves as another exception type.
struct CaseError {
    QString text;
};

[[noreturn]] void fail(const QString& text)
{
    throw CaseError{text};
}

// Missing or null gives an empty string. A number becomes text with up to 15 significant digits,
// so 12.5 gives "12.5" and 1e20 gives "1e+20". Booleans, arrays and objects fail.
QString text(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return {};
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    fail(QStringLiteral("%1: a text is expected").arg(QLatin1String(key)));
}

// A value passes only if converting it to int and back gives the same number: 7 and 7.0 pass,
// while 2.5, 3e9 and the string "7" fail.
int integer(const QJsonObject& o, const char* key, int defaultValue)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return defaultValue;
    if (!v.isDouble() || v.toDouble() != double(v.toInt()))
        fail(QStringLiteral("%1: an integer is expected").arg(QLatin1String(key)));
    return v.toInt();
}

double number(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return 0;
    if (!v.isDouble())
        fail(QStringLiteral("%1: a number is expected").arg(QLatin1String(key)));
    return v.toDouble();
}

// Hands the raw value, present or not, to the service's JSON codec and rethrows its ServiceError
// as a CaseError prefixed with the key, e.g. "product: ...".
template <class Record>
Record record(const QJsonObject& o, const char* key)
{
    Record r;
    const QJsonValue v = o.value(QLatin1String(key));
    try {
        json::recordFromJson(Record::info(), &r, v);
    } catch (const ServiceError& e) {
        fail(QStringLiteral("%1: %2").arg(QLatin1String(key), e.message()));
    }
    return r;
}

TPedido order(const QJsonObject& o, const char* key)
{
    TPedido r = record<TPedido>(o, key);
    // The raw object is checked, not the decoded record, so an explicit "Count" is kept as given,
    // even 0 or one that disagrees with the detail array.
    if (!o.value(QLatin1String(key)).toObject().contains(QLatin1String("Count")))
        r.Count = qint32(r.ArrayDetalle.size());
    return r;
}

TCFDI document(const QJsonObject& o, const char* key)
{
    TCFDI r = record<TCFDI>(o, key);
    if (!o.value(QLatin1String(key)).toObject().contains(QLatin1String("Count")))
        r.Count = qint32(r.ArrayConcepto.size());
    return r;
}

CommandSet emulation(const QJsonObject& o)
{
    const QString e = text(o, "emulation");
    // A missing, null or empty "emulation" selects ESC/POS. Names are compared case-sensitively,
    // so "ESCPOS" fails.
    if (e.isEmpty() || e == u"escpos")
        return CommandSet::EscPos;
    if (e == u"cpcl")
        return CommandSet::Cpcl;
    if (e == u"slcs")
        return CommandSet::Slcs;
    fail(QStringLiteral("emulation: escpos, cpcl or slcs is expected"));
}

PrinterModule printerModule(const QJsonObject& o)
{
    PrinterModule m;
    m.ComandoImpresora = emulation(o);
    m.PerFont = o.value(QLatin1String("perfont")).toBool(false);
    m.setLineSp(integer(o, "linesp", 49));
    const QJsonValue widths = o.value(QLatin1String("widths"));
    if (widths.isArray()) {
        const QJsonArray w = widths.toArray();
        if (w.size() != 3)
            fail(QStringLiteral("widths: three numbers are expected"));
        // Entries are read with toInt, so a non-number entry becomes 0, which setWidths then
        // clamps to its minimum.
        m.setWidths({w.at(0).toInt(), w.at(1).toInt(), w.at(2).toInt()});
    } else if (!widths.isUndefined() && !widths.isNull()) {
        fail(QStringLiteral("widths: an array or null is expected"));
    } else {
        m.setWidths(AnchosPorDefecto(m.ComandoImpresora));
    }
    const QString page = text(o, "codepage");
    if (!page.isEmpty()) {
        // This checks the exact names, while codePageFromName would trim and upper-case the input.
        // So "cp850" is rejected here instead of quietly falling back to UTF-8.
        if (!codePageNames().contains(page))
            fail(QStringLiteral("codepage: UTF-8, CP850, CP858 or WPC1252 is expected"));
        m.codePage = codePageFromName(page);
    }
    return m;
}

TicketContext context(const QJsonObject& o)
{
    // A missing or non-object "context" reads as an empty object, which leaves the company fields
    // empty and server_version at 0.
    const QJsonObject c = o.value(QLatin1String("context")).toObject();
    TicketContext ctx;
    ctx.companyName = text(c, "company_name");
    ctx.tradeName = text(c, "trade_name");
    ctx.companyRfc = text(c, "company_rfc");
    ctx.companyAddress = text(c, "company_address");
    ctx.userName = text(c, "user_name");
    ctx.serverVersion = integer(c, "server_version", 0);
    const QString now = text(o, "now");
    // An absent "now" takes the current time. A present but unparsable value gives an invalid
    // date, which fails below.
    ctx.now = now.isEmpty() ? QDateTime::currentDateTime() : QDateTime::fromString(now, Qt::ISODate);
    if (!ctx.now.isValid())
        fail(QStringLiteral("now: an ISO date and time is expected"));
    const QString locale = text(o, "locale");
    ctx.locale = QLocale(locale.isEmpty() ? QStringLiteral("es_MX") : locale);
    return ctx;
}

// Picks the layout by exact name and reads only the fields that layout needs. An unknown or
// missing name falls through to the failure at the end.
LayoutResult build(const QString& layout, const QJsonObject& o, TicketJob& job, const TicketContext& ctx)
{
    if (layout == u"product_label") {
        const int unit = integer(o, "unit_level", 1);
        if (unit < 1 || unit > 5)
            fail(QStringLiteral("unit_level: 1 to 5 is expected"));
        // contains() tests only presence, so "template": null gives an empty template rather than
        // PlantillaBC.
        const QString tmpl = o.contains(QLatin1String("template")) ? text(o, "template") : PlantillaBC();
        return ImprimirEtiqueta(job, record<TProducto>(o, "product"), unit, tmpl, ctx);
    }
    if (layout == u"template") {
        const QJsonObject args = o.value(QLatin1String("args")).toObject();
        LabelData data{text(args, "number"), text(args, "barcode"), number(args, "price"), text(args, "unit"),
                       text(args, "name")};
        ImprimirPlantilla(job, text(o, "template"), data, ctx.locale);
        return {true, {}};
    }
    if (layout == u"label_test")
        return labelTestPrint(job, o.contains(QLatin1String("template")) ? text(o, "template") : PlantillaBC(), ctx);
    if (layout == u"ticket_test") {
        TicketTestData data = defaultTicketTestData();
        const QJsonValue header = o.value(QLatin1String("sample_header"));
        if (header.isArray()) {
            // A given array replaces the default header completely, and non-string entries become
            // empty lines.
            data.sampleHeader.clear();
            for (const QJsonValue& line : header.toArray())
                data.sampleHeader << line.toString();
        }
        if (o.contains(QLatin1String("qr_data")))
            data.qrData = text(o, "qr_data");
        return ticketTestPrint(job, data);
    }
    if (layout == u"order")
        return ImprimirPedido(job, order(o, "order"), text(o, "PedidoPrintTitle"), ctx);
    if (layout == u"payment_receipt") {
        PaymentReceiptData data;
        data.debt = record<TCobranza>(o, "debt");
        data.paymentFormText = text(o, "payment_form_text");
        data.operationNumber = text(o, "operation_number_text");
        data.amountText = text(o, "amount_text");
        data.paymentFolio = text(o, "payment_folio");
        data.internalFolio = text(o, "internal_folio");
        data.order = order(o, "order");
        return ImprimirReciboAbono(job, data, ctx);
    }
    if (layout == u"cfdi") {
        // Only 1, or an absent value, selects a sale. Any other integer, such as 0 or 2, gives a
        // payment receipt.
        const FiscalDocumentKind kind =
            integer(o, "document_kind", 1) == 1 ? FiscalDocumentKind::Sale : FiscalDocumentKind::PaymentReceipt;
        return ImprimirCFDI(job, document(o, "cfdi"), kind, ctx);
    }
    fail(QStringLiteral("layout: product_label, order, payment_receipt, cfdi, label_test, ticket_test or template "
                        "is expected"));
}

} // namespace

// Any CaseError ends the case with nullopt, and its text goes to *error when error is non-null.
// Other exception types pass through. Since the module is read first, a bad printer field is
// reported before any context field.
std::optional<TicketCaseResult> runTicketCase(const QJsonObject& description, QString* error)
{
    try {
        PrinterModule module = printerModule(description);
        const TicketContext ctx = context(description);
        TicketJob job(module);
        const LayoutResult result = build(text(description, "layout"), description, job, ctx);
        TicketCaseResult out;
        out.printed = result.printed;
        out.message = result.message;
        out.commandSet = module.ComandoImpresora;
        out.job = job.take();
        return out;
    } catch (const CaseError& e) {
        if (error)
            *error = e.text;
        return std::nullopt;
    }
}

std::optional<TicketCaseResult> runTicketCase(const QByteArray& json, QString* error)
{
    // The size is checked before parsing, so a description over 16777216 bytes is never parsed.
    if (json.size() > kMaxCaseBytes) {
        if (error)
            *error = QStringLiteral("the description is larger than %1 bytes").arg(kMaxCaseBytes);
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    // Valid JSON whose top level is an array or a scalar gets its own message. A syntax error
    // reports the parser's offset.
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        if (error)
            *error = parseError.error != QJsonParseError::NoError
                ? QStringLiteral("invalid JSON at offset %1: %2").arg(parseError.offset).arg(parseError.errorString())
                : QStringLiteral("a JSON object is expected");
        return std::nullopt;
    }
    return runTicketCase(doc.object(), error);
}

} // namespace korvel::printing

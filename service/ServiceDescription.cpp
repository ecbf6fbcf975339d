/*
 * Writes a WSDL 1.1 description of the service from the generated record and operation tables, and
 * reads the endpoint back out of such a document. generateServiceDescription emits the schema of
 * every record and array type, a Request and a Response message per operation, an rpc/encoded
 * binding and one service port at the given endpoint. endpointFromDescription streams a fetched
 * document, checks that its root is wsdl:definitions and takes the address of the named service
 * and port, resolved against the description's own URL. The written service and port names are
 * kServiceName and kPortName, the ones ServiceClient looks for by default.
 */
#include "service/ServiceDescription.h"

#include "service/RecordInfo.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <set>
#include <string>

namespace korvel {

const char* const kServiceName = "Ikorvelservice";
const char* const kPortName = "IkorvelPort";

namespace {

constexpr auto kWsdlNs = "http://schemas.xmlsoap.org/wsdl/";
constexpr auto kSoapNs = "http://schemas.xmlsoap.org/wsdl/soap/";
constexpr auto kXsNs = "http://www.w3.org/2001/XMLSchema";
constexpr auto kEncNs = "http://schemas.xmlsoap.org/soap/encoding/";
// The encoding schema is imported from beside the description (the sandbox
// serves it there), never from the internet: toolkits that follow imports
// must load the description on a company network without internet access.
// Relative, so it resolves against wherever the description was fetched from.
constexpr auto kEncodingSchemaLocation = "soap-encoding.xsd";

// Records and arrays refer to ns1 types by their XML names, so `element` or `arrayXmlName` must be
// set for those kinds; every other kind maps through xsdTypeName, e.g. Int gives "xs:int".
QString typeRef(const FieldInfo& f)
{
    switch (f.kind) {
    case FieldKind::Record: return QStringLiteral("ns1:") + QLatin1String(f.element->xmlName);
    case FieldKind::Array: return QStringLiteral("ns1:") + QLatin1String(f.arrayXmlName);
    default: return QStringLiteral("xs:") + QLatin1String(xsdTypeName(f.kind));
    }
}

// Values the encoder sends as xsi:nil when empty.
bool travelsAsNil(FieldKind kind)
{
    // Only the four date and time kinds; their schema elements get nillable="true".
    return kind == FieldKind::DateTime || kind == FieldKind::Date || kind == FieldKind::Time
        || kind == FieldKind::DateTimeObject;
}

void writeSchema(QXmlStreamWriter& w)
{
    // The schema declares every prefix it uses itself, so it can be taken out
    // of the description and compiled on its own.
    w.writeStartElement(kXsNs, "schema");
    w.writeNamespace(kXsNs, "xs");
    w.writeNamespace(kEncNs, "soapenc");
    w.writeNamespace(kWsdlNs, "wsdl");
    w.writeNamespace(kTypesNamespace, "ns1");
    w.writeAttribute("targetNamespace", kTypesNamespace);
    w.writeEmptyElement(kXsNs, "import");
    w.writeAttribute("namespace", kEncNs);
    w.writeAttribute("schemaLocation", kEncodingSchemaLocation);
    // Keyed on the array's XML name, so an array type used by several records is declared once,
    // just before the first record that uses it.
    std::set<std::string> arraysWritten;
    for (const RecordInfo* r : allRecords()) {
        for (const FieldInfo& f : r->fieldList()) {
            if (f.kind != FieldKind::Array || !arraysWritten.insert(f.arrayXmlName).second)
                continue;
            w.writeStartElement(kXsNs, "complexType");
            w.writeAttribute("name", f.arrayXmlName);
            w.writeStartElement(kXsNs, "complexContent");
            w.writeStartElement(kXsNs, "restriction");
            w.writeAttribute("base", "soapenc:Array");
            w.writeEmptyElement(kXsNs, "sequence");
            w.writeEmptyElement(kXsNs, "attribute");
            w.writeAttribute("ref", "soapenc:arrayType");
            // For an element type with XML name Foo this reads "ns1:Foo[]".
            w.writeAttribute(kWsdlNs, "arrayType", QStringLiteral("ns1:%1[]").arg(QLatin1String(f.element->xmlName)));
            // Closes restriction, complexContent and complexType, in that order.
            w.writeEndElement();
            w.writeEndElement();
            w.writeEndElement();
        }
        w.writeStartElement(kXsNs, "complexType");
        w.writeAttribute("name", r->xmlName);
        w.writeStartElement(kXsNs, "sequence");
        for (const FieldInfo& f : r->fieldList()) {
            w.writeEmptyElement(kXsNs, "element");
            // Names are taken with their stored length, the same text as the field's wireName.
            w.writeAttribute("name", QString::fromLatin1(f.name, f.nameLength));
            w.writeAttribute("type", typeRef(f));
            if (travelsAsNil(f.kind))
                w.writeAttribute("nillable", "true");
        }
        w.writeEndElement();
        w.writeEndElement();
    }
    w.writeEndElement();
}

void writeMessage(QXmlStreamWriter& w, const QString& name, const RecordInfo& info)
{
    w.writeStartElement(kWsdlNs, "message");
    w.writeAttribute("name", name);
    // One part per field, in field order, since an rpc body lists its parts in sequence.
    for (const FieldInfo& f : info.fieldList()) {
        w.writeEmptyElement(kWsdlNs, "part");
        w.writeAttribute("name", QString::fromLatin1(f.name, f.nameLength));
        w.writeAttribute("type", typeRef(f));
    }
    w.writeEndElement();
}

// Input and output are bound alike: encoded use with the SOAP encoding style, in the service
// namespace.
void writeBody(QXmlStreamWriter& w, const char* direction)
{
    w.writeStartElement(kWsdlNs, direction);
    w.writeEmptyElement(kSoapNs, "body");
    w.writeAttribute("use", "encoded");
    w.writeAttribute("encodingStyle", kEncNs);
    w.writeAttribute("namespace", kServiceNamespace);
    w.writeEndElement();
}

} // namespace

QByteArray generateServiceDescription(const QString& endpoint)
{
    // QXmlStreamWriter writes UTF-8 into the byte array.
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    // Declared before the root start element, so they land on wsdl:definitions and are in scope
    // for the whole document.
    w.writeNamespace(kWsdlNs, "wsdl");
    w.writeNamespace(kXsNs, "xs");
    w.writeNamespace(kSoapNs, "soap");
    w.writeNamespace(kEncNs, "soapenc");
    w.writeNamespace(kTypesNamespace, "ns1");
    // The definitions are in the service's namespace: toolkits such as node
    // `soap` put the RPC call element in the target namespace.
    w.writeNamespace(kServiceNamespace, "tns");
    w.writeStartElement(kWsdlNs, "definitions");
    w.writeAttribute("name", kServiceName);
    w.writeAttribute("targetNamespace", kServiceNamespace);

    w.writeStartElement(kWsdlNs, "types");
    writeSchema(w);
    w.writeEndElement();

    for (const OperationInfo* op : allOperations()) {
        // Message names use the zero-based position: an operation GetX numbered 3 gets
        // GetX2Request and GetX2Response.
        const QString base = QString::fromLatin1(op->name) + QString::number(op->number - 1);
        writeMessage(w, base + QStringLiteral("Request"), *op->request);
        writeMessage(w, base + QStringLiteral("Response"), *op->response);
    }

    w.writeStartElement(kWsdlNs, "portType");
    w.writeAttribute("name", "Ikorvel");
    for (const OperationInfo* op : allOperations()) {
        // The portType refers to the messages with tns: because they live in the target namespace.
        const QString base = QStringLiteral("tns:") + QString::fromLatin1(op->name) + QString::number(op->number - 1);
        w.writeStartElement(kWsdlNs, "operation");
        w.writeAttribute("name", op->name);
        w.writeEmptyElement(kWsdlNs, "input");
        w.writeAttribute("message", base + QStringLiteral("Request"));
        w.writeEmptyElement(kWsdlNs, "output");
        w.writeAttribute("message", base + QStringLiteral("Response"));
        w.writeEndElement();
    }
    w.writeEndElement();

    w.writeStartElement(kWsdlNs, "binding");
    w.writeAttribute("name", "Ikorvelbinding");
    w.writeAttribute("type", "tns:Ikorvel");
    w.writeEmptyElement(kSoapNs, "binding");
    w.writeAttribute("style", "rpc");
    w.writeAttribute("transport", "http://schemas.xmlsoap.org/soap/http");
    for (const OperationInfo* op : allOperations()) {
        w.writeStartElement(kWsdlNs, "operation");
        w.writeAttribute("name", op->name);
        w.writeEmptyElement(kSoapNs, "operation");
        // Each operation's SOAP action is whatever OperationInfo::soapAction returns.
        w.writeAttribute("soapAction", QString::fromLatin1(op->soapAction()));
        w.writeAttribute("style", "rpc");
        writeBody(w, "input");
        writeBody(w, "output");
        w.writeEndElement();
    }
    w.writeEndElement();

    w.writeStartElement(kWsdlNs, "service");
    w.writeAttribute("name", kServiceName);
    w.writeStartElement(kWsdlNs, "port");
    w.writeAttribute("name", kPortName);
    w.writeAttribute("binding", "tns:Ikorvelbinding");
    w.writeEmptyElement(kSoapNs, "address");
    // The endpoint is written as given; a relative one resolves against wherever a reader fetched
    // the description.
    w.writeAttribute("location", endpoint);
    w.writeEndElement();
    w.writeEndElement();

    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

QUrl endpointFromDescription(QByteArrayView document, const QUrl& descriptionUrl, const QString& service,
                             const QString& port, QString* error)
{
    // `error` may be null; the empty URL returned is what callers test for failure.
    auto failWith = [&](const QString& why) {
        if (error)
            *error = why;
        return QUrl();
    };
    QXmlStreamReader r(document.toByteArray());
    if (!r.readNextStartElement())
        return failWith(r.hasError() ? QStringLiteral("not a service description (%1)").arg(r.errorString())
                                     : QStringLiteral("not a service description (empty document)"));
    // Checks both local name and namespace, so another root element, or a definitions element
    // outside the WSDL namespace, is refused, naming the element found.
    if (r.name() != u"definitions" || r.namespaceUri() != QLatin1String(kWsdlNs))
        return failWith(QStringLiteral("not a service description (document element <%1>)").arg(r.qualifiedName()));

    // inService is true only inside a service with the wanted name, inPort only inside a matching
    // port within it; the first address element there, matched by local name in any namespace, is
    // taken and ends the loop.
    bool inService = false, inPort = false;
    QString location;
    bool found = false;
    while (!r.atEnd() && !found) {
        const auto token = r.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (r.name() == u"service" && r.namespaceUri() == QLatin1String(kWsdlNs))
                inService = r.attributes().value(QLatin1String("name")) == service;
            else if (inService && r.name() == u"port" && r.namespaceUri() == QLatin1String(kWsdlNs))
                inPort = r.attributes().value(QLatin1String("name")) == port;
            else if (inPort && r.name() == u"address") {
                location = r.attributes().value(QLatin1String("location")).toString().trimmed();
                found = true;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            // End tags are matched by local name only and reset the matching flag.
            if (r.name() == u"service")
                inService = false;
            else if (r.name() == u"port")
                inPort = false;
        }
    }
    // A parse error after the address was found is ignored, since reading stops at that point.
    if (r.hasError() && !found)
        return failWith(QStringLiteral("not a service description (%1)").arg(r.errorString()));
    if (!found)
        return failWith(QStringLiteral("service %1 port %2 not found in the description").arg(service, port));
    // A relative location resolves against the description's URL: "soap" read from "/dir/wsdl"
    // gives "/dir/soap"; an absolute one replaces it.
    const QUrl endpoint = descriptionUrl.resolved(QUrl(location));
    // An empty location is refused even though resolving it would yield the description's own URL.
    if (location.isEmpty() || !endpoint.isValid())
        return failWith(QStringLiteral("the description names no valid address for %1").arg(port));
    return endpoint;
}

} // namespace korvel

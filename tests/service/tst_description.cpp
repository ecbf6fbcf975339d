// The service description as other SOAP toolkits read it, taken from a
// running sandbox: its embedded schema compiles under a schema validator (the
// SOAP encoding schema comes from a local copy, never the network), the
// records the service writes validate against it, nil values included, and
// every value an answer sends as xsi:nil is declared nillable. Operations,
// records and field order stay those of the contract.

#include "RecordFiller.h"
#include "SandboxProcess.h"
#include "SelfMessage.h"

#include "service/Ikorvel.h"
#include "service/SoapEncoder.h"
#include "service/Transport.h"
#include "service/xml/XmlTree.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <map>
#include <memory>
#include <set>

using namespace korvel;

namespace {

using Holder = std::unique_ptr<void, void (*)(void*)>;

// Schema and WSDL elements are matched by namespace URI, not by prefix, so the reader works
// whatever prefixes the description binds.
const QLatin1String kXsNs("http://www.w3.org/2001/XMLSchema");
const QLatin1String kWsdlNs("http://schemas.xmlsoap.org/wsdl/");

// One xs:element of a complex type; nillable is true only when the attribute reads exactly "true",
// so a missing attribute or any other spelling counts as not nillable.
struct SchemaField {
    QString name;
    QString type;
    bool nillable = false;
};

// What the embedded schema declares: each complex type with its elements in order.
struct Schema {
    // Keyed by complexType name; each vector keeps document order, which is what the field-order
    // comparison relies on, and a second complexType with the same name appends to the same entry.
    std::map<QString, std::vector<SchemaField>> types;
    QStringList operations; // of the port type, in order
    // Names of wsdl:operation elements met while the last WSDL container seen was not a portType,
    // in document order.
    QStringList boundOperations;

    // Linear search of one type's fields; returns the first field with that name, or nullptr when
    // the type or the field is absent. The pointer points into the map's vector and stays valid
    // only while the schema is not changed.
    const SchemaField* field(const QString& type, const QString& name) const
    {
        const auto t = types.find(type);
        if (t == types.end())
            return nullptr;
        for (const SchemaField& f : t->second)
            if (f.name == name)
                return &f;
        return nullptr;
    }
};

// Single forward pass that tracks no end tags: each xs:element is attached to the most recently
// opened named complexType, and each wsdl:operation to the most recent portType or binding.
Schema readSchema(const QByteArray& description)
{
    Schema schema;
    QXmlStreamReader r(description);
    QString type;
    QString parent;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        if (r.namespaceUri() == kXsNs && r.name() == u"complexType") {
            type = r.attributes().value(QLatin1String("name")).toString();
            // Creates the entry even for a type with no elements, so such a type is still found
            // when checking that every contract record is declared.
            schema.types[type];
        } else if (r.namespaceUri() == kXsNs && r.name() == u"element" && !type.isEmpty()) {
            const auto a = r.attributes();
            schema.types[type].push_back({a.value(QLatin1String("name")).toString(),
                                          a.value(QLatin1String("type")).toString(),
                                          a.value(QLatin1String("nillable")) == u"true"});
        } else if (r.namespaceUri() == kWsdlNs && (r.name() == u"portType" || r.name() == u"binding")) {
            // Remembers which container later wsdl:operation elements belong to; the lists of
            // operations and of bound operations are later compared with the contract separately.
            parent = r.name().toString();
        } else if (r.namespaceUri() == kWsdlNs && r.name() == u"operation") {
            (parent == u"portType" ? schema.operations : schema.boundOperations)
                << r.attributes().value(QLatin1String("name")).toString();
        }
    }
    // A parse error only warns and returns what was read so far; initTestCase then fails through
    // its check for a non-empty type map if nothing was read.
    if (r.hasError())
        qWarning("description does not parse: %s", qPrintable(r.errorString()));
    return schema;
}

// Recurses into nested record fields, so a record counts as having arrays if any record inside it,
// at any depth, has one.
bool hasArrays(const RecordInfo& info)
{
    for (const FieldInfo& f : info.fieldList())
        if (f.kind == FieldKind::Array || (f.kind == FieldKind::Record && hasArrays(*f.element)))
            return true;
    return false;
}

// The record as the encoder writes it inline: <value xsi:type="NS2:T">...</value>.
QByteArray inlineRecord(const RecordInfo& info, const void* record)
{
    // The record is wrapped as the single part of a message so the encoder writes a whole
    // envelope, from which the record is then cut out.
    testing::SelfMessage message(info);
    const QByteArray envelope = soap::encodeMessage("Prueba", message.info, record, soap::Style::Inline);
    const qsizetype from = envelope.indexOf("<value ");
    // The 8 added is the length of "</value>", so the cut ends just after the last closing tag and
    // nested values stay inside.
    const qsizetype to = envelope.lastIndexOf("</value>") + 8;
    return envelope.mid(from, to - from);
}

// Every element sent as xsi:nil inside a record, as "Type.Field".
QStringList nilFields(const QByteArray& answer)
{
    XmlTree tree;
    if (!tree.parse(answer))
        return {QStringLiteral("unreadable answer: ") + tree.error()};
    QStringList found;
    // A generic lambda cannot name itself, so it takes itself as its first argument to recurse.
    auto walk = [&](auto&& self, const XmlTree::Node& n) -> void {
        const std::string_view typeName = tree.type(n);
        // Only a node whose xsi:type names a known record counts; each nil child then yields the
        // record's XML name and the child name, for example "TProducto.FIN_PROMOCION". Every child
        // is walked whatever its type.
        const RecordInfo* record = (n.flags & XmlTree::HasType) ? findRecord(typeName) : nullptr;
        for (const XmlTree::Node* c = tree.firstChild(n); c; c = tree.nextSibling(*c)) {
            if (record && tree.isNil(*c)) {
                const std::string_view name = tree.name(*c);
                found << QString::fromUtf8(record->xmlName) + QLatin1Char('.')
                        + QString::fromUtf8(name.data(), qsizetype(name.size()));
            }
            self(self, *c);
        }
    };
    walk(walk, *tree.root());
    return found;
}

} // namespace

class DescriptionTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void keepsOperationsRecordsAndFieldOrder();
    void schemaCompilesAndRecordsValidate();
    void nilValuesOfAnswersAreDeclaredNillable_data();
    void nilValuesOfAnswersAreDeclaredNillable();

private:
    template <class Op>
    QByteArray call(typename Op::Request request)
    {
        // The SOAP endpoint is derived from the description URL by turning "/wsdl/" into "/soap/";
        // the body is returned whatever the HTTP status, so a failing call shows up as an answer
        // without the expected nil field.
        QString address = m_sandbox->descriptionUrl();
        const QUrl endpoint(address.replace(QStringLiteral("/wsdl/"), QStringLiteral("/soap/")));
        HttpRequest post;
        post.url = endpoint;
        post.post = true;
        post.soapAction = Op::info().soapAction();
        post.body = soap::encodeRequest(Op::info(), &request);
        return HttpTransport().send(post, CancelToken()).body;
    }

    // Started once in initTestCase and kept for every test slot; it lives as long as the test
    // object.
    std::unique_ptr<testing::SandboxProcess> m_sandbox;
    QByteArray m_description;
    Schema m_schema;
};

void DescriptionTest::initTestCase()
{
    // Runs before any test slot; if a check here fails, QtTest runs none of the slots, since they
    // all need the description and schema read here.
    m_sandbox = std::make_unique<testing::SandboxProcess>();
    QVERIFY2(m_sandbox->running(), qPrintable(m_sandbox->errors()));
    HttpRequest get;
    get.url = QUrl(m_sandbox->descriptionUrl());
    const HttpReply reply = HttpTransport().send(get, CancelToken());
    QCOMPARE(reply.status, 200);
    m_description = reply.body;
    m_schema = readSchema(m_description);
    QVERIFY(!m_schema.types.empty());
}

void DescriptionTest::keepsOperationsRecordsAndFieldOrder()
{
    QStringList operations;
    for (const OperationInfo* op : allOperations())
        operations << QString::fromLatin1(op->name);
    // QStringList comparison checks count and order, so a missing, extra or reordered operation
    // fails both in the port type and in the binding.
    QCOMPARE(m_schema.operations, operations);
    QCOMPARE(m_schema.boundOperations, operations);
    for (const RecordInfo* r : allRecords()) {
        // Every contract record must be a declared complex type; extra types in the schema are
        // allowed.
        const auto t = m_schema.types.find(QString::fromLatin1(r->xmlName));
        QVERIFY2(t != m_schema.types.end(), r->xmlName);
        QStringList declared, contract;
        for (const SchemaField& f : t->second)
            declared << f.name;
        for (const FieldInfo& f : r->fieldList())
            contract << QString::fromLatin1(f.name, f.nameLength);
        QCOMPARE(declared, contract);
    }
}

void DescriptionTest::schemaCompilesAndRecordsValidate()
{
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    // A missing validator fails the test instead of skipping it, so this check cannot pass unseen.
    if (xmllint.isEmpty())
        QFAIL("xmllint is missing: scripts/install-deps.sh installs libxml2-utils");
    QTemporaryDir dir;
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    // The embedded schema is cut out as text by its "xs:" prefix; it must start after offset 0,
    // inside the description, and the 12 added is the length of "</xs:schema>".
    const qsizetype from = m_description.indexOf("<xs:schema");
    const qsizetype to = m_description.indexOf("</xs:schema>") + 12;
    QVERIFY(from > 0 && to > from);
    QVERIFY(write(QStringLiteral("korvel.xsd"), m_description.mid(from, to - from)));
    // The encoding schema, where the description points: beside it.
    QFile encoding(QStringLiteral(KORVEL_TEST_DATA "/schema/soapenc.xsd"));
    QVERIFY(encoding.open(QIODevice::ReadOnly));
    QVERIFY(write(QStringLiteral("soap-encoding.xsd"), encoding.readAll()));
    // Records are validated as the content of <value> elements of any type.
    QVERIFY(write(QStringLiteral("records.xsd"),
                  "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
                  "<xs:import namespace=\"urn:korvelIntf\" schemaLocation=\"korvel.xsd\"/>"
                  "<xs:element name=\"records\"><xs:complexType><xs:sequence>"
                  "<xs:element name=\"value\" type=\"xs:anyType\" maxOccurs=\"unbounded\"/>"
                  "</xs:sequence></xs:complexType></xs:element></xs:schema>"));

    // Every record without arrays (SOAP-encoded arrays are not schema-valid
    // XML in any toolkit), once filled and once empty, with nil dates.
    QByteArray records = "<records xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
                         " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:NS2=\"urn:korvelIntf\">\n";
    // At least 20 records must be written, so a loop that skips almost everything cannot pass.
    int count = 0;
    for (const RecordInfo* r : allRecords()) {
        if (hasArrays(*r))
            continue;
        // Each holder pairs the record's create with its destroy, so both records are freed at the
        // end of every iteration.
        Holder empty(r->create(), r->destroy), filled(r->create(), r->destroy);
        testing::RecordFiller().fill(*r, filled.get());
        records += inlineRecord(*r, filled.get()) + '\n' + inlineRecord(*r, empty.get()) + '\n';
        ++count;
    }
    records += "</records>\n";
    QVERIFY(count >= 20);
    // Unfilled records must produce at least one nil, or the nil handling of the schema would go
    // untested.
    QVERIFY(records.contains("xsi:nil=\"true\""));
    QVERIFY(write(QStringLiteral("records.xml"), records));

    QProcess lint;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The catalog maps the encoding schema to a local file; with --nonet xmllint fails instead of
    // fetching anything it does not find there.
    env.insert(QStringLiteral("XML_CATALOG_FILES"), QStringLiteral(KORVEL_TEST_DATA "/schema/catalog.xml"));
    lint.setProcessEnvironment(env);
    // Merged channels put xmllint's diagnostics, written to stderr, into the output read below.
    lint.setProcessChannelMode(QProcess::MergedChannels);
    lint.start(xmllint,
               {QStringLiteral("--nonet"), QStringLiteral("--noout"), QStringLiteral("--schema"),
                dir.filePath(QStringLiteral("records.xsd")), dir.filePath(QStringLiteral("records.xml"))});
    QVERIFY(lint.waitForFinished(60000));
    const QByteArray output = lint.readAll();
    // A schema that fails to compile is checked apart, so its message shows even if the exit code
    // alone would also fail.
    QVERIFY2(!output.contains("failed to compile"), output.constData());
    QVERIFY2(lint.exitCode() == 0 && output.contains("records.xml validates"), output.constData());
}

void DescriptionTest::nilValuesOfAnswersAreDeclaredNillable_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("mustInclude");

    ops::ListaProducto_Consulta::Request products{QStringLiteral("demo"), QStringLiteral("demo"),
                                                  QStringLiteral("@martillo")};
    // Each row's mustInclude proves the answer carries at least one expected nil, so the loop in
    // the test never passes on an answer with no nils at all.
    QTest::newRow("sandbox-products") << call<ops::ListaProducto_Consulta>(products) << "TProducto.FIN_PROMOCION";
    ops::ListaCliente_Facturas::Request invoices{QStringLiteral("demo"), QStringLiteral("demo"), 2};
    QTest::newRow("sandbox-invoices") << call<ops::ListaCliente_Facturas>(invoices) << "TCobranza.PagoFacilidad271";

    // Every record as the service writes it when its dates are empty.
    QByteArray all;
    for (const RecordInfo* r : allRecords()) {
        testing::SelfMessage message(*r);
        Holder empty(r->create(), r->destroy);
        // Each envelope carries its own XML declaration; the row below removes them and wraps
        // everything in <all> so the joined text parses as one document.
        all += soap::encodeMessage("Prueba", message.info, empty.get(), soap::Style::Inline);
    }
    // QByteArray::replace changes `all` in place before it is wrapped.
    QTest::newRow("every-record-empty") << "<all>" + all.replace("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "")
            + "</all>"
                                        << "TDetalle.RFECHA_AUTH";
}

void DescriptionTest::nilValuesOfAnswersAreDeclaredNillable()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, mustInclude);
    const QStringList nils = nilFields(answer);
    // On failure only the first five nils found are printed, to keep the message short.
    QVERIFY2(nils.contains(mustInclude), qPrintable(nils.mid(0, 5).join(QLatin1Char(' '))));
    // The same field is often sent nil in many rows; the set checks each "Type.Field" once.
    for (const QString& nil : std::set<QString>(nils.begin(), nils.end())) {
        // The name is split at its first dot: section 0 is the record type and the rest is the
        // field name.
        const SchemaField* f = m_schema.field(nil.section(QLatin1Char('.'), 0, 0), nil.section(QLatin1Char('.'), 1));
        QVERIFY2(f, qPrintable(nil + QStringLiteral(" is not declared")));
        QVERIFY2(f->nillable, qPrintable(nil + QStringLiteral(" is sent as nil but not declared nillable")));
    }
}

QTEST_GUILESS_MAIN(DescriptionTest)
#include "tst_description.moc"

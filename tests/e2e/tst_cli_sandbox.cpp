// Every operation the client calls, end to end through korvel-cli against one
// sandbox: a table of rows run in order, each an operation, its arguments and
// a check of the answer. Arguments and expected texts may name values with
// "$name": what earlier rows found ($carro, $folioVenta...) or what the demo
// store holds (picked from its file, read-only, when the sandbox starts).

#include "SandboxProcess.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>

using korvel::testing::SandboxProcess;

namespace {

// The operations the client calls; the table has at least one row for each.
const char* const kCalledOperations[] = {
    "VersionWS",
    "GetEmpresa",
    "EsMultiEmpresa",
    "AccesoUserXModuloXAlmacenPreciosNivel",
    "UltimoError",
    "Producto_Existencia",
    "ListaProducto_Consulta",
    "ListaProducto_ConsultaXClave",
    "ObtenerFotoProducto",
    "SelePuedeDarCredito",
    "Lista_CarroSinDetalle",
    "Lista_CarroXID",
    "Guardar_Carro",
    "Modificar_Carro",
    "GeneraPDF_Carro",
    "Procesar_Carro",
    "BuscarFolioVentaCFDI",
    "RegistrarEntrega",
    "RegistrarEntregaFirma",
    "RegistrarEntregaFirmaCoord",
    "Lista_AutorizaPrecioXTipo",
    "AutorizarPrecio",
    "ListaCliente_Consulta",
    "ListaCliente_Deuda",
    "Cliente_AbonoMultiple",
    "RevisionVentaBasicoJSon",
    "GeneraPDF_EstadoCuenta",
    "GeneraPDF_AntSaldos",
    "GeneraPDF_FacturaXFolioVenta",
    "GeneraPDF_Factura",
    "GeneraPDF_Recibo",
    "GeneraClass_Factura",
    "GeneraClass_Recibo",
    "ListaCliente_Facturas",
    "ListaCliente_Pagos",
    "TI_Folio",
    "TI_NuevaLista",
    "TI_NuevaConteo",
    "TI_EliminaConteo",
    "TI_ListaTomaInventario",
    "GetSucursales",
    "GM_ListaSucursales",
    "GM_EstatusEmpresa",
    "GM_EstatusEmpresaCompra",
    "GM_EjercicioXSem",
    "GM_EjercicioXMes",
    "GM_IngresoXDia2",
    "GM_IngresoXDiaXCategoria2",
    "GM_HistorialComprasXSuc",
    "GM_HistorialVentas",
    "GM_CompraXDia2",
    "GM_CompraXDiaXCategoria2",
    "GM_CompraEjercicioXSem",
    "GM_CompraEjercicioXMes",
};

// How long run() waits for one korvel-cli process. Past it the process is killed and the Answer
// keeps exitCode -1, so a normal row fails on its exit check and a fault row fails on its expected
// exit code of 1.
constexpr int kCliTimeoutMs = 30000;

// What one korvel-cli run gave.
struct Answer {
    // Stays -1 when the process timed out or did not exit normally, for example after a crash.
    // Only a normal exit copies the real code in.
    int exitCode = -1;
    // Empty when stdout was not a JSON object, because run() stores doc.object() even after a
    // failed parse.
    QJsonObject json;  // {"result": R, "out": {...}}
    // Also carries run()'s own messages: "did not finish" on timeout, or a JSON parse error when
    // the exit code was 0.
    QString errorText; // stderr
    // Trimmed stdout, kept as text. Fault rows require it to be empty, and the "out" check prints
    // its first 300 characters.
    QString outputText;

    // An undefined value when the answer has no "result", so the accessors below then yield empty
    // objects and arrays rather than failing.
    QJsonValue result() const { return json.value(QLatin1String("result")); }
    QJsonObject out() const { return json.value(QLatin1String("out")).toObject(); }
    // The result read as an object. It is empty when the result is a scalar such as a bool or a
    // number.
    QJsonObject record() const { return result().toObject(); }
    // The named array inside the result object, or an empty array when that key is missing.
    // Callers then fail on size or emptiness checks rather than on a crash.
    QJsonArray rows(const char* array) const { return record().value(QLatin1String(array)).toArray(); }
};

// A JSON scalar as text: whole numbers without decimals.
QString text(const QJsonValue& v)
{
    // Doubles with no fraction and a magnitude under 1e15 print as integers, so 2.0 becomes "2".
    // Others print with 17 significant digits, so 100.5 becomes "100.5". This lets ids read from
    // JSON numbers compare equal to ids picked from the store as text.
    if (v.isDouble()) {
        const double d = v.toDouble();
        return d == std::floor(d) && std::fabs(d) < 1e15 ? QString::number(qint64(d)) : QString::number(d, 'g', 17);
    }
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Strings come back as they are. Null, undefined, arrays and objects all give an empty string.
    return v.toString();
}

// Values found so far, by name.
class Context {
public:
    // Every overload stores text, and a later set of the same key overwrites the earlier value. A
    // JSON value goes through text(), so an id saved from one answer matches the same id found by
    // findRow() in another.
    void set(const QString& key, const QJsonValue& value) { m_values.insert(key, text(value)); }
    void set(const QString& key, const QString& value) { m_values.insert(key, value); }
    void set(const QString& key, const char* value) { m_values.insert(key, QString::fromUtf8(value)); }
    void set(const QString& key, int value) { m_values.insert(key, QString::number(value)); }
    void set(const QString& key, double value) { m_values.insert(key, QString::number(value, 'g', 17)); }
    // An unknown key reads as an empty string, and number() and whole() then give 0. Checks that
    // compare against such a value fail rather than being skipped.
    QString get(const QString& key) const { return m_values.value(key); }
    double number(const QString& key) const { return m_values.value(key).toDouble(); }
    int whole(const QString& key) const { return m_values.value(key).toInt(); }

    // "$name" replaced by its value; names not known yet go to `missing`.
    QString expand(const QString& in, QStringList* missing = nullptr) const
    {
        // A name is a letter followed by letters or digits, and the match is greedy. So "$hoyT"
        // and "$hoyMDY" are their own keys, not "$hoy" plus a suffix, and "$serie-99999999" stops
        // at the dash. A "$" that is not followed by a letter is copied unchanged.
        static const QRegularExpression name(QStringLiteral("\\$([A-Za-z][A-Za-z0-9]*)"));
        QString out;
        qsizetype last = 0;
        auto it = name.globalMatch(in);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            // Copies the literal text between the previous match and this one before appending the
            // value.
            out += in.mid(last, m.capturedStart() - last);
            const QString key = m.captured(1);
            // A name that is not known yet expands to an empty string either way. It is only
            // reported when the caller passes a list; the checks call expand() without one.
            if (!m_values.contains(key) && missing)
                missing->append(key);
            out += m_values.value(key);
            last = m.capturedEnd();
        }
        // Appends the tail after the last match. With no match at all this returns the input
        // unchanged.
        return out + in.mid(last);
    }

private:
    // One flat namespace shared by the demo-store picks, the date keys set in initTestCase and
    // every value a row's check saves.
    QHash<QString, QString> m_values;
};

using Check = std::function<void(const Answer&, Context&)>;

// A row is either a normal call, whose `check` inspects the answer, or a fault, whose `check` is
// empty and which operations() never hands to a check.
struct Row {
    QString name;
    QString operation;
    QStringList args;
    Check check;
    // Rows log in as demo/demo unless built with callAs() or given other credentials through
    // fault().
    QString user = QStringLiteral("demo");
    QString pass = QStringLiteral("demo");
    QString fault; // non-empty: the call must fail with this text on stderr
};

// The argument strings keep their "$name" placeholders. operations() expands them only when the
// row runs, so they can use values found by earlier rows.
Row call(const char* name, const char* op, QStringList args, Check check)
{
    Row r;
    r.name = QString::fromUtf8(name);
    r.operation = QString::fromLatin1(op);
    r.args = std::move(args);
    r.check = std::move(check);
    return r;
}

// Used for the rows that log in as the second company's user, with a wrong password, or as a user
// without the mobile module.
Row callAs(const char* user, const char* pass, const char* name, const char* op, QStringList args, Check check)
{
    Row r = call(name, op, std::move(args), std::move(check));
    r.user = QString::fromUtf8(user);
    r.pass = QString::fromUtf8(pass);
    return r;
}

// The check is left empty, because operations() returns right after the fault checks and never
// calls it. The error text may hold "$name" placeholders, which are expanded at run time.
Row fault(const char* name, const char* op, QStringList args, const char* error, const char* user = "demo",
          const char* pass = "demo")
{
    Row r = callAs(user, pass, name, op, std::move(args), {});
    r.fault = QString::fromUtf8(error);
    return r;
}

// UltimoError after a refusal: the server's explanation of it.
Row lastError(const char* name, const char* expected)
{
    // The expected text is expanded inside the check, when the row runs, so names such as $carro
    // pick up what earlier rows saved. The match is by containment, not equality.
    const QString want = QString::fromUtf8(expected);
    return call(name, "UltimoError", {}, [want](const Answer& a, Context& x) {
        const QString explained = x.expand(want);
        QVERIFY2(a.result().toString().contains(explained),
                 qPrintable(QStringLiteral("'%1' does not say '%2'").arg(a.result().toString(), explained)));
    });
}

// Upper case without accents, as the server compares searched texts.
QString fold(const QString& s)
{
    // Decomposition splits an accented letter into its base letter and a combining mark. Dropping
    // the non-spacing marks keeps the base, so "ó" becomes "o". The result is then upper-cased.
    QString out;
    for (const QChar c : s.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            out.append(c);
    return out.toUpper();
}

QString money(double amount)
{
    // Rounds to whole cents and drops the sign. Example: 12345.6 gives 1234560 cents.
    const qint64 cents = qint64(std::llround(std::fabs(amount) * 100.0));
    QString whole = QString::number(cents / 100);
    // Inserts thousands separators from the right. For "1234567" a comma goes before index 4, then
    // before index 1, giving "1,234,567". A whole part of three digits or fewer gets none.
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    // The cents are zero-padded to two digits, so 12345.6 ends up as "$12,345.60".
    return QStringLiteral("$%1.%2").arg(whole).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

bool near(double a, double b, double tolerance = 0.005)
{
    // The default of half a cent lets server amounts that were rounded to cents match values the
    // test computes in doubles.
    return std::fabs(a - b) < tolerance;
}

// The failure message shows the actual expression's source text and both values to four decimals.
// The do/while makes the macro a single statement. As with any QVERIFY, a failure returns from the
// enclosing function, so the rest of that check does not run.
#define COMPARE_MONEY(actual, expected)                                                                                \
    do {                                                                                                               \
        const double a_ = (actual);                                                                                    \
        const double e_ = (expected);                                                                                  \
        QVERIFY2(near(a_, e_),                                                                                         \
                 qPrintable(QStringLiteral("%1 is %2, expected %3")                                                    \
                                .arg(QLatin1String(#actual))                                                           \
                                .arg(a_, 0, 'f', 4)                                                                    \
                                .arg(e_, 0, 'f', 4)));                                                                 \
    } while (false)

QJsonObject findRow(const QJsonArray& rows, const char* key, const QString& value)
{
    // Compares through text(), so a numeric field equal to 12 matches the saved string "12". The
    // first matching row wins.
    for (const QJsonValue& r : rows)
        if (text(r.toObject().value(QLatin1String(key))) == value)
            return r.toObject();
    // An empty object means not found. Callers test it with isEmpty() before reading any fields.
    return {};
}

double sumOf(const QJsonArray& rows, const char* key)
{
    double total = 0;
    // A missing or non-numeric field adds 0 instead of failing.
    for (const QJsonValue& r : rows)
        total += r.toObject().value(QLatin1String(key)).toDouble();
    return total;
}

double sumPrefixed(const QJsonObject& o, const QString& prefix)
{
    double total = 0;
    // Only numeric members whose key starts with the prefix and is longer than it are summed. With
    // the prefix "Cobranza", the member "Cobranza" itself is left out, so it can be compared with
    // the sum of the rest.
    for (auto it = o.begin(); it != o.end(); ++it)
        if (it.key().startsWith(prefix) && it.key() != prefix && it.value().isDouble())
            total += it.value().toDouble();
    return total;
}

QByteArray bytesOf(const QJsonValue& v)
{
    // A non-string value gives an empty array, which then fails the PDF or image prefix checks.
    return QByteArray::fromBase64(v.toString().toLatin1());
}

// A document the server made: a whole PDF that names `who` (in the PDF's
// Latin-1 text) when given.
void checkPdf(const QJsonValue& v, const QString& who = QString())
{
    const QByteArray pdf = bytesOf(v);
    // On failure the message shows the first 20 decoded bytes, which helps when the server sent an
    // error text instead of a document.
    QVERIFY2(pdf.startsWith("%PDF-"), pdf.left(20).constData());
    // Trimmed so that a trailing newline after the end marker is still accepted.
    QVERIFY(pdf.trimmed().endsWith("%%EOF"));
    if (!who.isEmpty())
        QVERIFY2(pdf.contains(who.toLatin1()), qPrintable(who));
}

// Dates of a history list, newest first.
void checkNewestFirst(const QJsonArray& rows)
{
    // Dates are compared as strings, which orders them correctly only while Fecha sorts lexically,
    // as ISO dates do. Equal dates are allowed, and an empty or one-row list passes.
    for (qsizetype i = 1; i < rows.size(); ++i)
        QVERIFY2(rows[i - 1].toObject().value(QLatin1String("Fecha")).toString()
                     >= rows[i].toObject().value(QLatin1String("Fecha")).toString(),
                 "history not newest first");
}

// A counted order: three pieces of $producto, one box of $producto2.
QString orderLines(const QString& firstQuantity)
{
    // The "$..." names stay in the JSON text and are expanded when the row runs. The second line
    // orders one box of $producto2, priced at $precioCaja2 (the piece price times units per box)
    // in the box measure, with VUnidades set to the box's units.
    return QStringLiteral("[{\"NuProducto\":\"$producto\",\"Cantidad\":%1,\"Precio\":$precio,\"TasaIVA\":$iva,"
                          "\"VNuMedida\":$medida,\"VUnidades\":1},"
                          "{\"NuProducto\":\"$producto2\",\"Cantidad\":1,\"Precio\":$precioCaja2,\"TasaIVA\":$iva2,"
                          "\"VNuMedida\":$medidaCaja2,\"VUnidades\":$uxc2,\"UsarMultiUnidad\":true}]")
        .arg(firstQuantity);
}

QString order(const QString& header, int count, const QString& lines)
{
    // The header is placed before NuCliente, so a change can add "\"NuPedido\":$carro,". The
    // caller's count must equal the number of lines, and checkOrderTotals() compares Count with
    // the lines the server returns.
    return QStringLiteral("Pedido={%1\"NuCliente\":$clienteCredito,\"NuMoneda\":1,\"NuPaso\":0,\"Fecha\":\"$hoy\","
                          "\"Fecha_Entrega\":\"$hoy\",\"MetodoPago\":\"PUE\",\"FormaPago\":\"03\",\"UsoCFDI\":\"G01\","
                          "\"Notas\":\"Entregar por la mañana\",\"Count\":%2,\"ArrayDetalle\":%3}")
        .arg(header)
        .arg(count)
        .arg(lines);
}

// An order line as the server worked it out: amounts from quantity, price and
// the VAT rate (the products picked have neither IEPS nor a second tax).
void checkLine(const QJsonObject& d, const QString& producto, double cantidad, double precio, double iva)
{
    // Example: cantidad 3 at precio 10 with iva 16 must give SubTotal 30, IVA 4.8 and Total 34.8,
    // each within half a cent.
    QCOMPARE(d.value("NuProducto").toString(), producto);
    QCOMPARE(d.value("Cantidad").toDouble(), cantidad);
    COMPARE_MONEY(d.value("SubTotal").toDouble(), cantidad * precio);
    COMPARE_MONEY(d.value("IVA").toDouble(), cantidad * precio * iva / 100);
    COMPARE_MONEY(d.value("Total").toDouble(), cantidad * precio * (1 + iva / 100));
}

// The header adds up its lines.
void checkOrderTotals(const QJsonObject& p)
{
    // Count must equal the number of detail lines, and each header amount must equal the sum of
    // that column over the lines.
    const QJsonArray lines = p.value("ArrayDetalle").toArray();
    QCOMPARE(p.value("Count").toInt(), int(lines.size()));
    COMPARE_MONEY(p.value("SubTotal").toDouble(), sumOf(lines, "SubTotal"));
    COMPARE_MONEY(p.value("IVA").toDouble(), sumOf(lines, "IVA"));
    COMPARE_MONEY(p.value("Total").toDouble(), sumOf(lines, "Total"));
    // Total must also equal SubTotal plus IVA plus IEPS plus TASA2. Missing fields count as 0.
    COMPARE_MONEY(p.value("Total").toDouble(),
                  p.value("SubTotal").toDouble() + p.value("IVA").toDouble() + p.value("IEPS").toDouble()
                      + p.value("TASA2").toDouble());
}

// A weekly or monthly list: each category row is the sum of its periods,
// cash plus credit; the list total is kept as `key`.
Check periodRows(const char* array, int periods, const char* key, const char* sameAs = nullptr)
{
    // Captures the pointers by value. Every caller passes string literals, so they stay valid for
    // the whole run.
    return [=](const Answer& a, Context& x) {
        const QJsonArray rows = a.rows(array);
        QVERIFY(!rows.isEmpty());
        QCOMPARE(a.record().value("Count").toInt(), int(rows.size()));
        for (const QJsonValue& v : rows) {
            const QJsonObject r = v.toObject();
            double sem = 0, cash = 0, credit = 0;
            // Reads fields Sem1..SemN, SemN1.. and SemR1.. up to `periods`. The callers pass 12
            // for months and 53 for weeks; a missing field adds 0.
            for (int p = 1; p <= periods; ++p) {
                sem += r.value(QStringLiteral("Sem%1").arg(p)).toDouble();
                cash += r.value(QStringLiteral("SemN%1").arg(p)).toDouble();
                credit += r.value(QStringLiteral("SemR%1").arg(p)).toDouble();
            }
            COMPARE_MONEY(r.value("Total").toDouble(), sem);
            COMPARE_MONEY(r.value("Total").toDouble(), cash + credit);
            // Each row must belong to database 0, as the rows ask for with DB=0.
            QCOMPARE(r.value("DB").toInt(), 0);
        }
        // The total is saved before the comparison, so a mismatch against `sameAs` still leaves
        // this total in the context.
        x.set(QLatin1String(key), sumOf(rows, "Total"));
        // The monthly row must have run first. Otherwise x.number() reads 0 and the week total
        // fails the 0.05 tolerance unless it is also near zero.
        if (sameAs)
            QVERIFY2(near(sumOf(rows, "Total"), x.number(QLatin1String(sameAs)), 0.05),
                     "the weeks and the months of the year do not add up to the same");
    };
}

// The day by branch: each row is cash plus credit; branch 0's total is kept.
Check dayByBranch(const char* key)
{
    // Every row, of any branch, must split into cash plus credit and be dated on $dia. Only rows
    // with DB 0 add to the saved totals.
    return [=](const Answer& a, Context& x) {
        const QJsonArray rows = a.rows("ArrayInfo1");
        QVERIFY(!rows.isEmpty());
        double branch = 0, cash = 0;
        for (const QJsonValue& v : rows) {
            const QJsonObject r = v.toObject();
            COMPARE_MONEY(r.value("Total").toDouble(), r.value("Contado").toDouble() + r.value("Credito").toDouble());
            QVERIFY(r.value("Fecha").toString().startsWith(x.get("dia")));
            if (r.value("DB").toInt() == 0) {
                branch += r.value("Total").toDouble();
                cash += r.value("Contado").toDouble();
            }
        }
        // A zero total for branch 0 means the picked day gave nothing to compare, so the row fails
        // here.
        QVERIFY2(branch > 0, "no movements of the first branch that day");
        // Saves `key` and `key` + "Contado". dayByCategory() and the status-of-the-day rows read
        // them, so those rows must come later in the table.
        x.set(QLatin1String(key), branch);
        x.set(QLatin1String(key) + QStringLiteral("Contado"), cash);
    };
}

// The day by category adds up to the day of the branch.
Check dayByCategory(const char* key)
{
    // Each category must have a name. The category totals must add up to the saved branch-0 total
    // within two cents, to allow rounding per category.
    return [=](const Answer& a, Context& x) {
        const QJsonArray rows = a.rows("ArrayInfo2");
        QVERIFY(!rows.isEmpty());
        for (const QJsonValue& v : rows)
            QVERIFY(!v.toObject().value("Categoria").toString().isEmpty());
        QVERIFY2(near(sumOf(rows, "Total"), x.number(QLatin1String(key)), 0.02),
                 qPrintable(QStringLiteral("categories %1, branch %2")
                                .arg(sumOf(rows, "Total"), 0, 'f', 2)
                                .arg(x.number(QLatin1String(key)), 0, 'f', 2)));
    };
}

// These bytes are sent base64-encoded as the Firma argument of the two signature rows that must
// succeed.
const QByteArray kFirma = QByteArray::fromHex("ffd8ffe000104a46494600010100000100010000ffd9");

std::vector<Row> table()
{
    // Rows run in the order they are pushed. Many rows read keys that earlier rows' checks saved,
    // so moving a row can leave a "$name" unknown when it runs.
    std::vector<Row> t;
    // --- the login ------------------------------------------------------
    t.push_back(
        call("service build", "VersionWS", {}, [](const Answer& a, Context&) { QCOMPARE(a.result().toInt(), 20192); }));
    t.push_back(call("several companies", "EsMultiEmpresa", {},
                     [](const Answer& a, Context&) { QCOMPARE(a.result(), QJsonValue(true)); }));
    // Exactly two companies, named as empresas 0 and 1 in the demo store.
    t.push_back(call("company list", "GetSucursales", {}, [](const Answer& a, Context& x) {
        const QJsonArray rows = a.rows("ArrayDBS");
        QCOMPARE(a.record().value("Count").toInt(), 2);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].toObject().value("Nombre").toString(), x.get("empresa0"));
        QCOMPARE(rows[1].toObject().value("Nombre").toString(), x.get("empresa1"));
    }));
    // The demo user's warehouse must match the one joined from the store. The saved nuUser is used
    // later by the payment row.
    t.push_back(call("login", "AccesoUserXModuloXAlmacenPreciosNivel", {"Field=OP_KORVELMOVIL"},
                     [](const Answer& a, Context& x) {
                         QCOMPARE(a.result(), QJsonValue(true));
                         const QJsonObject o = a.out();
                         QCOMPARE(o.value("Modulos").toString(), QStringLiteral("TTTTTTTTTTTT"));
                         QCOMPARE(o.value("Almacen").toString(), x.get("almacenDemo"));
                         QCOMPARE(o.value("NuAlmacen").toInt(), x.whole("nuAlmacenDemo"));
                         QCOMPARE(o.value("Precio1").toString() + o.value("Precio2").toString()
                                      + o.value("Precio3").toString() + o.value("Precio4").toString(),
                                  QStringLiteral("ABCD"));
                         QCOMPARE(o.value("NivelPrecios").toString().size(), 20);
                         QVERIFY(o.value("NuUser").toInt() > 0);
                         x.set("nuUser", o.value("NuUser"));
                     }));
    // This user logs into the second company, so the warehouse must match the one picked for the
    // demo login with NuEmpresa 1.
    t.push_back(callAs("1@demo", "demo", "login to the second company", "AccesoUserXModuloXAlmacenPreciosNivel",
                       {"Field=OP_KORVELMOVIL"}, [](const Answer& a, Context& x) {
                           QCOMPARE(a.result(), QJsonValue(true));
                           QCOMPARE(a.out().value("Almacen").toString(), x.get("almacenDemo1"));
                       }));
    // A refused login still answers with "out", but with the user number 0 and no modules.
    t.push_back(callAs("demo", "no-es", "login with a wrong password", "AccesoUserXModuloXAlmacenPreciosNivel",
                       {"Field=OP_KORVELMOVIL"}, [](const Answer& a, Context&) {
                           QCOMPARE(a.result(), QJsonValue(false));
                           QCOMPARE(a.out().value("Msg").toString(),
                                    QStringLiteral("Usuario o contraseña incorrectos"));
                           QCOMPARE(a.out().value("NuUser").toInt(), 0);
                           QCOMPARE(a.out().value("Modulos").toString(), QString());
                       }));
    // Placed right after the refused login, so the explanation UltimoError returns is the one for
    // that refusal.
    t.push_back(lastError("explanation of the wrong password", "Usuario o contraseña incorrectos"));
    // Valid credentials of a user without the mobile module. The refusal must name the module in
    // its message.
    t.push_back(
        callAs("caja", "caja123", "login of a user without the mobile client", "AccesoUserXModuloXAlmacenPreciosNivel",
               {"Field=OP_KORVELMOVIL"}, [](const Answer& a, Context&) {
                   QCOMPARE(a.result(), QJsonValue(false));
                   QVERIFY(a.out().value("Msg").toString().contains(QStringLiteral("no tiene acceso a Korvel Móvil")));
               }));
    // The photo and delivery URLs are built from the sandbox's host and port, stored as $host in
    // initTestCase.
    t.push_back(call("company record", "GetEmpresa", {"ID=0"}, [](const Answer& a, Context& x) {
        const QJsonObject e = a.record();
        QCOMPARE(e.value("Nombre").toString(), x.get("empresa0"));
        QCOMPARE(e.value("URL_PHOTO").toString(), x.expand("http://$host/fotos/"));
        QCOMPARE(e.value("URL_Post").toString(), x.expand("http://$host/entregas/registro"));
        QVERIFY(e.value("TC_VentaCredito").toDouble() > 1);
    }));
    t.push_back(call("second company record", "GetEmpresa", {"ID=1"}, [](const Answer& a, Context& x) {
        QCOMPARE(a.record().value("Nombre").toString(), x.get("empresa1"));
    }));
    // An unknown company id must end the CLI with exit code 1 and the message on stderr, not with
    // a false result.
    t.push_back(fault("company that does not exist", "GetEmpresa", {"ID=7"}, "No existe la empresa 7"));

    // --- products -------------------------------------------------------
    t.push_back(call("products by description", "ListaProducto_Consulta", {"Filtro=@$palabra1 $palabra2"},
                     [](const Answer& a, Context& x) {
                         const QJsonArray rows = a.rows("ArrayProducto");
                         QCOMPARE(a.record().value("Count").toInt(), int(rows.size()));
                         QVERIFY(!findRow(rows, "ID", x.get("producto")).isEmpty());
                         for (const QJsonValue& v : rows) {
                             // Folded because, as fold() notes, the server compares searched texts
                             // in upper case without accents.
                             const QString d = fold(v.toObject().value("Descripcion").toString());
                             QVERIFY2(d.contains(x.get("palabra1")) && d.contains(x.get("palabra2")), qPrintable(d));
                         }
                     }));
    // Matches if any of the five model fields holds the model, so the fields are joined before the
    // folded search.
    t.push_back(
        call("products by model", "ListaProducto_Consulta", {"Filtro=#$modelo"}, [](const Answer& a, Context& x) {
            const QJsonArray rows = a.rows("ArrayProducto");
            QVERIFY(!findRow(rows, "ID", x.get("producto")).isEmpty());
            for (const QJsonValue& v : rows) {
                const QJsonObject p = v.toObject();
                const QString models = fold(QStringList{p.value("Modelo").toString(), p.value("Modelo2").toString(),
                                                        p.value("Modelo3").toString(), p.value("Modelo4").toString(),
                                                        p.value("Modelo5").toString()}
                                                .join(u'|'));
                QVERIFY2(models.contains(fold(x.get("modelo"))), qPrintable(models));
            }
        }));
    // The key must find exactly the picked product. Its stock is saved so the next stock row can
    // compare against it.
    t.push_back(
        call("product by key", "ListaProducto_ConsultaXClave", {"Filtro=$producto"}, [](const Answer& a, Context& x) {
            const QJsonArray rows = a.rows("ArrayProducto");
            QCOMPARE(rows.size(), 1);
            const QJsonObject p = rows[0].toObject();
            QCOMPARE(p.value("ID").toString(), x.get("producto"));
            QCOMPARE(p.value("Precio01").toDouble(), x.number("precio"));
            QCOMPARE(p.value("Unidad2").toString(), x.get("unidadCaja"));
            x.set("existencia", p.value("Existencia"));
        }));
    // The box barcode was picked so that no other product uses it as id or barcode, so exactly one
    // row must come back.
    t.push_back(call("product by the barcode of its box", "ListaProducto_ConsultaXClave", {"Filtro=$barcodeCaja"},
                     [](const Answer& a, Context& x) {
                         const QJsonArray rows = a.rows("ArrayProducto");
                         QCOMPARE(rows.size(), 1);
                         QCOMPARE(rows[0].toObject().value("ID").toString(), x.get("producto"));
                         QCOMPARE(rows[0].toObject().value("Barcode2").toString(), x.get("barcodeCaja"));
                     }));
    // A wrong password on a data call is a fault (exit 1 with stderr), unlike the login call,
    // which answers false.
    t.push_back(fault("products with a wrong password", "ListaProducto_Consulta", {"Filtro=@$palabra1"},
                      "Usuario o contraseña incorrectos", "demo", "no-es"));
    // Saldo must equal Expediente minus POS minus Pedidos, and the result must equal Saldo.
    // Expediente and Pedidos are saved as the baseline for the order and sale rows below.
    t.push_back(call("stock of the product", "Producto_Existencia",
                     {"ID=$producto", "NuAlmacen=$nuAlmacenDemo", "IncPOS=true", "IncPedCap=true", "IncPedPro=true"},
                     [](const Answer& a, Context& x) {
                         const QJsonObject o = a.out();
                         COMPARE_MONEY(o.value("Expediente").toDouble(), x.number("existencia"));
                         COMPARE_MONEY(o.value("Saldo").toDouble(),
                                       o.value("Expediente").toDouble() - o.value("POS").toDouble()
                                           - o.value("Pedidos").toDouble());
                         COMPARE_MONEY(a.result().toDouble(), o.value("Saldo").toDouble());
                         x.set("expediente", o.value("Expediente"));
                         x.set("pedidos", o.value("Pedidos"));
                     }));
    // The photo is base64 in the result and is checked by its first three bytes. The technical
    // sheet must start as an RTF document.
    t.push_back(call("product photo and technical sheet", "ObtenerFotoProducto", {"N123=$fotoProducto"},
                     [](const Answer& a, Context&) {
                         QVERIFY(bytesOf(a.result()).startsWith("\xFF\xD8\xFF"));
                         QVERIFY(a.out().value("Ficha").toString().startsWith(QLatin1String("{\\rtf")));
                     }));

    // --- clients --------------------------------------------------------
    t.push_back(call(
        "clients by name", "ListaCliente_Consulta", {"Field=1", "Value=%$apellido%"}, [](const Answer& a, Context& x) {
            const QJsonArray rows = a.rows("ArrayCliente");
            QVERIFY(!findRow(rows, "NuClienteKorvel", x.get("clienteCredito")).isEmpty());
            for (const QJsonValue& v : rows) {
                const QJsonObject c = v.toObject();
                const QString names = fold(c.value("Nombre").toString() + u'|' + c.value("Comercial").toString());
                QVERIFY2(names.contains(x.get("apellido")), qPrintable(names));
            }
        }));
    // Field=5 looks up by client number. Saldo 0 and NuTipoPago 2 follow from how
    // pickFromDemoStore chose this client: credit, owing nothing.
    t.push_back(call("client by number", "ListaCliente_Consulta", {"Field=5", "Value=$clienteCredito"},
                     [](const Answer& a, Context& x) {
                         const QJsonArray rows = a.rows("ArrayCliente");
                         QCOMPARE(rows.size(), 1);
                         const QJsonObject c = rows[0].toObject();
                         QCOMPARE(c.value("NuClienteKorvel").toInt(), x.whole("clienteCredito"));
                         QCOMPARE(c.value("Nombre").toString(), x.get("nombreCliente"));
                         QCOMPARE(c.value("Saldo").toDouble(), 0.0);
                         QCOMPARE(c.value("Limite").toDouble(), x.number("limite"));
                         QCOMPARE(c.value("NuTipoPago").toInt(), 2);
                     }));
    // With no debt both amounts equal the limit. Example: a limit of 15000 must read "Crédito
    // disponible: $15,000.00 de $15,000.00".
    t.push_back(call("credit of a client who owes nothing", "SelePuedeDarCredito",
                     {"NuCliente=$clienteCredito", "NuMoneda=1"}, [](const Answer& a, Context& x) {
                         QCOMPARE(a.result(), QJsonValue(true));
                         const QString limit = money(x.number("limite"));
                         QCOMPARE(a.out().value("Ms").toString(),
                                  QStringLiteral("Crédito disponible: %1 de %1").arg(limit));
                     }));
    // The cash client was picked with NuTipoPago 1, so credit must be refused with a message.
    t.push_back(call("credit of a cash client", "SelePuedeDarCredito", {"NuCliente=$clienteContado", "NuMoneda=1"},
                     [](const Answer& a, Context&) {
                         QCOMPARE(a.result(), QJsonValue(false));
                         QVERIFY(
                             a.out().value("Ms").toString().contains(QLatin1String("solo puede comprar de contado")));
                     }));

    // --- an order, from capture to invoice ---------------------------------
    t.push_back(
        call("save an order", "Guardar_Carro", {order(QString(), 2, orderLines("3"))}, [](const Answer& a, Context& x) {
            QCOMPARE(a.result().toInt(), 2);
            QVERIFY(a.out().value("NuCarro").toInt() > 0);
            x.set("carro", a.out().value("NuCarro"));
        }));
    // The order in capture adds its three pieces to Pedidos. POS is taken from this same answer,
    // since only Pedidos is expected to move.
    t.push_back(call("stock counts the order in capture", "Producto_Existencia",
                     {"ID=$producto", "NuAlmacen=$nuAlmacenDemo", "IncPOS=true", "IncPedCap=true", "IncPedPro=true"},
                     [](const Answer& a, Context& x) {
                         COMPARE_MONEY(a.out().value("Pedidos").toDouble(), x.number("pedidos") + 3);
                         COMPARE_MONEY(a.result().toDouble(),
                                       x.number("expediente") - a.out().value("POS").toDouble() - x.number("pedidos")
                                           - 3);
                     }));
    // Lines come back in the order they were sent. The second line must be in the box unit of
    // $producto2.
    t.push_back(
        call("the saved order with its lines", "Lista_CarroXID", {"NuCarro=$carro"}, [](const Answer& a, Context& x) {
            const QJsonArray orders = a.rows("ArrayPedido");
            QCOMPARE(orders.size(), 1);
            const QJsonObject p = orders[0].toObject();
            QCOMPARE(p.value("NuPedido").toInt(), x.whole("carro"));
            QCOMPARE(p.value("NuPaso").toInt(), 0);
            QCOMPARE(p.value("Cliente").toObject().value("NuClienteKorvel").toInt(), x.whole("clienteCredito"));
            QCOMPARE(p.value("Notas").toString(), QStringLiteral("Entregar por la mañana"));
            const QJsonArray lines = p.value("ArrayDetalle").toArray();
            QCOMPARE(lines.size(), 2);
            checkLine(lines[0].toObject(), x.get("producto"), 3, x.number("precio"), x.number("iva"));
            checkLine(lines[1].toObject(), x.get("producto2"), 1, x.number("precioCaja2"), x.number("iva2"));
            QCOMPARE(lines[1].toObject().value("Unidad").toString(), x.get("unidadCaja2"));
            checkOrderTotals(p);
        }));
    // Both bounds are today at midnight. Every returned order must be in step 0 and dated today,
    // and the new cart must be among them.
    t.push_back(call("today's orders", "Lista_CarroSinDetalle", {"F1=$hoyT", "F2=$hoyT", "NuPaso=0"},
                     [](const Answer& a, Context& x) {
                         const QJsonArray orders = a.rows("ArrayPedido");
                         QVERIFY(!findRow(orders, "NuPedido", x.get("carro")).isEmpty());
                         for (const QJsonValue& v : orders) {
                             QCOMPARE(v.toObject().value("NuPaso").toInt(), 0);
                             QCOMPARE(v.toObject().value("Fecha").toString(), x.get("hoy"));
                         }
                     }));
    // Resends the whole order with the header naming the cart, now with five pieces on the first
    // line. The result must be 5.
    t.push_back(call("change the order", "Modificar_Carro", {order("\"NuPedido\":$carro,", 2, orderLines("5"))},
                     [](const Answer& a, Context&) { QCOMPARE(a.result().toInt(), 5); }));
    // An empty order list gives an empty object here, and the size check on its lines then fails.
    // The total saved here is the amount every invoice and debt row below compares against.
    t.push_back(call("the changed order", "Lista_CarroXID", {"NuCarro=$carro"}, [](const Answer& a, Context& x) {
        const QJsonObject p = a.rows("ArrayPedido")[0].toObject();
        const QJsonArray lines = p.value("ArrayDetalle").toArray();
        QCOMPARE(lines.size(), 2);
        checkLine(lines[0].toObject(), x.get("producto"), 5, x.number("precio"), x.number("iva"));
        checkOrderTotals(p);
        x.set("total", p.value("Total"));
    }));
    // The order PDF must name the client.
    t.push_back(call("order PDF", "GeneraPDF_Carro", {"NuPedido=$carro"},
                     [](const Answer& a, Context& x) { checkPdf(a.result(), x.get("nombreCliente")); }));
    // Proceso=2 on an order still in capture must be refused: result 1 and no sales folio. The
    // next row reads the explanation.
    t.push_back(call("invoice before the order is in process", "Procesar_Carro", {"NuPedido=$carro", "Proceso=2"},
                     [](const Answer& a, Context&) {
                         QCOMPARE(a.result().toInt(), 1);
                         QCOMPARE(a.out().value("FolioVenta").toInt(), 0);
                     }));
    t.push_back(lastError("explanation of the refused invoice", "El pedido $carro está en captura"));
    // Step 1 must come before invoicing. The following Proceso=2 row succeeds only after this one.
    t.push_back(call("send the order to process", "Procesar_Carro", {"NuPedido=$carro", "Proceso=1"},
                     [](const Answer& a, Context&) { QCOMPARE(a.result().toInt(), 2); }));
    // The sales folio is saved as $folioVenta for the delivery, collection and history rows.
    t.push_back(
        call("invoice the order", "Procesar_Carro", {"NuPedido=$carro", "Proceso=2"}, [](const Answer& a, Context& x) {
            QCOMPARE(a.result().toInt(), 2);
            QVERIFY(a.out().value("FolioVenta").toInt() > 0);
            x.set("folioVenta", a.out().value("FolioVenta"));
        }));
    t.push_back(call("the invoiced order", "Lista_CarroXID", {"NuCarro=$carro"}, [](const Answer& a, Context& x) {
        const QJsonObject p = a.rows("ArrayPedido")[0].toObject();
        QCOMPARE(p.value("NuPaso").toInt(), 2);
        QCOMPARE(p.value("FolioVenta").toInt(), x.whole("folioVenta"));
    }));
    // After the sale the stock record drops by the five invoiced pieces, and Pedidos is back at
    // its baseline because the order no longer counts as pending.
    t.push_back(call("stock after the sale", "Producto_Existencia",
                     {"ID=$producto", "NuAlmacen=$nuAlmacenDemo", "IncPOS=true", "IncPedCap=true", "IncPedPro=true"},
                     [](const Answer& a, Context& x) {
                         COMPARE_MONEY(a.out().value("Expediente").toDouble(), x.number("expediente") - 5);
                         COMPARE_MONEY(a.out().value("Pedidos").toDouble(), x.number("pedidos"));
                     }));
    // The invoice PDF looked up by sales folio must name the client.
    t.push_back(call("invoice PDF of the sale", "GeneraPDF_FacturaXFolioVenta", {"FolioVenta=$folioVenta"},
                     [](const Answer& a, Context& x) { checkPdf(a.result(), x.get("nombreCliente")); }));

    // --- delivery and review of the sale -----------------------------------
    t.push_back(call("the sale by its folio", "BuscarFolioVentaCFDI", {"FolioOpera=$folioVenta"},
                     [](const Answer& a, Context& x) {
                         QCOMPARE(a.result().toInt(), 2);
                         QCOMPARE(a.out().value("FolioVenta").toInt(), x.whole("folioVenta"));
                         QCOMPARE(a.out().value("Estatus").toInt(), 1);
                         const QJsonObject c = a.out().value("CFDI").toObject();
                         QCOMPARE(c.value("UUID").toString().size(), 36);
                         QCOMPARE(c.value("TipoDeComprobante").toString(), QStringLiteral("I"));
                         QCOMPARE(c.value("RECEPTOR").toString(), x.get("nombreCliente"));
                         COMPARE_MONEY(c.value("Total").toDouble(), x.number("total"));
                         QCOMPARE(c.value("NuCarro").toInt(), x.whole("carro"));
                         const QJsonArray concepts = c.value("ArrayConcepto").toArray();
                         QCOMPARE(concepts.size(), 2);
                         QCOMPARE(concepts[0].toObject().value("NoIdentificacion").toString(), x.get("producto"));
                         QCOMPARE(concepts[0].toObject().value("CantidadEnt").toDouble(), 0.0);
                         x.set("uuid", c.value("UUID"));
                         x.set("serie", c.value("Serie"));
                         x.set("folio", c.value("Folio"));
                         x.set("qr", c.value("QRCode"));
                     }));
    // The QR text saved above must lead back to the same sale.
    t.push_back(call("the sale by the QR of its invoice", "BuscarFolioVentaCFDI", {"FolioOpera=$qr"},
                     [](const Answer& a, Context& x) {
                         QCOMPARE(a.result().toInt(), 2);
                         QCOMPARE(a.out().value("FolioVenta").toInt(), x.whole("folioVenta"));
                     }));
    // A text that is no folio gives result 1 and folio 0, not a fault.
    t.push_back(
        call("a folio that is not one", "BuscarFolioVentaCFDI", {"FolioOpera=PED-12X"}, [](const Answer& a, Context&) {
            QCOMPARE(a.result().toInt(), 1);
            QCOMPARE(a.out().value("FolioVenta").toInt(), 0);
        }));
    // The result is lines split by "|" and fields split by ",". Field 0 is the product, field 5
    // the quantity (5 after the change) and field 6 the price with two decimals.
    t.push_back(
        call("review of the sale", "RevisionVentaBasicoJSon", {"Folio=$folioVenta"}, [](const Answer& a, Context& x) {
            QCOMPARE(a.out().value("Msg").toString(), QString());
            const QStringList lines = a.result().toString().split(u'|', Qt::SkipEmptyParts);
            QCOMPARE(lines.size(), 2);
            const QStringList first = lines[0].split(u',');
            QCOMPARE(first.value(0), x.get("producto"));
            QCOMPARE(first.value(5), QStringLiteral("5"));
            QCOMPARE(first.value(6), QString::number(x.number("precio"), 'f', 2));
            QCOMPARE(lines[1].split(u',').value(0), x.get("producto2"));
        }));
    // Estatus 5 twice reschedules, once without and once with a signature. Both must succeed
    // before the final delivery with Estatus 3.
    t.push_back(call("delivery rescheduled", "RegistrarEntrega",
                     {"FolioVenta=$folioVenta", "Estatus=5", "Notas=Cliente ausente"},
                     [](const Answer& a, Context&) { QCOMPARE(a.result().toInt(), 2); }));
    t.push_back(call("delivery rescheduled with a signature", "RegistrarEntregaFirma",
                     {"FolioVenta=$folioVenta", "Estatus=5", "Notas=Negocio cerrado",
                      "Firma=" + QString::fromLatin1(kFirma.toBase64())},
                     [](const Answer& a, Context&) { QCOMPARE(a.result().toInt(), 2); }));
    // The delivery with status 3, signature and coordinates. After it the sale must report Estatus
    // 3.
    t.push_back(call("delivered with signature and position", "RegistrarEntregaFirmaCoord",
                     {"FolioVenta=$folioVenta", "Estatus=3", "Notas=", "Latitud=21.1221", "Longitud=-101.6824",
                      "Firma=" + QString::fromLatin1(kFirma.toBase64())},
                     [](const Answer& a, Context&) { QCOMPARE(a.result().toInt(), 2); }));
    t.push_back(
        call("the delivered sale", "BuscarFolioVentaCFDI", {"FolioOpera=$folioVenta"}, [](const Answer& a, Context&) {
            QCOMPARE(a.out().value("Estatus").toInt(), 3);
            const QJsonObject line = a.out().value("CFDI").toObject().value("ArrayConcepto").toArray()[0].toObject();
            // Once delivered, the first concept's delivered quantity must equal its ordered
            // quantity.
            QCOMPARE(line.value("CantidadEnt").toDouble(), line.value("Cantidad").toDouble());
        }));
    // A second status-3 delivery is refused with result 1. The next row checks that the
    // explanation names the sale and its status.
    t.push_back(call("delivered twice", "RegistrarEntrega", {"FolioVenta=$folioVenta", "Estatus=3", "Notas="},
                     [](const Answer& a, Context&) { QCOMPARE(a.result().toInt(), 1); }));
    t.push_back(lastError("explanation of the second delivery",
                          "La venta $folioVenta ya tiene registrada su entrega (Entregado)"));
    // Signature bytes that start with a GIF header must be rejected as a fault.
    t.push_back(fault("delivery with a bad signature", "RegistrarEntregaFirma",
                      {"FolioVenta=$folioVenta", "Estatus=3",
                       "Notas=", "Firma=" + QString::fromLatin1(QByteArray("GIF89a").toBase64())},
                      "La firma no es una imagen JPEG"));

    // --- collections ----------------------------------------------------
    t.push_back(call("open documents of the client", "ListaCliente_Deuda", {"NuMoneda=1", "NuCliente=$clienteCredito"},
                     [](const Answer& a, Context& x) {
                         const QJsonArray docs = a.rows("ArrayCobranza");
                         QCOMPARE(docs.size(), 1);
                         const QJsonObject d = docs[0].toObject();
                         QCOMPARE(d.value("SerieFactura").toString(), x.get("serie"));
                         QCOMPARE(text(d.value("FolioFactura")), x.get("folio"));
                         QCOMPARE(d.value("UUID").toString(), x.get("uuid"));
                         COMPARE_MONEY(d.value("ImporteDeuda").toDouble(), x.number("total"));
                         x.set("mov", d.value("NuCliente_Mov"));
                         x.set("deuda", d.value("ImporteDeuda"));
                     }));
    // The movement list is $mov followed by zero placeholders and a trailing comma. The payment of
    // 100.50 returns a receipt folio saved as $abono.
    t.push_back(call("a payment on the invoice", "Cliente_AbonoMultiple",
                     {"NUCLIENTE_MOVS=$mov,0,0,0,0,0,0,0,0,0,", "NUUSER=$nuUser", "NUCORTE=0",
                      "NUALMACEN=$nuAlmacenDemo", "PAGONUMONEDA=1", "ABONO=100.50", "TCCOBRO=0", "FECHAPAGO=$hoy",
                      "NUMETODOPAGOCOB=R", "NUMOPERACION=SPEI 88213", "DESCRIPCION=Abono a factura"},
                     [](const Answer& a, Context& x) {
                         QCOMPARE(a.result(), QJsonValue(true));
                         QVERIFY(a.out().value("FOLIOABONO").toInt() > 0);
                         x.set("abono", a.out().value("FOLIOABONO"));
                     }));
    // The debt must drop by exactly the payment, while the original amount stays the invoice
    // total.
    t.push_back(call("the payment lowered the debt", "ListaCliente_Deuda", {"NuMoneda=1", "NuCliente=$clienteCredito"},
                     [](const Answer& a, Context& x) {
                         const QJsonObject d = findRow(a.rows("ArrayCobranza"), "NuCliente_Mov", x.get("mov"));
                         QVERIFY(!d.isEmpty());
                         COMPARE_MONEY(d.value("ImporteDeuda").toDouble(), x.number("deuda") - 100.50);
                         COMPARE_MONEY(d.value("ImporteOriginal").toDouble(), x.number("total"));
                     }));
    // A payment far above the debt must end as a fault with the stderr text given.
    t.push_back(
        fault("a payment over the debt", "Cliente_AbonoMultiple",
              {"NUCLIENTE_MOVS=$mov,", "NUUSER=$nuUser", "NUCORTE=0", "NUALMACEN=0", "PAGONUMONEDA=1", "ABONO=99999999",
               "TCCOBRO=0", "FECHAPAGO=$hoy", "NUMETODOPAGOCOB=F", "NUMOPERACION=1", "DESCRIPCION="},
              "es mayor a la deuda de los documentos"));
    // The payment is found by FolioFactura equal to the receipt folio, with Tipo 3. Its series is
    // saved for the receipt rows.
    t.push_back(call("payments of the client", "ListaCliente_Pagos", {"NuCliente=$clienteCredito"},
                     [](const Answer& a, Context& x) {
                         const QJsonObject p = findRow(a.rows("ArrayCobranza"), "FolioFactura", x.get("abono"));
                         QVERIFY(!p.isEmpty());
                         COMPARE_MONEY(p.value("ImporteOriginal").toDouble(), 100.50);
                         QCOMPARE(p.value("Tipo").toInt(), 3);
                         QVERIFY(p.value("Descripcion").toString().contains(QLatin1String("SPEI 88213")));
                         x.set("serieRecibo", p.value("SerieFactura"));
                     }));
    // The invoice is found by NuPedido equal to the sales folio, and its remaining debt must
    // reflect the payment.
    t.push_back(call("invoices of the client", "ListaCliente_Facturas", {"NuCliente=$clienteCredito"},
                     [](const Answer& a, Context& x) {
                         const QJsonObject f = findRow(a.rows("ArrayCobranza"), "NuPedido", x.get("folioVenta"));
                         QVERIFY(!f.isEmpty());
                         QCOMPARE(text(f.value("FolioFactura")), x.get("folio"));
                         COMPARE_MONEY(f.value("ImporteOriginal").toDouble(), x.number("total"));
                         COMPARE_MONEY(f.value("ImporteDeuda").toDouble(), x.number("deuda") - 100.50);
                     }));
    // Two concepts, and SubTotal plus IVA alone must equal the total. That holds because the
    // products were picked without IEPS or a second tax.
    t.push_back(call("the invoice as a record", "GeneraClass_Factura", {"Serie=$serie", "Folio=$folio"},
                     [](const Answer& a, Context& x) {
                         const QJsonObject c = a.record();
                         QCOMPARE(c.value("UUID").toString(), x.get("uuid"));
                         QCOMPARE(c.value("Count").toInt(), 2);
                         COMPARE_MONEY(c.value("Total").toDouble(), x.number("total"));
                         COMPARE_MONEY(c.value("SubTotal").toDouble() + c.value("IVA").toDouble(), x.number("total"));
                     }));
    t.push_back(call("the invoice PDF", "GeneraPDF_Factura", {"Serie=$serie", "Folio=$folio"},
                     [](const Answer& a, Context& x) { checkPdf(a.result(), x.get("uuid")); }));
    // The receipt must be of type P. Its concept must point at the invoice's UUID with the balance
    // before, the amount paid and the balance left, where left = before - 100.50.
    t.push_back(call("the receipt as a record", "GeneraClass_Recibo", {"Serie=$serieRecibo", "Folio=$abono"},
                     [](const Answer& a, Context& x) {
                         const QJsonObject c = a.record();
                         QCOMPARE(c.value("TipoDeComprobante").toString(), QStringLiteral("P"));
                         COMPARE_MONEY(c.value("Monto").toDouble(), 100.50);
                         QCOMPARE(c.value("FormaDePagoP").toString(), QStringLiteral("03"));
                         const QJsonObject paid = c.value("ArrayConcepto").toArray()[0].toObject();
                         QCOMPARE(paid.value("IdDocumento").toString(), x.get("uuid"));
                         COMPARE_MONEY(paid.value("ImpSaldoAnt").toDouble(), x.number("deuda"));
                         COMPARE_MONEY(paid.value("ImpPagado").toDouble(), 100.50);
                         COMPARE_MONEY(paid.value("ImpSaldoInsoluto").toDouble(), x.number("deuda") - 100.50);
                     }));
    t.push_back(call("the receipt PDF", "GeneraPDF_Recibo", {"Serie=$serieRecibo", "Folio=$abono"},
                     [](const Answer& a, Context& x) { checkPdf(a.result(), x.get("nombreCliente")); }));
    // A missing invoice gives an empty string result, not a fault. The next row's expected text
    // "$serie-99999999" expands only the series, because the name stops at the dash.
    t.push_back(call("PDF of an invoice that does not exist", "GeneraPDF_Factura", {"Serie=$serie", "Folio=99999999"},
                     [](const Answer& a, Context&) { QCOMPARE(a.result().toString(), QString()); }));
    t.push_back(lastError("explanation of the missing invoice", "No existe la factura $serie-99999999"));
    // $anio is the current year, set in initTestCase.
    t.push_back(call("account statement PDF", "GeneraPDF_EstadoCuenta",
                     {"NuCliente=$clienteCredito", "NuMoneda=1", "Year=$anio"},
                     [](const Answer& a, Context& x) { checkPdf(a.result(), x.get("nombreCliente")); }));
    t.push_back(call("aged balances PDF", "GeneraPDF_AntSaldos", {"NuCliente=$clienteCredito", "NuMoneda=1"},
                     [](const Answer& a, Context& x) { checkPdf(a.result(), x.get("nombreCliente")); }));

    // --- a price waiting for a manager ---------------------------------------
    t.push_back(call("save an order with a special price", "Guardar_Carro",
                     {order(QString(), 1,
                            "[{\"NuProducto\":\"$producto2\",\"Cantidad\":2,\"Precio\":$precioEspecial,"
                            "\"TasaIVA\":$iva2,\"VNuMedida\":$medida2,\"VUnidades\":1,\"REQ_AUTH\":\"R\"}]")},
                     [](const Answer& a, Context& x) {
                         QCOMPARE(a.result().toInt(), 2);
                         x.set("carroPrecio", a.out().value("NuCarro"));
                     }));
    // Tipo=1 lists the prices waiting on today's date, given as MM/dd/yyyy. The row for this cart
    // gives the movement id used to approve it.
    t.push_back(call("prices waiting", "Lista_AutorizaPrecioXTipo", {"Tipo=1", "FechaMDY=$hoyMDY"},
                     [](const Answer& a, Context& x) {
                         const QJsonObject r = findRow(a.rows("ArrayAutorizaPrecio"), "NuCarro", x.get("carroPrecio"));
                         QVERIFY(!r.isEmpty());
                         QCOMPARE(r.value("N123").toString(), x.get("producto2"));
                         COMPARE_MONEY(r.value("Precio").toDouble(), x.number("precioEspecial"));
                         QCOMPARE(r.value("Cantidad").toDouble(), 2.0);
                         QCOMPARE(r.value("Cliente").toString(), x.get("nombreCliente"));
                         x.set("carroMov", r.value("NuCarro_Mov"));
                     }));
    t.push_back(call("send the special price order to process", "Procesar_Carro",
                     {"NuPedido=$carroPrecio", "Proceso=1"},
                     [](const Answer& a, Context&) { QCOMPARE(a.result().toInt(), 2); }));
    // Proceso=5 while the price waits must answer 3. After approval the same call must answer 2.
    t.push_back(call("ticket while the price waits", "Procesar_Carro", {"NuPedido=$carroPrecio", "Proceso=5"},
                     [](const Answer& a, Context&) { QCOMPARE(a.result().toInt(), 3); }));
    t.push_back(lastError("explanation of the waiting price",
                          "El pedido $carroPrecio tiene precios pendientes de autorización"));
    // Approval with Auth=A. After it the movement must show under Tipo=3 and be gone from Tipo=1.
    t.push_back(call("approve the price", "AutorizarPrecio",
                     {"NuCarro=$carroPrecio", "NuCarro_Mov=$carroMov", "Auth=A"},
                     [](const Answer& a, Context&) { QCOMPARE(a.result(), QJsonValue(true)); }));
    t.push_back(call("prices approved today", "Lista_AutorizaPrecioXTipo", {"Tipo=3", "FechaMDY=$hoyMDY"},
                     [](const Answer& a, Context& x) {
                         QVERIFY(!findRow(a.rows("ArrayAutorizaPrecio"), "NuCarro_Mov", x.get("carroMov")).isEmpty());
                     }));
    t.push_back(call("approved prices no longer wait", "Lista_AutorizaPrecioXTipo", {"Tipo=1", "FechaMDY=$hoyMDY"},
                     [](const Answer& a, Context& x) {
                         QVERIFY(findRow(a.rows("ArrayAutorizaPrecio"), "NuCarro_Mov", x.get("carroMov")).isEmpty());
                     }));
    // A second approval of the same movement must answer false, and the next row checks the
    // explanation for it.
    t.push_back(call("approve the same price again", "AutorizarPrecio",
                     {"NuCarro=$carroPrecio", "NuCarro_Mov=$carroMov", "Auth=A"},
                     [](const Answer& a, Context&) { QCOMPARE(a.result(), QJsonValue(false)); }));
    t.push_back(lastError("explanation of the second approval",
                          "No hay una solicitud de precio pendiente del pedido $carroPrecio"));
    // The ticket must get a sales folio greater than the one the first order was invoiced with.
    t.push_back(call("ticket at the approved price", "Procesar_Carro", {"NuPedido=$carroPrecio", "Proceso=5"},
                     [](const Answer& a, Context& x) {
                         QCOMPARE(a.result().toInt(), 2);
                         QVERIFY(a.out().value("FolioVenta").toInt() > x.whole("folioVenta"));
                     }));

    // --- inventory count ------------------------------------------------
    t.push_back(
        call("new count list", "TI_NuevaLista", {"Descripcion=Conteo pasillo 3"}, [](const Answer& a, Context& x) {
            QCOMPARE(a.result(), QJsonValue(true));
            QVERIFY(a.out().value("FolioLista").toInt() > 0);
            x.set("lista", a.out().value("FolioLista"));
        }));
    t.push_back(call("the new list is open", "TI_Folio", {"FolioLista=$lista"}, [](const Answer& a, Context&) {
        QCOMPARE(a.result(), QJsonValue(true));
        QCOMPARE(a.out().value("Nombre").toString(), QStringLiteral("Conteo pasillo 3"));
    }));
    // Seven pieces with UXC 1. The movement number is saved to check the line order and the
    // deletion.
    t.push_back(call("count pieces", "TI_NuevaConteo",
                     {"FolioLista=$lista", "N123=$producto", "CANTIDAD=7", "UXC=1", "NUMEDIDA=$medida"},
                     [](const Answer& a, Context& x) {
                         QCOMPARE(a.result(), QJsonValue(true));
                         x.set("conteo1", a.out().value("NuMov"));
                     }));
    // Two boxes with the box's units per box. The movement number must be greater than the first
    // count's.
    t.push_back(call("count boxes", "TI_NuevaConteo",
                     {"FolioLista=$lista", "N123=$producto", "CANTIDAD=2", "UXC=$uxc", "NUMEDIDA=$medidaCaja"},
                     [](const Answer& a, Context& x) {
                         QCOMPARE(a.result(), QJsonValue(true));
                         QVERIFY(a.out().value("NuMov").toInt() > x.whole("conteo1"));
                         x.set("conteo2", a.out().value("NuMov"));
                     }));
    // UXC 1000 does not match the box measure, so the count must be refused. The next row checks
    // the explanation.
    t.push_back(call("count with a unit the product does not have", "TI_NuevaConteo",
                     {"FolioLista=$lista", "N123=$producto", "CANTIDAD=2", "UXC=1000", "NUMEDIDA=$medidaCaja"},
                     [](const Answer& a, Context&) { QCOMPARE(a.result(), QJsonValue(false)); }));
    t.push_back(lastError("explanation of the wrong unit", "no es una unidad del producto $producto"));
    // Lines come back in count order: pieces first, then boxes carrying the box barcode and units
    // per box.
    t.push_back(
        call("the counted lines", "TI_ListaTomaInventario", {"FolioLista=$lista"}, [](const Answer& a, Context& x) {
            const QJsonArray lines = a.rows("ArrayTomaInv");
            QCOMPARE(a.record().value("NuListaInv").toInt(), x.whole("lista"));
            QCOMPARE(lines.size(), 2);
            QCOMPARE(text(lines[0].toObject().value("NuListaInv_Mov")), x.get("conteo1"));
            QCOMPARE(lines[0].toObject().value("Unidad").toString(), x.get("unidad"));
            QCOMPARE(lines[0].toObject().value("Cantidad").toDouble(), 7.0);
            QCOMPARE(lines[1].toObject().value("Unidad").toString(), x.get("unidadCaja"));
            QCOMPARE(lines[1].toObject().value("BarCode").toString(), x.get("barcodeCaja"));
            QCOMPARE(lines[1].toObject().value("UXC").toDouble(), x.number("uxc"));
        }));
    // Deleting keeps the line in the list but negates its movement number. A second delete of the
    // same movement must answer false.
    t.push_back(call("delete a counted line", "TI_EliminaConteo", {"FolioLista=$lista", "Mov=$conteo1"},
                     [](const Answer& a, Context&) { QCOMPARE(a.result(), QJsonValue(true)); }));
    t.push_back(call("the deleted line is marked", "TI_ListaTomaInventario", {"FolioLista=$lista"},
                     [](const Answer& a, Context& x) {
                         const QJsonArray lines = a.rows("ArrayTomaInv");
                         QCOMPARE(lines.size(), 2);
                         QCOMPARE(lines[0].toObject().value("NuListaInv_Mov").toInt(), -x.whole("conteo1"));
                         QCOMPARE(lines[1].toObject().value("NuListaInv_Mov").toInt(), x.whole("conteo2"));
                     }));
    t.push_back(call("delete the same line again", "TI_EliminaConteo", {"FolioLista=$lista", "Mov=$conteo1"},
                     [](const Answer& a, Context&) { QCOMPARE(a.result(), QJsonValue(false)); }));
    // $listaCerrada comes from a store list with Abierta = 0.
    t.push_back(call("a closed list", "TI_Folio", {"FolioLista=$listaCerrada"}, [](const Answer& a, Context&) {
        QCOMPARE(a.result(), QJsonValue(false));
        QVERIFY(a.out().value("Msg").toString().contains(QLatin1String("cerrada")));
    }));

    // --- statistics of a past day and its year (sales, then purchases) -------
    t.push_back(call("branches", "GM_ListaSucursales", {}, [](const Answer& a, Context& x) {
        const QJsonArray rows = a.rows("ArrayDBS");
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].toObject().value("Nombre").toString(), x.get("empresa0"));
    }));
    // A past day, $dia, is used, so the rows run before this one cannot change the figures. Saves
    // ventasDia and ventasDiaContado for the next two rows.
    t.push_back(call("sales of the day by branch", "GM_IngresoXDia2",
                     {"Y=$diaY", "M=$diaM", "D=$diaD", "FiltroXN123=", "ConImpuesto=false"}, dayByBranch("ventasDia")));
    t.push_back(call("sales of the day by category", "GM_IngresoXDiaXCategoria2",
                     {"Y=$diaY", "M=$diaM", "D=$diaD", "DB=0", "NuAlmacen=-1", "FiltroXN123=", "ConImpuesto=false"},
                     dayByCategory("ventasDia")));
    // Without taxes, cash plus credit must equal branch 0's total from the day-by-branch row. The
    // top-selling product's figure must not be below the second's.
    t.push_back(call("company status of the day", "GM_EstatusEmpresa",
                     {"Y=$diaY", "M=$diaM", "D=$diaD", "ConImpuesto=false"}, [](const Answer& a, Context& x) {
                         const QJsonObject s = a.record();
                         COMPARE_MONEY(s.value("VentasContado").toDouble() + s.value("VentasCredito").toDouble(),
                                       x.number("ventasDia"));
                         COMPARE_MONEY(s.value("VentasContado").toDouble(), x.number("ventasDiaContado"));
                         QVERIFY(!s.value("Mas1VendidoProducto").toString().isEmpty());
                         QVERIFY(s.value("Mas1VendidoProductoT").toDouble()
                                 >= s.value("Mas2VendidoProductoT").toDouble());
                     }));
    // With taxes, cash sales must be at least the untaxed cash figure, less half a cent. The
    // "Cobrado…" members must add up to cash sales and the "Cobranza…" members to Cobranza.
    t.push_back(call("company status of the day with taxes", "GM_EstatusEmpresa",
                     {"Y=$diaY", "M=$diaM", "D=$diaD", "ConImpuesto=true"}, [](const Answer& a, Context& x) {
                         const QJsonObject s = a.record();
                         QVERIFY(s.value("VentasContado").toDouble() > x.number("ventasDiaContado") - 0.005);
                         COMPARE_MONEY(sumPrefixed(s, "Cobrado"), s.value("VentasContado").toDouble());
                         COMPARE_MONEY(sumPrefixed(s, "Cobranza"), s.value("Cobranza").toDouble());
                     }));
    // Months must run before weeks, because the weekly row compares its total with ventasAnio
    // saved here.
    t.push_back(call("sales of the year by month", "GM_EjercicioXMes",
                     {"Year=$diaY", "DB=0", "FiltroXN123=", "ConImpuesto=false"},
                     periodRows("ArrayInfo4", 12, "ventasAnio")));
    t.push_back(call("sales of the year by week", "GM_EjercicioXSem",
                     {"Year=$diaY", "DB=0", "FiltroXN123=", "ConImpuesto=false"},
                     periodRows("ArrayInfo3", 53, "ventasAnioSem", "ventasAnio")));
    // Purchases reuse the sales helpers under the comprasDia keys. The purchase status row then
    // compares its VentasContado plus VentasCredito with them.
    t.push_back(call("purchases of the day by branch", "GM_CompraXDia2",
                     {"Y=$diaY", "M=$diaM", "D=$diaD", "FiltroXN123=", "ConImpuesto=false"},
                     dayByBranch("comprasDia")));
    t.push_back(call("purchases of the day by category", "GM_CompraXDiaXCategoria2",
                     {"Y=$diaY", "M=$diaM", "D=$diaD", "DB=0", "NuAlmacen=-1", "FiltroXN123=", "ConImpuesto=false"},
                     dayByCategory("comprasDia")));
    t.push_back(call("purchase status of the day", "GM_EstatusEmpresaCompra",
                     {"Y=$diaY", "M=$diaM", "D=$diaD", "ConImpuesto=false"}, [](const Answer& a, Context& x) {
                         const QJsonObject s = a.record();
                         COMPARE_MONEY(s.value("VentasContado").toDouble() + s.value("VentasCredito").toDouble(),
                                       x.number("comprasDia"));
                         // A purchase status must carry no collections.
                         QCOMPARE(s.value("Cobranza").toDouble(), 0.0);
                     }));
    t.push_back(call("purchases of the year by month", "GM_CompraEjercicioXMes",
                     {"Year=$diaY", "DB=0", "FiltroXN123=", "ConImpuesto=false"},
                     periodRows("ArrayInfo4", 12, "comprasAnio")));
    t.push_back(call("purchases of the year by week", "GM_CompraEjercicioXSem",
                     {"Year=$diaY", "DB=0", "FiltroXN123=", "ConImpuesto=false"},
                     periodRows("ArrayInfo3", 53, "comprasAnioSem", "comprasAnio")));
    // M=2, D=30 is no calendar date, so the call must end as a fault.
    t.push_back(fault("statistics of an impossible day", "GM_IngresoXDia2",
                      {"Y=$diaY", "M=2", "D=30", "FiltroXN123=", "ConImpuesto=false"}, "no es válida"));

    // --- purchase and sales history -------------------------------------
    t.push_back(call("purchases of a product, at most 3", "GM_HistorialComprasXSuc",
                     {"N123=$compraProducto", "Sucursal=0", "Max=3"}, [](const Answer& a, Context&) {
                         const QJsonArray rows = a.rows("ArrayCompras");
                         QCOMPARE(rows.size(), 3);
                         QCOMPARE(a.record().value("Count").toInt(), 3);
                         checkNewestFirst(rows);
                         for (const QJsonValue& v : rows) {
                             QVERIFY(!v.toObject().value("Proveedor").toString().isEmpty());
                             QVERIFY(v.toObject().value("Cant").toDouble() > 0);
                         }
                     }));
    // $ventaProducto was sold to $ventaCliente more than twice, so Max=2 returns two. The
    // Proveedor field must carry the client's name.
    t.push_back(call("sales of a product to a client, at most 2", "GM_HistorialVentas",
                     {"N123=$ventaProducto", "NuCliente=$ventaCliente", "Max=2"}, [](const Answer& a, Context& x) {
                         const QJsonArray rows = a.rows("ArrayCompras");
                         QCOMPARE(rows.size(), 2);
                         checkNewestFirst(rows);
                         for (const QJsonValue& v : rows)
                             QCOMPARE(v.toObject().value("Proveedor").toString(), x.get("ventaNombre"));
                     }));
    // Max=50 leaves room to find this test's own sale by NuCompra equal to the sales folio. It
    // must have five units at the list price.
    t.push_back(call("the invoice among the sales of the product to the client", "GM_HistorialVentas",
                     {"N123=$producto", "NuCliente=$clienteCredito", "Max=50"}, [](const Answer& a, Context& x) {
                         const QJsonArray rows = a.rows("ArrayCompras");
                         checkNewestFirst(rows);
                         const QJsonObject sale = findRow(rows, "NuCompra", x.get("folioVenta"));
                         QVERIFY(!sale.isEmpty());
                         QCOMPARE(sale.value("Cant").toDouble(), 5.0);
                         COMPARE_MONEY(sale.value("Costo").toDouble(), x.number("precio"));
                         COMPARE_MONEY(sale.value("SubTotal").toDouble(), 5 * x.number("precio"));
                         QVERIFY(sale.value("Folio").toString().endsWith(x.get("folio")));
                     }));
    // Max=0 must end as a fault.
    t.push_back(fault("history with no room", "GM_HistorialVentas",
                      {"N123=$producto", "NuCliente=$clienteCredito", "Max=0"},
                      "El número de registros debe ser mayor a cero"));
    return t;
}

const std::vector<Row>& rows()
{
    // Built once on first use and shared by everyCalledOperationHasARow, operations_data and
    // operations. The index given to each data row therefore stays valid.
    static const std::vector<Row> t = table();
    return t;
}

} // namespace

class CliSandboxTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A sandbox that did not start fails initTestCase, and QtTest then runs none of the other
        // test functions.
        m_sandbox = std::make_unique<SandboxProcess>();
        QVERIFY2(m_sandbox->running(), qPrintable(m_sandbox->errors()));
        const QDate today = QDate::currentDate();
        m_context.set("host", m_sandbox->hostAndPort());
        m_context.set("hoy", today.toString(Qt::ISODate));
        // Lista_CarroSinDetalle is given dates with a midnight time; the other rows use the plain
        // date.
        m_context.set("hoyT", today.toString(Qt::ISODate) + QStringLiteral("T00:00:00"));
        // The price approval list takes its date as month/day/year.
        m_context.set("hoyMDY", today.toString(QStringLiteral("MM/dd/yyyy")));
        m_context.set("anio", today.year());
        // Must come after "hoy" is set, because the query that picks $dia keeps only days before
        // today.
        pickFromDemoStore();
    }

    // Checks only that each listed operation has a row. Rows may also call operations that are not
    // listed.
    void everyCalledOperationHasARow()
    {
        QSet<QString> covered;
        for (const Row& r : rows())
            covered.insert(r.operation);
        for (const char* op : kCalledOperations)
            QVERIFY2(covered.contains(QLatin1String(op)), op);
    }

    void operations_data()
    {
        QTest::addColumn<int>("index");
        // One data row per table row, in table order, named "operation: row name" and carrying the
        // row's index.
        for (size_t i = 0; i < rows().size(); ++i)
            QTest::newRow(qPrintable(rows()[i].operation + QStringLiteral(": ") + rows()[i].name)) << int(i);
    }

    // Rows run in table order; a row uses what the rows before it found.
    void operations()
    {
        // QtTest runs the data rows in the order they were added, which keeps the table order the
        // context depends on.
        QFETCH(int, index);
        const Row& row = rows()[size_t(index)];
        QStringList missing;
        QStringList args;
        for (const QString& a : row.args)
            args << m_context.expand(a, &missing);
        // A row whose arguments name a value no earlier row saved fails here, before korvel-cli is
        // started, and names the missing keys.
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("needs %1 from an earlier row").arg(missing.join(u','))));

        const Answer a = run(row, args);
        // A fault row needs exit code 1, nothing on stdout and the expanded text on stderr. Its
        // empty check is never called.
        if (!row.fault.isEmpty()) {
            QCOMPARE(a.exitCode, 1);
            QVERIFY(a.outputText.isEmpty());
            const QString want = m_context.expand(row.fault);
            QVERIFY2(a.errorText.contains(want),
                     qPrintable(QStringLiteral("'%1' does not say '%2'").arg(a.errorText, want)));
            return;
        }
        // A normal row needs exit 0 and an answer with an "out" member. Then its check runs, and
        // it may save values for the rows after it.
        QVERIFY2(a.exitCode == 0, qPrintable(QStringLiteral("exit %1: %2").arg(a.exitCode).arg(a.errorText)));
        QVERIFY2(a.json.contains(QLatin1String("out")), qPrintable(a.outputText.left(300)));
        row.check(a, m_context);
    }

    void cleanupTestCase()
    {
        // Null when initTestCase failed before creating the sandbox.
        if (m_sandbox)
            m_sandbox->stop();
    }

private:
    Answer run(const Row& row, const QStringList& args)
    {
        QProcess p;
        p.setProgram(QStringLiteral(KORVEL_CLI_PATH));
        // The fixed options come first, then "call", the operation and the row's already expanded
        // name=value arguments.
        p.setArguments(QStringList{"--wsdl", m_sandbox->descriptionUrl(), "--user", row.user, "--pass", row.pass,
                                   "call", row.operation}
                       + args);
        p.start();
        Answer a;
        // On timeout the process is killed and reaped, so it does not outlive the QProcess, and
        // the Answer keeps exit code -1.
        if (!p.waitForFinished(kCliTimeoutMs)) {
            p.kill();
            p.waitForFinished();
            a.errorText = QStringLiteral("korvel-cli did not finish");
            return a;
        }
        // A crash counts as -1, not as whatever code QProcess reports.
        a.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        const QByteArray out = p.readAllStandardOutput();
        a.outputText = QString::fromUtf8(out).trimmed();
        a.errorText = QString::fromUtf8(p.readAllStandardError()).trimmed();
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(out, &error);
        // A non-JSON answer is flagged only on exit 0. The json member is then empty, so the "out"
        // check in operations() fails and shows the start of stdout.
        if (a.exitCode == 0 && (error.error != QJsonParseError::NoError || !doc.isObject()))
            a.errorText = QStringLiteral("answer is not JSON: ") + error.errorString();
        a.json = doc.object();
        return a;
    }

    // Demo rows the table works with, read from the sandbox's store file.
    void pickFromDemoStore()
    {
        // The named connection leaves the default connection free. The braces below end every
        // QSqlDatabase and QSqlQuery copy before removeDatabase(), which Qt expects before it
        // removes a connection.
        const QString connection = QStringLiteral("demo-store");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(m_sandbox->databaseFile());
            // Opens the store read-only, so picking values cannot change the data the sandbox
            // serves.
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            QVERIFY2(db.open(), qPrintable(db.lastError().text()));
            // Stores the first result row's columns as text under `names`, by position. A failed
            // QVERIFY2 returns only from this lambda call; the failure is still recorded and the
            // next pick runs.
            auto pick = [&](const QString& sql, const QStringList& names) {
                QSqlQuery q(db);
                QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
                QVERIFY2(q.next(), qPrintable(QStringLiteral("the demo store has no row for: ") + sql));
                for (int i = 0; i < names.size(); ++i)
                    m_context.set(names[i], q.value(i).toString());
            };
            // The names of companies 0 and 1, for the company list and company record rows.
            pick(QStringLiteral("SELECT e0.Nombre, e1.Nombre FROM empresas e0, empresas e1 WHERE e0.NuEmpresa = 0 AND "
                                "e1.NuEmpresa = 1"),
                 {"empresa0", "empresa1"});
            // The demo user's warehouse in company 0, compared by the login row.
            pick(QStringLiteral(
                     "SELECT a.NuAlmacen, a.Nombre FROM usuarios u JOIN almacenes a ON a.NuAlmacen = u.NuAlmacen"
                     " WHERE u.Login = 'demo' AND u.NuEmpresa = 0"),
                 {"nuAlmacenDemo", "almacenDemo"});
            pick(QStringLiteral("SELECT a.Nombre FROM usuarios u JOIN almacenes a ON a.NuAlmacen = u.NuAlmacen"
                                " WHERE u.Login = 'demo' AND u.NuEmpresa = 1"),
                 {"almacenDemo1"});
            // A credit client with a delivery address who owes nothing.
            pick(QStringLiteral(
                     "SELECT c.NuClienteKorvel, c.Nombre, c.Limite FROM clientes c"
                     " WHERE c.NuEmpresa = 0 AND c.NuTipoPago = 2 AND c.Limite > 0 AND c.CreditoSuspendido = 0"
                     " AND c.EsPublicoGeneral = 0 AND (c.DomicilioEntrega <> '' OR c.Calle <> '')"
                     " AND NOT EXISTS (SELECT 1 FROM cliente_movs m WHERE m.NuCliente = c.NuClienteKorvel"
                     "   AND m.ImporteDeuda > 0.005)"
                     " ORDER BY c.NuClienteKorvel LIMIT 1"),
                 {"clienteCredito", "nombreCliente", "limite"});
            // $apellido is the second-to-last folded word of the client's name, or its only word.
            // For a name "A B C" it is "B".
            const QStringList words = fold(m_context.get("nombreCliente")).split(u' ', Qt::SkipEmptyParts);
            m_context.set("apellido", words.size() > 1 ? words[words.size() - 2] : words.value(0));
            // The first cash client, used by the row that expects credit to be refused.
            pick(QStringLiteral("SELECT NuClienteKorvel FROM clientes WHERE NuEmpresa = 0 AND NuTipoPago = 1"
                                " AND EsPublicoGeneral = 0 ORDER BY NuClienteKorvel LIMIT 1"),
                 {"clienteContado"});
            // Two products sold by the piece and by a box whose barcode is
            // no other product's, without IEPS or a second tax.
            const QString products = QStringLiteral(
                "SELECT p.ID, p.Precio01, p.TasaIVA, p.NuUnidadMedida, p.NuUnidadMedida2, p.UXC2, p.Unidad, p.Unidad2,"
                " p.Barcode2, p.Modelo, p.BuscaDescripcion FROM productos p"
                " WHERE p.NuEstado = 0 AND p.NuMoneda = 1 AND p.Precio01 > 0 AND p.TasaIEPS = 0 AND p.Tasa2 = 0"
                " AND p.NuUnidadMedida > 0 AND p.NuUnidadMedida2 > 0 AND p.UXC2 > 1 AND p.Barcode2 <> '' AND p.Modelo "
                "<> ''"
                " AND NOT EXISTS (SELECT 1 FROM productos q WHERE q.ID <> p.ID AND upper(p.Barcode2) IN"
                "   (upper(q.ID), upper(q.Barcode1), upper(q.Barcode2), upper(q.Barcode3), upper(q.Barcode4), "
                "upper(q.Barcode5)))"
                " ORDER BY p.ID LIMIT 1 OFFSET %1");
            // OFFSET 0 and 1 take two different products from the same ordered query. The second
            // gets its own keys, ending in 2.
            pick(products.arg(0),
                 {"producto", "precio", "iva", "medida", "medidaCaja", "uxc", "unidad", "unidadCaja", "barcodeCaja",
                  "modelo", "buscaDescripcion"});
            pick(products.arg(1),
                 {"producto2", "precio2", "iva2", "medida2", "medidaCaja2", "uxc2", "unidad2", "unidadCaja2"});
            // $palabra1 is the first word and $palabra2 the last. For a one-word description they
            // are the same word.
            const QStringList description = m_context.get("buscaDescripcion").split(u' ', Qt::SkipEmptyParts);
            m_context.set("palabra1", description.value(0));
            m_context.set("palabra2", description.value(description.size() - 1));
            // A box line is priced at piece price times units per box. Example: 12.5 × 6 = 75.
            m_context.set("precioCaja2", m_context.number("precio2") * m_context.number("uxc2"));
            // 90% rounded to cents. Example: 12.34 × 90 = 1110.6, rounded to 1111, so 11.11.
            m_context.set("precioEspecial", std::round(m_context.number("precio2") * 90) / 100);
            pick(QStringLiteral(
                     "SELECT ID FROM producto_fotos WHERE Foto IS NOT NULL AND Ficha <> '' ORDER BY ID LIMIT 1"),
                 {"fotoProducto"});
            // The product with the most purchase lines in company 0, and more than three, so the
            // history row can ask for exactly three.
            pick(QStringLiteral(
                     "SELECT m.ID FROM compras_mov m JOIN compras c ON c.NuCompra = m.NuCompra WHERE c.NuEmpresa = 0"
                     " GROUP BY m.ID HAVING COUNT(*) > 3 ORDER BY COUNT(*) DESC, m.ID LIMIT 1"),
                 {"compraProducto"});
            // The client and product pair with the most sales lines, more than two, in
            // non-cancelled sales of company 0.
            pick(QStringLiteral(
                     "SELECT v.NuCliente, m.ID, c.Nombre FROM ventas_mov m JOIN ventas v ON v.FolioVenta = m.FolioVenta"
                     " JOIN clientes c ON c.NuClienteKorvel = v.NuCliente"
                     " WHERE v.NuEmpresa = 0 AND v.Cancelada = 0 GROUP BY v.NuCliente, m.ID HAVING COUNT(*) > 2"
                     " ORDER BY COUNT(*) DESC, v.NuCliente LIMIT 1"),
                 {"ventaCliente", "ventaProducto", "ventaNombre"});
            pick(QStringLiteral("SELECT NuListaInv FROM listas_inv WHERE NuEmpresa = 0 AND Abierta = 0 ORDER BY "
                                "NuListaInv LIMIT 1"),
                 {"listaCerrada"});
            // The latest past day with sales and purchases in the first branch
            // (today's figures move while the table runs).
            pick(QStringLiteral(
                     "SELECT substr(v.Fecha, 1, 10) AS d FROM ventas v WHERE v.NuEmpresa = 0 AND v.Cancelada = 0"
                     " AND substr(v.Fecha, 1, 10) < '%1' AND EXISTS (SELECT 1 FROM compras c WHERE c.NuEmpresa = 0"
                     "   AND substr(c.Fecha, 1, 10) = substr(v.Fecha, 1, 10))"
                     " ORDER BY d DESC LIMIT 1")
                     .arg(m_context.get("hoy")),
                 {"dia"});
        }
        // Runs after the scope above has ended, so no handle to the connection is still alive.
        QSqlDatabase::removeDatabase(connection);
        // An empty $dia, when no day was picked, parses as invalid and fails here.
        const QDate day = QDate::fromString(m_context.get("dia"), Qt::ISODate);
        QVERIFY(day.isValid());
        // Year, month and day are stored as integers for the statistics rows' Y, M and D
        // arguments.
        m_context.set("diaY", day.year());
        m_context.set("diaM", day.month());
        m_context.set("diaD", day.day());
    }

    // Null until initTestCase creates it, and cleanupTestCase checks for that.
    std::unique_ptr<SandboxProcess> m_sandbox;
    // One context for the whole run: initTestCase fills it and each row's check adds to it in
    // table order.
    Context m_context;
};

// Runs the test with a non-GUI application object, enough for QProcess, the SQL driver and the
// timers.
QTEST_GUILESS_MAIN(CliSandboxTest)
#include "tst_cli_sandbox.moc"

// Module grants: each demo user calls every operation of every module's
// screens and is let through exactly when the grant string the README lists
// for that user holds one of the modules whose screens call it. A refusal
// comes in the operation's own form (its "no access" code, false, a message
// or a Fault) and names the module; an allowed call may still be refused for
// its arguments, never for its grant.

#include "SandboxFixture.h"
#include "server/access/Grants.h"

#include <functional>

using namespace korvel;
using namespace korvel::sandbox;
using namespace korvel::sandbox::testing;

namespace {

constexpr unsigned bit(int module)
{
    return 1u << module;
}

struct DemoUser {
    const char* login;
    const char* pass;
    const char* modulos; // as the README lists them
};

const DemoUser kUsers[] = {
    {"demo", "demo", "TTTTTTTTTTTT"},         {"vendedor", "vende123", "TTTTFFFTFFFF"},
    {"chofer", "ruta123", "FFFFFFFFFTFF"},    {"gerente", "gerente123", "TTFTFFTTFFTT"},
    {"almacen", "conteo123", "TFFFTFFFFFFF"},
};

bool holds(const char* modulos, int module)
{
    return module >= 1 && module <= int(qstrlen(modulos)) && modulos[module - 1] == 'T';
}

const QString kRefusal = QStringLiteral("no tiene acceso al módulo de ");

// What a call gave: refused for its grant or not, and the text that says so.
struct Outcome {
    bool refused = false;
    QString text;
};

using Run = std::function<Outcome(SandboxFixture&, const QString& user, const QString& pass)>;

struct Probe {
    const char* operation;
    unsigned anyOf; // the modules whose screens call it
    unsigned allOf; // modules needed besides
    Run run;
};

template <class Op>
Probe probe(unsigned anyOf, unsigned allOf = 0)
{
    return {Op::info().name, anyOf, allOf, [](SandboxFixture& fx, const QString& user, const QString& pass) {
                typename Op::Request rq;
                rq.User = user;
                rq.Pass = pass;
                const auto a = fx.call<Op>(rq);
                Outcome o;
                if (!a.response) {
                    o.refused = a.fault.contains(kRefusal);
                    o.text = a.fault;
                    return o;
                }
                const auto& rs = *a.response;
                // The refusal forms an answer can take; the reason is then the session's last error.
                bool refusalForm = false;
                if constexpr (requires { rs.Msg; } && std::is_same_v<decltype(rs.result), QString>)
                    refusalForm = rs.result.isEmpty() && rs.Msg.contains(kRefusal);
                else if constexpr (std::is_same_v<decltype(rs.result), bool>)
                    refusalForm = !rs.result;
                else if constexpr (std::is_arithmetic_v<decltype(rs.result)>)
                    refusalForm = rs.result == -1 || rs.result == -888888;
                if (refusalForm) {
                    o.text = fx.call<ops::UltimoError>({}).response->result;
                    o.refused = o.text.contains(kRefusal);
                }
                return o;
            }};
}

const std::vector<Probe>& probes()
{
    const unsigned productos = bit(ModuloProductos), clientes = bit(ModuloClientes), cobranza = bit(ModuloCobranza),
                   pedidos = bit(ModuloPedidos), inventario = bit(ModuloInventario),
                   estadistica = bit(ModuloEstadistica), historia = bit(ModuloHistoriaCostos),
                   entregas = bit(ModuloEntregas), autoriza = bit(ModuloAutorizaPrecio),
                   revision = bit(ModuloRevisionVentas);
    static const std::vector<Probe> all = {
        // Product list and product file.
        probe<ops::ListaProducto_Consulta>(productos),
        probe<ops::ListaProducto_ConsultaXClave>(productos),
        probe<ops::Producto_Consulta>(productos),
        probe<ops::Producto_Existencia>(productos),
        probe<ops::ObtenerFotoProducto>(productos),
        probe<ops::GM_HistorialVentas>(productos),
        // Client list, client file, its reports and document history.
        probe<ops::ListaCliente_Consulta>(clientes),
        probe<ops::Cliente_Consulta>(clientes),
        probe<ops::GeneraPDF_EstadoCuenta>(clientes),
        probe<ops::GeneraPDF_AntSaldos>(clientes),
        probe<ops::ListaCliente_Facturas>(clientes),
        probe<ops::ListaCliente_Pagos>(clientes),
        probe<ops::GeneraClass_Recibo>(clientes),
        probe<ops::GeneraPDF_Recibo>(clientes),
        // The client file and the order's credit check; the client history and the order list's ticket.
        probe<ops::SelePuedeDarCredito>(clientes | pedidos),
        probe<ops::GeneraClass_Factura>(clientes | pedidos),
        // The client history and the collections screen.
        probe<ops::GeneraPDF_Factura>(clientes | cobranza),
        // Collections.
        probe<ops::ListaCliente_Deuda>(cobranza),
        probe<ops::Cliente_AbonoMultiple>(cobranza),
        // Order list and order.
        probe<ops::Lista_CarroSinDetalle>(pedidos),
        probe<ops::Lista_CarroXID>(pedidos),
        probe<ops::Guardar_Carro>(pedidos),
        probe<ops::Modificar_Carro>(pedidos),
        probe<ops::Cancelar_Carro>(pedidos),
        probe<ops::Procesar_Carro>(pedidos),
        probe<ops::GeneraPDF_Carro>(pedidos),
        probe<ops::GeneraPDF_FacturaXFolioVenta>(pedidos),
        // Inventory count.
        probe<ops::TI_Folio>(inventario),
        probe<ops::TI_NuevaLista>(inventario),
        probe<ops::TI_NuevaConteo>(inventario),
        probe<ops::TI_EliminaConteo>(inventario),
        probe<ops::TI_ListaTomaInventario>(inventario),
        // Statistics; the branch list also for the purchase history.
        probe<ops::GM_ListaSucursales>(estadistica | historia),
        probe<ops::GM_EstatusEmpresa>(estadistica),
        probe<ops::GM_EstatusEmpresaCompra>(estadistica),
        probe<ops::GM_IngresoXDia2>(estadistica),
        probe<ops::GM_IngresoXDiaXCategoria2>(estadistica),
        probe<ops::GM_CompraXDia2>(estadistica),
        probe<ops::GM_CompraXDiaXCategoria2>(estadistica),
        probe<ops::GM_EjercicioXSem>(estadistica),
        probe<ops::GM_EjercicioXMes>(estadistica),
        probe<ops::GM_CompraEjercicioXSem>(estadistica),
        probe<ops::GM_CompraEjercicioXMes>(estadistica),
        // Purchase history.
        probe<ops::GM_HistorialComprasXSuc>(historia),
        // Deliveries.
        probe<ops::BuscarFolioVentaCFDI>(entregas),
        probe<ops::RegistrarEntrega>(entregas),
        probe<ops::RegistrarEntregaFirma>(entregas),
        probe<ops::RegistrarEntregaFirmaCoord>(entregas),
        // The price queue: its tile is module 11, entering it needs the orders module.
        probe<ops::Lista_AutorizaPrecioXTipo>(autoriza, pedidos),
        probe<ops::AutorizarPrecio>(autoriza, pedidos),
        // Sale review.
        probe<ops::RevisionVentaBasicoJSon>(revision),
    };
    return all;
}

} // namespace

class TestSandboxGrants : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_sandbox.start()); }
    void everyOperationHasAGrant();
    void grants_data();
    void grants();
    void invoicingNeedsItsModule_data();
    void invoicingNeedsItsModule();

private:
    SandboxFixture m_sandbox;
};

void TestSandboxGrants::everyOperationHasAGrant()
{
    // Nothing the sandbox offers escapes the table, and every operation that
    // needs a grant is probed below.
    QStringList probed;
    for (const Probe& p : probes())
        probed.append(QString::fromLatin1(p.operation));
    for (const QString& name : m_sandbox.server().sandbox().operations().names()) {
        const OperationGrant* g = grantOf(name.toStdString());
        QVERIFY2(g, qPrintable(name));
        if (g->kind == OperationGrant::Kind::Modules)
            QVERIFY2(probed.contains(name), qPrintable(name + QStringLiteral(" is not probed")));
    }
}

void TestSandboxGrants::grants_data()
{
    QTest::addColumn<int>("probe");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("pass");
    QTest::addColumn<bool>("allowed");
    for (const DemoUser& u : kUsers) {
        for (size_t i = 0; i < probes().size(); ++i) {
            const Probe& p = probes()[i];
            bool any = false;
            bool all = true;
            for (int m = 1; m <= 12; ++m) {
                any = any || ((p.anyOf & bit(m)) && holds(u.modulos, m));
                all = all && (!(p.allOf & bit(m)) || holds(u.modulos, m));
            }
            QTest::addRow("%s/%s", u.login, p.operation)
                << int(i) << QString::fromLatin1(u.login) << QString::fromLatin1(u.pass) << (any && all);
        }
    }
}

void TestSandboxGrants::grants()
{
    QFETCH(int, probe);
    QFETCH(QString, user);
    QFETCH(QString, pass);
    QFETCH(bool, allowed);
    const Outcome o = probes()[size_t(probe)].run(m_sandbox, user, pass);
    QVERIFY2(o.refused == !allowed, qPrintable(o.text));
    if (!allowed)
        QVERIFY2(o.text.startsWith(QStringLiteral("El usuario %1 no tiene acceso al módulo de ").arg(user)),
                 qPrintable(o.text));
}

void TestSandboxGrants::invoicingNeedsItsModule_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("pass");
    QTest::addColumn<int>("proceso");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("seller sends an order to process") << "vendedor"
                                                      << "vende123" << 1 << true;
    QTest::newRow("seller invoices") << "vendedor"
                                     << "vende123" << 2 << false;
    QTest::newRow("seller makes a ticket") << "vendedor"
                                           << "vende123" << 5 << false;
    QTest::newRow("seller delivers only") << "vendedor"
                                          << "vende123" << 6 << false;
    QTest::newRow("invoicing seller invoices") << "oibarra"
                                               << "celaya2024" << 2 << true;
    QTest::newRow("manager invoices") << "gerente"
                                      << "gerente123" << 2 << false;
}

void TestSandboxGrants::invoicingNeedsItsModule()
{
    QFETCH(QString, user);
    QFETCH(QString, pass);
    QFETCH(int, proceso);
    QFETCH(bool, allowed);
    // An order in process the caller may handle: a seller's own, another
    // user's for the manager (orders are processed by their owner or a manager).
    const QString owner = user == u"gerente" ? QStringLiteral("demo") : user;
    const int nuCarro =
        m_sandbox
            .scalar(QStringLiteral("SELECT c.NuCarro FROM carros c JOIN usuarios u ON u.NuUser = c.NuUser"
                                   " WHERE c.NuEmpresa = 0 AND c.NuPaso = 1 AND c.FolioVenta = 0"
                                   " AND u.Login = ? ORDER BY c.NuCarro LIMIT 1"),
                    {owner})
            .toInt();
    QVERIFY(nuCarro > 0);
    ops::Procesar_Carro::Request rq;
    rq.User = user;
    rq.Pass = pass;
    rq.NuPedido = nuCarro;
    rq.Proceso = proceso;
    const auto a = m_sandbox.call<ops::Procesar_Carro>(rq);
    QVERIFY2(a.response, qPrintable(a.fault));
    if (allowed) {
        QVERIFY2(a.response->result != -1, qPrintable(m_sandbox.call<ops::UltimoError>({}).response->result));
        return;
    }
    QCOMPARE(a.response->result, -1);
    QCOMPARE(m_sandbox.call<ops::UltimoError>({}).response->result,
             QStringLiteral("El usuario %1 no tiene acceso al módulo de facturación").arg(user));
    QCOMPARE(m_sandbox.scalar(QStringLiteral("SELECT FolioVenta FROM carros WHERE NuCarro = ?"), {nuCarro}).toInt(), 0);
}

QTEST_GUILESS_MAIN(TestSandboxGrants)
#include "tst_sandbox_grants.moc"

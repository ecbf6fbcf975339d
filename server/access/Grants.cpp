/*
 * Decides, per service operation, which module grants a caller needs and how a refused call
 * answers, and builds the Spanish refusal text. The table kGrants is built at compile time through
 * the open, login and needs helpers; the price-queue rows are written out in full because they
 * also need module 4 in allOf. grantOf finds an entry by exact name and allGrants hands out the
 * whole table. grantRefusal tests a SessionUser against one entry and turns the missing modules
 * into text through moduleRefusal or refusalOf, which take their names from moduleName.
 */
#include "server/access/Grants.h"

#include "server/Access.h"

#include <QStringList>

namespace korvel::sandbox {
namespace {

using Kind = OperationGrant::Kind;
using Answer = OperationGrant::Answer;

// Mask for one module position. The table only uses positions 1 to 12, and grantRefusal scans
// positions 1 to 31, so positions must stay below 32.
constexpr unsigned bit(int position)
{
    return 1u << position;
}

// Open and Login entries keep anyOf and allOf at zero, so grantRefusal never refuses them.
constexpr OperationGrant open(const char* op)
{
    return {op, Kind::Open};
}
constexpr OperationGrant login(const char* op)
{
    return {op, Kind::Login};
}
// Builds an entry that needs any one of the modules in anyOf and leaves allOf at 0; `code` matters
// only when `answer` is Answer::Code.
constexpr OperationGrant needs(const char* op, unsigned anyOf, Answer answer = Answer::Fault, int code = 0)
{
    return {op, Kind::Modules, anyOf, 0, answer, code};
}

// The screens that call each operation, by module: the product list and file
// (1), the client list and file with its reports and document history (2),
// collections (3), the order list and order (4), the inventory count (5),
// statistics (7), purchase history (8), deliveries (10), the price queue
// (tile 11, entered with 4), the sale review (12). Operations no screen
// calls go with the module their data belongs to.
constexpr OperationGrant kGrants[] = {
    open("VersionWS"),
    open("VersionWSPos"),
    open("EsMultiEmpresa"),
    open("GetSucursales"),
    open("GetEmpresa"),
    open("UltimoError"),
    login("VerificaConexion"),
    login("AccesoUserXModulo"),
    login("AccesoUserXModuloXAlmacen"),
    login("AccesoUserXModuloXAlmacenPrecios"),
    login("AccesoUserXModuloXAlmacenPreciosNivel"),

    needs("ListaProducto_Consulta", bit(ModuloProductos)),
    needs("ListaProducto_ConsultaXClave", bit(ModuloProductos)),
    needs("Producto_Consulta", bit(ModuloProductos)),
    needs("Producto_Existencia", bit(ModuloProductos), Answer::Code, -888888),
    needs("ObtenerFotoProducto", bit(ModuloProductos)),
    needs("GM_HistorialVentas", bit(ModuloProductos)),

    needs("ListaCliente_Consulta", bit(ModuloClientes)),
    needs("Cliente_Consulta", bit(ModuloClientes)),
    needs("SelePuedeDarCredito", bit(ModuloClientes) | bit(ModuloPedidos)),
    needs("GeneraPDF_EstadoCuenta", bit(ModuloClientes)),
    needs("GeneraPDF_AntSaldos", bit(ModuloClientes)),
    needs("ListaCliente_Facturas", bit(ModuloClientes)),
    needs("ListaCliente_Pagos", bit(ModuloClientes)),
    needs("GeneraClass_Recibo", bit(ModuloClientes)),
    needs("GeneraPDF_Recibo", bit(ModuloClientes)),
    needs("GeneraClass_Factura", bit(ModuloClientes) | bit(ModuloPedidos)),
    needs("GeneraPDF_Factura", bit(ModuloClientes) | bit(ModuloCobranza)),

    needs("ListaCliente_Deuda", bit(ModuloCobranza)),
    needs("Cliente_AbonoMultiple", bit(ModuloCobranza)),

    needs("Lista_CarroSinDetalle", bit(ModuloPedidos)),
    needs("Lista_CarroXID", bit(ModuloPedidos)),
    needs("Guardar_Carro", bit(ModuloPedidos), Answer::Code, -1),
    needs("Modificar_Carro", bit(ModuloPedidos), Answer::Code, -1),
    needs("Cancelar_Carro", bit(ModuloPedidos), Answer::Code, -1),
    // Invoicing (module 9) is decided by the kind of processing asked.
    needs("Procesar_Carro", bit(ModuloPedidos), Answer::Code, -1),
    needs("GeneraPDF_Carro", bit(ModuloPedidos)),
    needs("GeneraPDF_FacturaXFolioVenta", bit(ModuloPedidos)),

    needs("TI_Folio", bit(ModuloInventario), Answer::False),
    needs("TI_NuevaLista", bit(ModuloInventario), Answer::False),
    needs("TI_NuevaConteo", bit(ModuloInventario), Answer::False),
    needs("TI_EliminaConteo", bit(ModuloInventario), Answer::False),
    needs("TI_ListaTomaInventario", bit(ModuloInventario)),

    needs("GM_ListaSucursales", bit(ModuloEstadistica) | bit(ModuloHistoriaCostos)),
    needs("GM_EstatusEmpresa", bit(ModuloEstadistica)),
    needs("GM_EstatusEmpresaCompra", bit(ModuloEstadistica)),
    needs("GM_IngresoXDia2", bit(ModuloEstadistica)),
    needs("GM_IngresoXDiaXCategoria2", bit(ModuloEstadistica)),
    needs("GM_CompraXDia2", bit(ModuloEstadistica)),
    needs("GM_CompraXDiaXCategoria2", bit(ModuloEstadistica)),
    needs("GM_EjercicioXSem", bit(ModuloEstadistica)),
    needs("GM_EjercicioXMes", bit(ModuloEstadistica)),
    needs("GM_CompraEjercicioXSem", bit(ModuloEstadistica)),
    needs("GM_CompraEjercicioXMes", bit(ModuloEstadistica)),

    needs("GM_HistorialComprasXSuc", bit(ModuloHistoriaCostos)),

    needs("BuscarFolioVentaCFDI", bit(ModuloEntregas), Answer::Code, -1),
    needs("RegistrarEntrega", bit(ModuloEntregas), Answer::Code, -1),
    needs("RegistrarEntregaFirma", bit(ModuloEntregas), Answer::Code, -1),
    needs("RegistrarEntregaFirmaCoord", bit(ModuloEntregas), Answer::Code, -1),

    {"Lista_AutorizaPrecioXTipo", Kind::Modules, bit(ModuloAutorizaPrecio), bit(ModuloPedidos), Answer::Fault, 0},
    {"AutorizarPrecio", Kind::Modules, bit(ModuloAutorizaPrecio), bit(ModuloPedidos), Answer::False, 0},

    needs("RevisionVentaBasicoJSon", bit(ModuloRevisionVentas), Answer::Message),
};

// Names every missing module in one sentence. For example, missing {7, 8} gives "... al módulo de
// estadística ni al de historia de costos".
QString refusalOf(const QString& login, const QList<int>& missing)
{
    QStringList names;
    for (int m : missing)
        names.append(moduleName(m));
    // With a single module it uses the shared moduleRefusal wording, so one-module refusals read
    // the same whichever path builds them.
    if (names.size() == 1)
        return moduleRefusal(login, missing.first());
    return QStringLiteral("El usuario %1 no tiene acceso al módulo de %2")
        .arg(login, names.join(QStringLiteral(" ni al de ")));
}

} // namespace

QString moduleName(int position)
{
    switch (position) {
    case ModuloProductos: return QStringLiteral("productos");
    case ModuloClientes: return QStringLiteral("clientes");
    case ModuloCobranza: return QStringLiteral("cobranza");
    case ModuloPedidos: return QStringLiteral("pedidos");
    case ModuloInventario: return QStringLiteral("toma de inventario");
    case ModuloEstadistica: return QStringLiteral("estadística");
    case ModuloHistoriaCostos: return QStringLiteral("historia de costos");
    case ModuloFacturacion: return QStringLiteral("facturación");
    case ModuloEntregas: return QStringLiteral("entrega de pedidos");
    case ModuloAutorizaPrecio: return QStringLiteral("autorización de precios");
    case ModuloRevisionVentas: return QStringLiteral("revisión de ventas");
    // Positions without a module of their own (6, or anything above 12) still get a readable name,
    // such as "posición 6".
    default: return QStringLiteral("posición %1").arg(position);
    }
}

// Linear scan with an exact, case-sensitive comparison of the operation's text. An unknown name
// gives nullptr, and the caller decides what that means.
const OperationGrant* grantOf(std::string_view operation)
{
    for (const OperationGrant& g : kGrants) {
        if (operation == g.operation)
            return &g;
    }
    return nullptr;
}

// The span views the static table, so it stays valid for the life of the program.
std::span<const OperationGrant> allGrants()
{
    return kGrants;
}

QString moduleRefusal(const QString& login, int position)
{
    return QStringLiteral("El usuario %1 no tiene acceso al módulo de %2").arg(login, moduleName(position));
}

QString grantRefusal(const OperationGrant& grant, const SessionUser& user)
{
    // Only Modules entries are checked here; Open and Login entries always pass with an empty
    // string.
    if (grant.kind != Kind::Modules)
        return {};
    // Every allOf module is required and is checked first, in ascending order, and only the first
    // one missing is reported. For example, a user without module 4 is refused
    // Lista_AutorizaPrecioXTipo as "pedidos" whether or not they hold 11.
    for (int m = 1; m < 32; ++m) {
        if ((grant.allOf & bit(m)) && !user.hasModule(m))
            return moduleRefusal(user.login, m);
    }
    QList<int> missing;
    // Holding any one anyOf module allows the call at once. Otherwise every listed module is
    // collected for the message; an empty anyOf leaves `missing` empty, which means allowed.
    for (int m = 1; m < 32; ++m) {
        if (grant.anyOf & bit(m)) {
            if (user.hasModule(m))
                return {};
            missing.append(m);
        }
    }
    return missing.isEmpty() ? QString() : refusalOf(user.login, missing);
}

} // namespace korvel::sandbox

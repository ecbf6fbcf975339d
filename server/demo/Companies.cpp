// The two companies of the demo, their warehouses, users and folio series.

#include "server/StoreColumns.h"
#include "server/demo/DemoWriter.h"

namespace korvel::sandbox::demo {
namespace {

// Writes the demo companies, their warehouses and users, and the folio series of each document
// type, and turns each company row into the DemoCompany that later steps read from ctx.companies.
// writeCompanies inserts the two company rows, then the warehouses, whose numbers it appends to
// each company in table order, then each company's users from the UserSpec tables. The role field
// of each user fills the company's demo user, seller, driver, manager and seller list. Both
// DemoCompany values are local copies while being filled, so they are pushed only at the end.
// folioSerie maps a document type to a company's series, and writeFolios writes one folio row per
// company and document type.
struct UserSpec {
    const char* login;
    const char* pass;
    const char* nombre;
    int almacen; // position in the company's warehouses
    const char* modulos;
    const char* letras; // Precio1..Precio4
    // Written as-is to NivelPrecios; an empty string writes an empty value.
    const char* nivel;
    const char* movil;
    // chofer goes to EsChofer and activo to Activo, each as 0 or 1.
    int chofer;
    int activo;
    int role; // 1 demo, 2 seller, 3 driver, 4 manager, 5 other seller
};

// Module positions: 1 products, 2 clients, 3 collections, 4 orders, 5 inventory,
// 7 statistics, 8 purchase history, 9 invoicing, 10 deliveries, 11 price
// authorization, 12 sale review.
const UserSpec kUsers0[] = {
    {"demo", "demo", "Usuario de Demostración", 0, "TTTTTTTTTTTT", "ABCD", "ABCDEFGHIJKLMNOPQRST", "T", 0, 1, 1},
    {"vendedor", "vende123", "Mariana García Ruiz", 0, "TTTTFFFTFFFF", "BCDE", "BCDEF", "T", 0, 1, 2},
    {"chofer", "ruta123", "José Luis Ramírez Soto", 0, "FFFFFFFFFTFF", "AAAA", "", "T", 1, 1, 3},
    {"gerente", "gerente123", "Ricardo Hernández Villalobos", 0, "TTFTFFTTFFTT", "ABCD", "ABCDEFGH", "T", 0, 1, 4},
    {"almacen", "conteo123", "Laura Méndez Ortiz", 1, "TFFFTFFFFFFF", "ABCD", "", "T", 0, 1, 0},
    {"oibarra", "celaya2024", "Óscar Ibarra Lugo", 1, "TTTTFFFFTFFF", "ABCD", "ABCD", "T", 0, 1, 5},
    {"ptorres", "irapuato24", "Patricia Torres Aguilar", 2, "TTTTFFFFTFFF", "BCDD", "BCD", "T", 0, 1, 5},
    {"caja", "caja123", "Rosa María Luna Paredes", 0, "TTFFFFFFFFFF", "AAAA", "", "F", 0, 1, 0},
    {"rsalinas", "rsalinas", "Raúl Salinas Peña", 0, "TTTTFFFFFFFF", "ABCD", "", "T", 0, 0, 0},
    {"chofer2", "ruta456", "Miguel Ángel Cruz Olvera", 1, "FFFFFFFFFTFF", "AAAA", "", "T", 1, 1, 0},
};
// The second company's users are numbered from 101, so they run from 101 to 105. Its seller list
// ends up as 101, 102 and 105.
const UserSpec kUsers1[] = {
    {"demo", "demo", "Usuario de Demostración", 0, "TTTTTTTTTTTT", "ABCD", "ABCDEFGHIJKLMNOPQRST", "T", 0, 1, 1},
    {"vendedor", "vende123", "Alejandra Ruvalcaba Esparza", 0, "TTTTFFFTFFFF", "BCDE", "BCDEF", "T", 0, 1, 2},
    {"chofer", "ruta123", "Juan Carlos Delgado Romo", 0, "FFFFFFFFFTFF", "AAAA", "", "T", 1, 1, 3},
    {"gerente", "gerente123", "Fernanda Macías Campos", 0, "TTFTFFTTFFTT", "ABCD", "ABCDEFGH", "T", 0, 1, 4},
    {"hmarquez", "zacatecas1", "Héctor Márquez Valdez", 1, "TTTTFFFFTFFF", "ABCD", "ABC", "T", 0, 1, 5},
};

// The two companies, column by column.
QVariantHash bajio()
{
    // Every key here must be a column in writeCompanies, or that function throws. Numeric values
    // stay int or double in the variant.
    return {{QStringLiteral("NuEmpresa"), 0},
            {QStringLiteral("Suc"), 1},
            {QStringLiteral("Ruta"), QStringLiteral("C:\\Korvel\\Datos\\Bajio.fdb")},
            {QStringLiteral("Nombre"), QStringLiteral("Distribuidora Korvel del Bajío, S.A. de C.V.")},
            {QStringLiteral("Comercial"), QStringLiteral("Korvel Ferretería y Abarrotes")},
            {QStringLiteral("RFC"), QStringLiteral("DKB980415KL3")},
            {QStringLiteral("Domicilio"),
             QStringLiteral("Blvd. Adolfo López Mateos 2817 Ote., Col. Jardines de Jerez, León, Gto., C.P. 37530")},
            {QStringLiteral("Telefono"), QStringLiteral("4777124580")},
            {QStringLiteral("Correo"), QStringLiteral("ventas@korvel-bajio.com.mx")},
            {QStringLiteral("Printer1"), QStringLiteral("Caja 1")},
            {QStringLiteral("Printer2"), QStringLiteral("Mostrador")},
            {QStringLiteral("Printer3"), QStringLiteral("Almacén")},
            {QStringLiteral("Printer4"), QStringLiteral("Crédito y Cobranza")},
            {QStringLiteral("Printer5"), QStringLiteral("Gerencia")},
            {QStringLiteral("ProTitulo1"), QStringLiteral("Marca")},
            {QStringLiteral("ProTitulo2"), QStringLiteral("Modelo")},
            {QStringLiteral("ProTitulo3"), QStringLiteral("Detalles")},
            {QStringLiteral("IVAIncluido"), 0},
            {QStringLiteral("OP_IEPS_SOBRE_IVA"), 0},
            {QStringLiteral("TC_VentaCredito"), 18.35},
            {QStringLiteral("TC_CobranzaCredito"), 18.20},
            {QStringLiteral("OP_AUTHPEDIDOPRECIO"), QStringLiteral("T")},
            {QStringLiteral("OP_MOSTRARPIEZAS"), QStringLiteral("T")},
            {QStringLiteral("OP_AUTOGEN_PRECIOPACTO"), QStringLiteral("T")},
            {QStringLiteral("FOLIOTRUPERLINEA"), 1},
            {QStringLiteral("TASA2_INC_BASEIVA"), 0},
            {QStringLiteral("PublicaFotosWeb"), 1},
            {QStringLiteral("PublicaEntregasWeb"), 1},
            {QStringLiteral("RegimenFiscal"), QStringLiteral("601")},
            {QStringLiteral("LugarExpedicion"), QStringLiteral("37530")},
            {QStringLiteral("NuCertificado"), QStringLiteral("00001000000512345678")},
            {QStringLiteral("DiasGraciaCredito"), 5}};
}

// Since every key of the first row must be a column, the Printer2 to Printer5 keys this row leaves
// out are written as empty strings.
QVariantHash sauz()
{
    return {{QStringLiteral("NuEmpresa"), 1},
            {QStringLiteral("Suc"), 2},
            {QStringLiteral("Ruta"), QStringLiteral("C:\\Korvel\\Datos\\Sauz.fdb")},
            {QStringLiteral("Nombre"), QStringLiteral("Abarrotera y Ferretera El Sauz, S.A. de C.V.")},
            {QStringLiteral("Comercial"), QStringLiteral("Comercial El Sauz")},
            {QStringLiteral("RFC"), QStringLiteral("AFS050322RT1")},
            {QStringLiteral("Domicilio"),
             QStringLiteral("Av. Convención de 1914 Nte. 1209, Col. Circunvalación Norte, Aguascalientes, Ags., "
                            "C.P. 20020")},
            {QStringLiteral("Telefono"), QStringLiteral("4499153320")},
            {QStringLiteral("Correo"), QStringLiteral("pedidos@elsauz.mx")},
            {QStringLiteral("Printer1"), QStringLiteral("Caja")},
            {QStringLiteral("ProTitulo1"), QStringLiteral("Fabricante")},
            {QStringLiteral("ProTitulo2"), QStringLiteral("Modelo")},
            {QStringLiteral("ProTitulo3"), QStringLiteral("Detalles")},
            {QStringLiteral("IVAIncluido"), 1},
            {QStringLiteral("OP_IEPS_SOBRE_IVA"), 2},
            {QStringLiteral("TC_VentaCredito"), 18.40},
            {QStringLiteral("TC_CobranzaCredito"), 18.25},
            {QStringLiteral("OP_AUTHPEDIDOPRECIO"), QStringLiteral("F")},
            {QStringLiteral("OP_MOSTRARPIEZAS"), QStringLiteral("F")},
            {QStringLiteral("OP_AUTOGEN_PRECIOPACTO"), QStringLiteral("F")},
            {QStringLiteral("FOLIOTRUPERLINEA"), 0},
            {QStringLiteral("TASA2_INC_BASEIVA"), 1},
            {QStringLiteral("PublicaFotosWeb"), 0},
            {QStringLiteral("PublicaEntregasWeb"), 0},
            {QStringLiteral("RegimenFiscal"), QStringLiteral("601")},
            {QStringLiteral("LugarExpedicion"), QStringLiteral("20020")},
            {QStringLiteral("NuCertificado"), QStringLiteral("00001000000509876543")},
            {QStringLiteral("DiasGraciaCredito"), 0}};
}

// What the later steps need of a company written.
DemoCompany demoCompany(const QVariantHash& row)
{
    // A missing key reads as 0 or empty. ivaIncluido is true only for exactly 1, while
    // iepsSobreIva keeps the raw number (0 or 2 here). The warehouse and user fields are filled
    // later by writeCompanies.
    DemoCompany c;
    c.index = row.value(QStringLiteral("NuEmpresa")).toInt();
    c.nombre = row.value(QStringLiteral("Nombre")).toString();
    c.rfc = row.value(QStringLiteral("RFC")).toString();
    c.lugar = row.value(QStringLiteral("LugarExpedicion")).toString();
    c.regimen = row.value(QStringLiteral("RegimenFiscal")).toString();
    c.certificado = row.value(QStringLiteral("NuCertificado")).toString();
    c.ivaIncluido = row.value(QStringLiteral("IVAIncluido")).toInt() == 1;
    c.iepsSobreIva = row.value(QStringLiteral("OP_IEPS_SOBRE_IVA")).toInt();
    c.tasa2IncBase = row.value(QStringLiteral("TASA2_INC_BASEIVA")).toInt() == 1;
    c.tcVenta = row.value(QStringLiteral("TC_VentaCredito")).toDouble();
    return c;
}

} // namespace

void writeCompanies(DemoContext& ctx)
{
    // Three leading columns, then the shared record columns, then four tax columns; the row values
    // are taken in this order.
    const QStringList columns = QStringList{QStringLiteral("NuEmpresa"), QStringLiteral("Suc"), QStringLiteral("Ruta")}
        + empresaRecordColumns()
        + QStringList{QStringLiteral("RegimenFiscal"), QStringLiteral("LugarExpedicion"),
                      QStringLiteral("NuCertificado"), QStringLiteral("DiasGraciaCredito")};
    Inserter empresas(ctx.store, QStringLiteral("empresas"), columns);
    const QVariantHash rows[] = {bajio(), sauz()};
    for (const QVariantHash& row : rows) {
        QVariantList values;
        for (const QString& column : columns)
            values << row.value(column, QString()); // a text left out is written empty
        // The unknown-key check runs after the values are built but before the insert, so a bad
        // second row throws with the first row already written.
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            if (!columns.contains(it.key()))
                throw SandboxFault(QStringLiteral("Datos de demostración: empresas no tiene la columna ") + it.key());
        empresas.insert(values);
    }
    DemoCompany c0 = demoCompany(rows[0]);
    DemoCompany c1 = demoCompany(rows[1]);

    Inserter almacenes(ctx.store, QStringLiteral("almacenes"), {"NuAlmacen", "NuEmpresa", "Nombre", "Domicilio"});
    struct W {
        int nu;
        int company;
        const char* nombre;
        const char* domicilio;
    };
    // Warehouse order within a company sets the UserSpec.almacen positions: for the first company
    // 0, 1 and 2 map to warehouses 1, 2 and 3, and for the second 0 and 1 map to 4 and 5.
    const W warehouses[] = {
        {1, 0, "Matriz León", "Blvd. Adolfo López Mateos 2817 Ote., León, Gto."},
        {2, 0, "Sucursal Celaya", "Av. Tecnológico 1450, Celaya, Gto."},
        {3, 0, "Sucursal Irapuato", "Blvd. Díaz Ordaz 3320, Irapuato, Gto."},
        {4, 1, "Bodega Aguascalientes", "Av. Convención de 1914 Nte. 1209, Aguascalientes, Ags."},
        {5, 1, "Sucursal Zacatecas", "Blvd. López Portillo 118, Guadalupe, Zac."},
    };
    for (const W& w : warehouses) {
        almacenes.insert({w.nu, w.company, QString::fromUtf8(w.nombre), QString::fromUtf8(w.domicilio)});
        // The reference points at the local copies, which is why they are pushed into
        // ctx.companies only at the end.
        DemoCompany& c = w.company == 0 ? c0 : c1;
        c.almacenes.append(w.nu);
        c.nombresAlmacen.append(QString::fromUtf8(w.nombre));
    }

    Inserter usuarios(ctx.store, QStringLiteral("usuarios"),
                      {"NuUser", "NuEmpresa", "Login", "Pass", "Nombre", "NuAlmacen", "Modulos", "Precio1", "Precio2",
                       "Precio3", "Precio4", "NivelPrecios", "OP_KORVELMOVIL", "EsChofer", "Activo"});
    int nu = 1;
    // nu restarts at firstNumber on each call, so the two companies get separate ranges starting
    // at 1 and 101.
    auto addUsers = [&](DemoCompany& c, const UserSpec* specs, size_t count, int firstNumber) {
        nu = firstNumber;
        for (size_t i = 0; i < count; ++i) {
            const UserSpec& s = specs[i];
            const QString letras = QString::fromLatin1(s.letras);
            // QList::value gives 0 for a warehouse position the company lacks. Each letter of
            // letras fills one price column, and a shorter string leaves the rest empty.
            usuarios.insert({nu, c.index, QString::fromLatin1(s.login), QString::fromLatin1(s.pass),
                             QString::fromUtf8(s.nombre), c.almacenes.value(s.almacen), QString::fromLatin1(s.modulos),
                             letras.mid(0, 1), letras.mid(1, 1), letras.mid(2, 1), letras.mid(3, 1),
                             QString::fromLatin1(s.nivel), QString::fromLatin1(s.movil), s.chofer, s.activo});
            // Roles 1, 2 and 5 each add the user to the seller list. For the first company this
            // makes user 1 the demo user, user 2 the seller, user 3 the driver and user 4 the
            // manager. Role 0 sets nothing.
            switch (s.role) {
            case 1:
                c.demoUser = nu;
                c.vendedores.append(nu);
                break;
            case 2:
                c.vendedor = nu;
                c.vendedores.append(nu);
                break;
            case 3: c.chofer = nu; break;
            case 4: c.gerente = nu; break;
            case 5: c.vendedores.append(nu); break;
            default: break;
            }
            ++nu;
        }
    };
    addUsers(c0, kUsers0, std::size(kUsers0), 1);
    addUsers(c1, kUsers1, std::size(kUsers1), 101);

    // Pushed only now, after warehouses and users have been added to the copies; pushing earlier
    // would lose those lists.
    ctx.companies.push_back(c0);
    ctx.companies.push_back(c1);
}

namespace {
struct FolioKind {
    const char* documento;
    const char* serie0;
    const char* serie1;
};
// Per document type, the series of the company with index 0 and the series of any other company;
// INTERNO has no series for either.
const FolioKind kFolioKinds[] = {
    {"FACTURA", "A", "FA"}, {"TICKET", "T", "TK"}, {"REMISION", "R", "RM"}, {"RECIBO", "P", "PG"}, {"INTERNO", "", ""}};
} // namespace

// folioSerie(1, "TICKET") gives "TK". A document type not in the table gives an empty string.
QString folioSerie(int company, const QString& documento)
{
    for (const FolioKind& f : kFolioKinds)
        if (documento == QLatin1String(f.documento))
            return QString::fromLatin1(company == 0 ? f.serie0 : f.serie1);
    return {};
}

// Writes one row per company and document type, ten rows for two companies. Ultimo is looked up in
// ctx.folios under keys such as "0/FACTURA", so it reflects what ctx.folios holds when this runs.
void writeFolios(DemoContext& ctx)
{
    Inserter folios(ctx.store, QStringLiteral("folios"), {"NuEmpresa", "Documento", "Serie", "Ultimo"});
    for (const DemoCompany& c : ctx.companies) {
        for (const FolioKind& f : kFolioKinds) {
            const QString documento = QString::fromLatin1(f.documento);
            folios.insert({c.index, documento, folioSerie(c.index, documento),
                           ctx.folios.value(QString::number(c.index) + u'/' + documento)});
        }
    }
}

} // namespace korvel::sandbox::demo

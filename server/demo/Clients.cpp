// The clients of the demo: hardware stores, grocery shops, builders and
// private persons around each company's cities, with credit terms.

#include "server/demo/DemoWriter.h"
#include "util/SearchText.h"

namespace korvel::sandbox::demo {
namespace {

// Generates the demo client rows for each company already in ctx.companies: one fixed walk-in
// client followed by random shops, firms and private buyers built from the name, trade, slogan and
// street tables here. Each client gets a city from the company's city table, a credit plan, a
// seller from the company's seller list and a derived RFC, email and search text. Each row is
// written through an Inserter into the clientes table and appended to ctx.clients for later steps.
// Every choice comes from the shared ctx.rnd, so the order and number of draws decides every
// value. writeCompanies must have filled ctx.companies first.
const char* const kNombres[] = {"JOSÉ LUIS",       "MARÍA GUADALUPE", "JUAN CARLOS", "ANA MARÍA", "FRANCISCO JAVIER",
                                "MARTHA PATRICIA", "MIGUEL ÁNGEL",    "ROSA ELENA",  "JESÚS",     "VERÓNICA",
                                "ALEJANDRO",       "LETICIA",         "ROBERTO",     "SILVIA",    "JORGE ARTURO",
                                "GABRIELA",        "RAMÓN",           "CLAUDIA",     "SERGIO",    "NORMA ANGÉLICA",
                                "EDUARDO",         "ADRIANA",         "ARMANDO",     "JOSEFINA"};
const char* const kApellidos[] = {"PÉREZ",     "HERNÁNDEZ", "GARCÍA",  "MARTÍNEZ", "LÓPEZ",      "GONZÁLEZ",
                                  "RODRÍGUEZ", "SÁNCHEZ",   "RAMÍREZ", "CRUZ",     "FLORES",     "GÓMEZ",
                                  "MORALES",   "VÁZQUEZ",   "JIMÉNEZ", "REYES",    "DÍAZ",       "TORRES",
                                  "GUTIÉRREZ", "RUIZ",      "MENDOZA", "AGUILAR",  "ORTIZ",      "MUÑOZ",
                                  "CASTILLO",  "ROMERO",    "ÁLVAREZ", "ESPARZA",  "VILLALOBOS", "NÚÑEZ"};
// Only its length is read here: the index drawn over it selects the matching entry of
// kGirosComercial, so both tables must keep the same number of entries in the same order.
const char* const kGiros[] = {
    "FERRETERÍA",          "TLAPALERÍA",       "ABARROTES", "MISCELÁNEA", "MATERIALES PARA CONSTRUCCIÓN",
    "TIENDA DE ABARROTES", "FERRE TLAPALERÍA", "DEPÓSITO",  "MINISÚPER",  "PLOMERÍA Y ELECTRICIDAD"};
const char* const kGirosComercial[] = {
    "Ferretería", "Tlapalería",       "Abarrotes", "Miscelánea", "Materiales",
    "Tienda",     "Ferre Tlapalería", "Depósito",  "Minisúper",  "Plomería y Electricidad"};
// Used both in the trade names of person-run shops and in the legal names of firms.
const char* const kLemas[] = {"LA ESPERANZA", "EL TRIUNFO",  "SAN JOSÉ",       "LA GUADALUPANA", "DON PEPE",
                              "LOS ARCOS",    "EL PROGRESO", "LA PROVIDENCIA", "SANTA FE",       "EL CAMPANARIO",
                              "DOÑA LUPITA",  "EL PORVENIR", "LA ECONÓMICA",   "HERMANOS RÍOS",  "EL CENTENARIO",
                              "LAS PALMAS",   "EL ÁGUILA",   "LA MODERNA",     "SAN MIGUEL",     "EL MIRADOR"};
const char* const kEmpresas[] = {"CONSTRUCTORA",     "EDIFICACIONES", "INMOBILIARIA",     "SERVICIOS INTEGRALES",
                                 "COMERCIALIZADORA", "DISTRIBUIDORA", "PROYECTOS Y OBRAS"};
// Drawn once for the client's street and again, separately, for a delivery warehouse street.
const char* const kCalles[] = {"Av. Juárez",         "Calle Hidalgo",   "Calle Morelos",       "Calle Allende",
                               "Av. Insurgentes",    "Calle 5 de Mayo", "Calle Madero",        "Blvd. Hermanos Aldama",
                               "Calle Guerrero",     "Av. Revolución",  "Calle Independencia", "Calle Zaragoza",
                               "Blvd. Campestre",    "Calle Aldama",    "Av. Universidad",     "Calle Pípila",
                               "Calle Miguel Alemán"};

// A city a client can be placed in: cp is a base postal code that gets a random offset, colonias
// must hold exactly five entries because the index is drawn from 0 to 4, and lada prefixes the
// seven random phone digits.
struct City {
    const char* ciudad;
    const char* estado;
    const char* abrev;
    int cp;
    double lat, lon;
    const char* colonias[5];
    const char* lada;
};
// Cities for the company with index 0; its first entry receives most clients because of the city
// choice in writeClients.
const City kCities0[] = {
    {"León",
     "Guanajuato",
     "Gto.",
     37000,
     21.1250,
     -101.6860,
     {"Centro", "Jardines de Jerez", "San Juan de Dios", "El Coecillo", "Las Joyas"},
     "477"},
    {"Celaya",
     "Guanajuato",
     "Gto.",
     38000,
     20.5235,
     -100.8157,
     {"Centro", "Alameda", "Las Insurgentes", "Rosalinda", "Zona de Oro"},
     "461"},
    {"Irapuato",
     "Guanajuato",
     "Gto.",
     36500,
     20.6767,
     -101.3563,
     {"Centro", "Las Heras", "Jardines de Irapuato", "Valle Verde", "Los Fresnos"},
     "462"},
    {"Silao",
     "Guanajuato",
     "Gto.",
     36100,
     20.9437,
     -101.4270,
     {"Centro", "Guadalupe", "El Calvario", "Los Ángeles", "San Miguel"},
     "472"},
    {"Salamanca",
     "Guanajuato",
     "Gto.",
     36700,
     20.5739,
     -101.1957,
     {"Centro", "Bellavista", "El Deportivo", "San Pedro", "Los Pinos"},
     "464"},
};
// Cities for every company whose index is not 0.
const City kCities1[] = {
    {"Aguascalientes",
     "Aguascalientes",
     "Ags.",
     20000,
     21.8853,
     -102.2916,
     {"Centro", "Circunvalación Norte", "Jardines de la Asunción", "Bona Gens", "San Marcos"},
     "449"},
    {"Zacatecas",
     "Zacatecas",
     "Zac.",
     98000,
     22.7709,
     -102.5833,
     {"Centro", "Sierra de Álica", "Las Colinas", "La Escondida", "Díaz Ordaz"},
     "492"},
    {"Lagos de Moreno",
     "Jalisco",
     "Jal.",
     47400,
     21.3564,
     -101.9355,
     {"Centro", "La Luz", "El Refugio", "Las Arboledas", "San Felipe"},
     "474"},
};

// Returns n uppercase letters from A to Z, one draw per letter; n of zero gives an empty string
// and takes no draw.
QString rfcLetters(Random& rnd, int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s.append(QChar(u'A' + rnd.range(0, 25)));
    return s;
}

// "LA ESPERANZA" -> "La Esperanza"; short joining words stay lower case.
QString titleCase(const QString& text)
{
    // The whole text is lowercased before splitting on single spaces, so a joining word stays
    // lower case only when it is not the first: "EL ÁGUILA" gives "El Águila", while "PROYECTOS Y
    // OBRAS" gives "Proyectos y Obras".
    QStringList words = text.toLower().split(u' ');
    for (qsizetype i = 0; i < words.size(); ++i) {
        QString& w = words[i];
        const bool joining =
            i > 0 && (w == u"de" || w == u"del" || w == u"la" || w == u"las" || w == u"los" || w == u"y" || w == u"el");
        // Empty pieces from repeated spaces are skipped here, and the join puts the repeated
        // spaces back.
        if (!w.isEmpty() && !joining)
            w[0] = w[0].toUpper();
    }
    return words.join(u' ');
}

// Builds an email local part. Only ASCII letters and digits of the normalized, lowercased text are
// kept, and each space becomes a dot unless it would lead the result or follow another dot. Commas
// and the dots of "S.A." are dropped, so a plain text such as "Tienda El Porvenir" becomes
// "tienda.el.porvenir".
QString emailUser(const QString& text)
{
    QString s;
    for (const QChar c : normalizeSearchText(text).toLower())
        if (c.isLetterOrNumber() && c.unicode() < 128)
            s.append(c);
        else if (c == u' ' && !s.endsWith(u'.') && !s.isEmpty())
            s.append(u'.');
    // Trailing dots, left when the text ends in spaces or symbols, are trimmed before the result
    // is cut to 24 characters.
    while (s.endsWith(u'.'))
        s.chop(1);
    return s.left(24);
}

} // namespace

// For the company with index 0 the loop writes 105 clients numbered 1 to 105; any other company
// gets 43 clients numbered from 5001. The loop runs from 0 to count inclusive, and client 0 is the
// walk-in client.
void writeClients(DemoContext& ctx)
{
    Random& rnd = ctx.rnd;
    // The values passed to clientes.insert below are positional, so their order must match this
    // list exactly.
    QStringList cols = {"NuClienteKorvel",
                        "NuEmpresa",
                        "NuCliente",
                        "Nombre",
                        "Comercial",
                        "RFC",
                        "Calle",
                        "Numero",
                        "Interior",
                        "Colonia",
                        "Ciudad",
                        "Estado",
                        "Pais",
                        "CP",
                        "Email",
                        "Telefono",
                        "DomicilioEntrega",
                        "NuPrecio",
                        "Limite",
                        "NuTipoPago",
                        "DiasCredito",
                        "CreditoSuspendido",
                        "Extra1",
                        "Extra2",
                        "Extra3",
                        "Latitud",
                        "Longitud",
                        "RegimenFiscal",
                        "UsoCFDI",
                        "NuVendedor",
                        "EsPublicoGeneral",
                        "BuscaNombre"};
    Inserter clientes(ctx.store, QStringLiteral("clientes"), cols);

    for (const DemoCompany& company : ctx.companies) {
        const bool first = company.index == 0;
        const int count = first ? 104 : 42;
        int nu = first ? 1 : 5001;
        const City* cities = first ? kCities0 : kCities1;
        const int cityCount = first ? int(std::size(kCities0)) : int(std::size(kCities1));

        for (int i = 0; i <= count; ++i, ++nu) {
            DemoClient c;
            c.nu = nu;
            c.company = company.index;
            // Client 0, and every client whose i % 7 is below 4, goes to the first city; the
            // others use i % cityCount. For the first company, i = 6 gives 6 % 5 = 1, the second
            // city, while i = 5 gives 5 % 5 = 0, the first city again.
            const City& city = cities[i == 0 ? 0 : (i % 7 < 4 ? 0 : i % cityCount)];
            QString comercial;
            // The walk-in client gets a fixed name, RFC and tax codes and skips the kind, credit,
            // price-letter, email and position draws.
            if (i == 0) {
                c.publico = true;
                c.nombre = QStringLiteral("PÚBLICO EN GENERAL");
                comercial = QStringLiteral("Mostrador");
                c.rfc = QStringLiteral("XAXX010101000");
                c.regimen = QStringLiteral("616");
                c.usoCfdi = QStringLiteral("S01");
            } else {
                // Draws are inclusive, as the index draws elsewhere show: 0 to 5 gives a
                // person-run shop (six in ten), 6 to 8 a firm, and 9 a private buyer.
                const int kind = rnd.range(0, 9);
                const QString apellido1 = QString::fromUtf8(rnd.pick(kApellidos));
                const QString apellido2 = QString::fromUtf8(rnd.pick(kApellidos));
                const QString nombre = QString::fromUtf8(rnd.pick(kNombres));
                // Days stop at 28 so the date is valid in every month; for a firm the same date
                // supplies the RFC date digits.
                const QDate born(rnd.range(1958, 1995), rnd.range(1, 12), rnd.range(1, 28));
                if (kind < 6) {
                    // A shop run by a person: legal name is the owner, trade name the shop.
                    const int g = rnd.range(0, int(std::size(kGiros)) - 1);
                    const QString lema = QString::fromUtf8(rnd.pick(kLemas));
                    c.nombre = nombre + u' ' + apellido1 + u' ' + apellido2;
                    comercial = QString::fromUtf8(kGirosComercial[g]) + u' ' + titleCase(lema);
                    // The person RFC is the first two letters of the first surname, the first
                    // letter of the second surname and the first letter of the given name,
                    // normalized, followed by the six yyMMdd date digits, two random letters and
                    // one digit.
                    c.rfc = normalizeSearchText(apellido1.left(2) + apellido2.left(1) + nombre.left(1))
                        + born.toString(QStringLiteral("yyMMdd")) + rfcLetters(rnd, 2)
                        + QString::number(rnd.range(0, 9));
                    c.regimen = QStringLiteral("612");
                    c.usoCfdi = QStringLiteral("G01");
                } else if (kind < 9) {
                    const QString lema = QString::fromUtf8(rnd.pick(kLemas));
                    const QString tipo = QString::fromUtf8(rnd.pick(kEmpresas));
                    // CONSTRUCTORA with LA ESPERANZA gives the legal name "CONSTRUCTORA LA
                    // ESPERANZA, S.A. DE C.V." and the trade name "Constructora La Esperanza".
                    c.nombre = tipo + u' ' + lema + QStringLiteral(", S.A. DE C.V.");
                    comercial = titleCase(tipo) + u' ' + titleCase(lema);
                    // A firm RFC starts with three letters, not four: "C" plus "LA" gives "CLA"
                    // before normalization.
                    c.rfc = normalizeSearchText(tipo.left(1) + lema.left(2)) + born.toString(QStringLiteral("yyMMdd"))
                        + rfcLetters(rnd, 2) + QString::number(rnd.range(0, 9));
                    c.regimen = QStringLiteral("601");
                    c.usoCfdi = rnd.chance(0.5) ? QStringLiteral("G01") : QStringLiteral("G03");
                } else {
                    // A private buyer (a contractor, a plumber).
                    c.nombre = nombre + u' ' + apellido1 + u' ' + apellido2;
                    c.rfc = normalizeSearchText(apellido1.left(2) + apellido2.left(1) + nombre.left(1))
                        + born.toString(QStringLiteral("yyMMdd")) + rfcLetters(rnd, 2)
                        + QString::number(rnd.range(0, 9));
                    c.regimen = QStringLiteral("612");
                    c.usoCfdi = QStringLiteral("G03");
                }
                // Terms 0 to 2 mean cash. Terms 3 to 5 give 30 credit days, 6 and 7 give 15, and 8
                // and 9 give 45.
                const int terms = rnd.range(0, 9);
                c.credito = terms >= 3;
                c.dias = c.credito ? (terms < 6 ? 30 : terms < 8 ? 15 : 45) : 0;
                // The credit limit runs from 2 × 5000 = 10000 to 50 × 5000 = 250000 in steps of
                // 5000.
                c.limite = c.credito ? double(rnd.range(2, 50) * 5000) : 0;
                const int letter = rnd.range(0, 9);
                // Values 0 to 6 leave the letter empty; 7, 8 and 9 map to B, C and D, which are
                // written to the NuPrecio column.
                c.letra = letter < 7 ? QString() : QString(QChar(u'B' + letter - 7)); // B, C or D
            }
            c.ciudad = QString::fromUtf8(city.ciudad);
            c.estado = QString::fromUtf8(city.estado);
            c.colonia = QString::fromUtf8(city.colonias[rnd.range(0, 4)]);
            c.calle = QString::fromUtf8(rnd.pick(kCalles));
            c.numero = QString::number(rnd.range(10, 3999));
            // The draw still happens for the walk-in client but is multiplied by zero, so it gets
            // the bare base code, for example 37000 for León. Other clients get 37000 to 37090.
            c.cp = QString::number(city.cp + rnd.range(0, 90) * (i == 0 ? 0 : 1));
            // A three-digit lada plus seven drawn digits makes a ten-digit phone.
            c.telefono = QString::fromLatin1(city.lada) + rnd.digits(7);
            // For example "Calle Hidalgo 120, Col. Centro, León, Gto.".
            c.domicilio = QStringLiteral("%1 %2, Col. %3, %4, %5")
                              .arg(c.calle, c.numero, c.colonia, c.ciudad, QString::fromUtf8(city.abrev));
            if (!c.publico) {
                // The trade name is preferred for the local part; private buyers, who have none,
                // use their legal name.
                const QString local = emailUser(comercial.isEmpty() ? c.nombre : comercial);
                const char* const domains[] = {"gmail.com", "hotmail.com", "outlook.com", "prodigy.net.mx",
                                               "yahoo.com.mx"};
                c.email = local + u'@' + QString::fromLatin1(rnd.pick(domains));
                // A few clients were captured without position.
                if (!rnd.chance(0.06)) {
                    c.lat = city.lat + rnd.real(-0.045, 0.045);
                    c.lon = city.lon + rnd.real(-0.045, 0.045);
                }
            }
            // The seller list is filled by writeCompanies. For the first company it holds users 1,
            // 2, 6 and 7; an empty list gives seller 0.
            c.vendedor =
                company.vendedores.isEmpty() ? 0 : company.vendedores[rnd.range(0, int(company.vendedores.size()) - 1)];
            // The && skips the suspension draw for cash clients, so those clients take one draw
            // fewer.
            const bool suspended = c.credito && rnd.chance(0.05);
            const QString interior = rnd.chance(0.2) ? QStringLiteral("Local %1").arg(rnd.range(1, 12)) : QString();
            // About 15 percent get a separate warehouse delivery address; its street and number
            // are drawn only in that case, and the rest deliver to domicilio.
            const QString entrega = rnd.chance(0.15) ? QStringLiteral("Bodega: %1 %2, Col. %3, %4")
                                                           .arg(QString::fromUtf8(rnd.pick(kCalles)))
                                                           .arg(rnd.range(10, 999))
                                                           .arg(c.colonia, c.ciudad)
                                                     : c.domicilio;
            // NuCliente offsets the number by company: client 7 of the first company becomes
            // 100007, and client 5001 of another becomes 205001. NuTipoPago is 2 for credit and 1
            // for cash. Extra1 repeats the terms as text, and Extra2 names a route from 1 to 6.
            clientes.insert({c.nu,
                             company.index,
                             first ? 100000 + c.nu : 200000 + c.nu,
                             c.nombre,
                             comercial,
                             c.rfc,
                             c.calle,
                             c.numero,
                             interior,
                             c.colonia,
                             c.ciudad,
                             c.estado,
                             QStringLiteral("México"),
                             c.cp,
                             c.email,
                             c.telefono,
                             entrega,
                             c.letra,
                             c.limite,
                             c.credito ? 2 : 1,
                             c.dias,
                             suspended ? 1 : 0,
                             c.credito ? QStringLiteral("Crédito %1 días").arg(c.dias) : QStringLiteral("Contado"),
                             QStringLiteral("Ruta %1").arg(rnd.range(1, 6)),
                             QString(),
                             c.lat,
                             c.lon,
                             c.regimen,
                             c.usoCfdi,
                             c.vendedor,
                             c.publico ? 1 : 0,
                             normalizeSearchText(c.nombre + QStringLiteral(" | ") + comercial)});
            // Appended after the row is written; later steps read ctx.clients, where each
            // company's block begins with its walk-in client.
            ctx.clients.push_back(c);
        }
    }
}

} // namespace korvel::sandbox::demo

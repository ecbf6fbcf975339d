/*
 * Reads one company row from empresas into a CompanyInfo and maps a currency index to its
 * three-letter code.
 */
#include "server/orders/Company.h"

#include "server/RecordRows.h"
#include "server/SandboxFault.h"
#include "server/Store.h"

namespace korvel::sandbox {

// The names loadCompany reads through Row are the ones listed here, in the empresas table.
const RowColumns kEmpresasColumns{"Company/empresas",
                                  "empresas",
                                  {"Nombre", "Comercial", "RFC", "Domicilio", "Telefono", "Correo", "IVAIncluido",
                                   "OP_IEPS_SOBRE_IVA", "TASA2_INC_BASEIVA", "TC_VentaCredito", "RegimenFiscal",
                                   "LugarExpedicion", "NuCertificado"}};

CompanyInfo loadCompany(Store& store, int nuEmpresa)
{
    QSqlQuery q = store.exec(kEmpresasColumns.select() + QStringLiteral(" WHERE NuEmpresa = ?"), {nuEmpresa});
    const Row row(q, kEmpresasColumns);
    // A missing company raises SandboxFault instead of returning an empty record.
    if (!q.next())
        throw SandboxFault(QStringLiteral("La empresa %1 no existe en este servidor").arg(nuEmpresa));
    CompanyInfo c;
    c.nuEmpresa = nuEmpresa;
    c.nombre = row[u"Nombre"].toString();
    c.comercial = row[u"Comercial"].toString();
    c.rfc = row[u"RFC"].toString();
    c.domicilio = row[u"Domicilio"].toString();
    c.telefono = row[u"Telefono"].toString();
    c.correo = row[u"Correo"].toString();
    // Flags are stored as integers and only exactly 1 counts as true; OP_IEPS_SOBRE_IVA keeps its
    // number (0, 1 or 2, as TaxOptions reads it).
    c.taxes.ivaIncluido = row[u"IVAIncluido"].toInt() == 1;
    c.taxes.iepsSobreIva = row[u"OP_IEPS_SOBRE_IVA"].toInt();
    c.taxes.tasa2IncBaseIva = row[u"TASA2_INC_BASEIVA"].toInt() == 1;
    c.tcVenta = row[u"TC_VentaCredito"].toDouble();
    c.regimenFiscal = row[u"RegimenFiscal"].toString();
    c.lugarExpedicion = row[u"LugarExpedicion"].toString();
    c.nuCertificado = row[u"NuCertificado"].toString();
    return c;
}

// Only 1 gives MXN; 0, 2 or any unknown index gives USD.
QString currencyCode(int nuMoneda)
{
    return nuMoneda == 1 ? QStringLiteral("MXN") : QStringLiteral("USD");
}

} // namespace korvel::sandbox

/*
 * Two functions that each build a new list of column names on every call, so a caller may append
 * to its copy. The empresas names are bare, while the clientes names carry the alias c, so they
 * fit only queries that name that table c.
 */
#include "server/StoreColumns.h"

namespace korvel::sandbox {

// Twenty-five columns; the last two, PublicaFotosWeb and PublicaEntregasWeb, are the web switches,
// and none carries a table alias.
QStringList empresaRecordColumns()
{
    return {QStringLiteral("Nombre"),
            QStringLiteral("Comercial"),
            QStringLiteral("RFC"),
            QStringLiteral("Domicilio"),
            QStringLiteral("Telefono"),
            QStringLiteral("Correo"),
            QStringLiteral("Printer1"),
            QStringLiteral("Printer2"),
            QStringLiteral("Printer3"),
            QStringLiteral("Printer4"),
            QStringLiteral("Printer5"),
            QStringLiteral("ProTitulo1"),
            QStringLiteral("ProTitulo2"),
            QStringLiteral("ProTitulo3"),
            QStringLiteral("IVAIncluido"),
            QStringLiteral("OP_IEPS_SOBRE_IVA"),
            QStringLiteral("TC_VentaCredito"),
            QStringLiteral("TC_CobranzaCredito"),
            QStringLiteral("OP_AUTHPEDIDOPRECIO"),
            QStringLiteral("OP_MOSTRARPIEZAS"),
            QStringLiteral("OP_AUTOGEN_PRECIOPACTO"),
            QStringLiteral("FOLIOTRUPERLINEA"),
            QStringLiteral("TASA2_INC_BASEIVA"),
            QStringLiteral("PublicaFotosWeb"),
            QStringLiteral("PublicaEntregasWeb")};
}

QStringList clienteRecordColumns()
{
    // Twenty-four columns, each with the c. prefix and none of them Saldo, so a reader adds its
    // own balance expression to the select list.
    return {QStringLiteral("c.NuClienteKorvel"),
            QStringLiteral("c.NuCliente"),
            QStringLiteral("c.Nombre"),
            QStringLiteral("c.Comercial"),
            QStringLiteral("c.RFC"),
            QStringLiteral("c.Calle"),
            QStringLiteral("c.Numero"),
            QStringLiteral("c.Interior"),
            QStringLiteral("c.Colonia"),
            QStringLiteral("c.Ciudad"),
            QStringLiteral("c.Estado"),
            QStringLiteral("c.Pais"),
            QStringLiteral("c.CP"),
            QStringLiteral("c.Email"),
            QStringLiteral("c.Telefono"),
            QStringLiteral("c.DomicilioEntrega"),
            QStringLiteral("c.NuPrecio"),
            QStringLiteral("c.Limite"),
            QStringLiteral("c.NuTipoPago"),
            QStringLiteral("c.Extra1"),
            QStringLiteral("c.Extra2"),
            QStringLiteral("c.Extra3"),
            QStringLiteral("c.Latitud"),
            QStringLiteral("c.Longitud")};
}

} // namespace korvel::sandbox

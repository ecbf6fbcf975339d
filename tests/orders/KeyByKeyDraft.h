/*
 * Writes one order as a draft into two INI files in a folder. The header file holds the client and
 * order fields in section PedidoC. The lines file holds one section per detail line, PedidoD0,
 * PedidoD1 and so on, in ArrayDetalle order. Every number goes through IniFile with the given
 * locale, so a caller can make drafts with either point or comma decimals. A non-empty save id
 * goes into both files and ties a header to its lines; an empty id leaves both Guardado entries
 * out.
 */
#pragma once
// The draft as the key-by-key INI writer makes it: one INI call per value,
// each reading and rewriting its file. The reference of the draft tests and
// of the draft-save benchmark.

#include "IkorvelRecords.h"
#include "shell/settings/IniFile.h"

#include <QDir>
#include <QLocale>
#include <QString>

namespace korvel::testing {

// The draft as the key-by-key writer makes it: one INI call per value.
inline void writeKeyByKey(const TPedido& order, const QString& folder, const QLocale& locale, const QString& saveId)
{
    // The two file names are fixed, and the draft tests read these same names back to compare
    // bytes.
    IniFile header(QDir(folder).filePath(QStringLiteral("ZFKorvelPed.ini")), locale);
    IniFile lines(QDir(folder).filePath(QStringLiteral("ZFKorvelDet.ini")), locale);
    const QString c = QStringLiteral("PedidoC");
    const TCliente& k = order.Cliente;
    header.writeInteger(c, QStringLiteral("NuClienteKorvel"), k.NuClienteKorvel);
    header.writeInteger(c, QStringLiteral("NuCliente"), k.NuCliente);
    // This array runs parallel to names below: the string at index i is written under the key at
    // index i. Both arrays must keep the same 18 entries in the same order, matching the loop
    // bound.
    const QString* texts[] = {&k.Nombre,   &k.Comercial,        &k.RFC,      &k.Calle,  &k.Numero, &k.Interior,
                              &k.Colonia,  &k.Ciudad,           &k.Estado,   &k.Pais,   &k.CP,     &k.Email,
                              &k.Telefono, &k.DomicilioEntrega, &k.NuPrecio, &k.Extra1, &k.Extra2, &k.Extra3};
    const char* names[] = {"Nombre",   "Comercial",        "RFC",      "Calle",  "Numero", "Interior",
                           "Colonia",  "Ciudad",           "Estado",   "Pais",   "CP",     "Email",
                           "Telefono", "DomicilioEntrega", "NuPrecio", "Extra1", "Extra2", "Extra3"};
    for (int i = 0; i < 18; ++i)
        header.writeString(c, QString::fromLatin1(names[i]), *texts[i]);
    header.writeReal(c, QStringLiteral("Saldo"), k.Saldo);
    header.writeReal(c, QStringLiteral("Limite"), k.Limite);
    header.writeInteger(c, QStringLiteral("NuTipoPago"), k.NuTipoPago);
    // Only the date of the order is kept, with the time set to midnight, so a draft read back
    // always shows 00:00.
    header.writeDateTime(c, QStringLiteral("Fecha"), QDateTime(order.Fecha.date, QTime(0, 0)));
    header.writeInteger(c, QStringLiteral("NuPedido"), order.NuPedido);
    header.writeInteger(c, QStringLiteral("NuMoneda"), order.NuMoneda);
    // Cont comes from the size of ArrayDetalle, not from order.Count, so the file follows the real
    // lines even if Count is stale.
    header.writeInteger(c, QStringLiteral("Cont"), int(order.ArrayDetalle.size()));
    if (!saveId.isEmpty()) {
        header.writeString(c, QStringLiteral("Guardado"), saveId);
        // In the lines file the id sits in a section of its own, also named Guardado.
        lines.writeString(QStringLiteral("Guardado"), QStringLiteral("Guardado"), saveId);
    }
    int i = 0;
    for (const TDetalle& d : order.ArrayDetalle) {
        // Sections count from zero, so the third line goes to PedidoD2.
        const QString s = QStringLiteral("PedidoD%1").arg(i++);
        lines.writeInteger(s, QStringLiteral("NuDetalle"), d.NuDetalle);
        lines.writeString(s, QStringLiteral("NuProducto"), d.NuProducto);
        lines.writeString(s, QStringLiteral("BarCode"), d.BarCode);
        lines.writeString(s, QStringLiteral("Producto"), d.Producto);
        lines.writeString(s, QStringLiteral("Observacion"), d.Observacion);
        // This array runs parallel to realNames, ten entries each; Total is stored under the
        // upper-case key TOTAL.
        const double reals[] = {d.Cantidad, d.Precio, d.Descuento, d.TasaIVA, d.TasaIEPS,
                                d.SubTotal, d.IVA,    d.IEPS,      d.Total,   d.PreOri};
        const char* realNames[] = {"Cantidad", "Precio", "Descuento", "TasaIVA", "TasaIEPS",
                                   "SubTotal", "IVA",    "IEPS",      "TOTAL",   "PreOri"};
        for (int r = 0; r < 10; ++r)
            lines.writeReal(s, QString::fromLatin1(realNames[r]), reals[r]);
        const QString* esp[] = {&d.Esp1, &d.Esp2, &d.Esp3, &d.Esp4, &d.Esp5, &d.Esp6};
        for (int e = 0; e < 6; ++e)
            lines.writeString(s, QStringLiteral("Esp%1").arg(e + 1), *esp[e]);
        lines.writeSwitch(s, QStringLiteral("UsarMultiUnidad"), d.UsarMultiUnidad);
        lines.writeInteger(s, QStringLiteral("VNuMedida"), d.VNuMedida);
        lines.writeReal(s, QStringLiteral("VUnidades"), d.VUnidades);
        lines.writeString(s, QStringLiteral("Unidad"), d.Unidad);
        lines.writeString(s, QStringLiteral("REQ_AUTH"), d.REQ_AUTH);
        lines.writeReal(s, QStringLiteral("PrecioPacto"), d.PrecioPacto);
    }
}

} // namespace korvel::testing

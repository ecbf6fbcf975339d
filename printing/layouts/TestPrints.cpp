/*
 * Builds the printer screen's two test prints from fixed sample data. `defaultTicketTestData`
 * supplies the header lines and QR payload that `ticketTestPrint` uses. `labelTestPrint` writes a
 * fixed SLCS label or, for any other command set, fills the user's label template with a sample
 * `LabelData`, so the template itself is exercised.
 */
#include "printing/layouts/TestPrints.h"

#include "printing/commands/LabelTemplate.h"

namespace korvel::printing {

TicketTestData defaultTicketTestData()
{
    // The first element is the three header lines, which `ticketTestPrint` reads by index; the
    // second is the QR payload.
    return {{QStringLiteral("DISTRIBUIDORA KORVEL"), QStringLiteral("Av. Juarez 100, Centro, CP 06000"),
             QStringLiteral("soporte@korvel.example")},
            QStringLiteral("https://verificacfdi.facturaelectronica.sat.gob.mx/default.aspx")};
}

LayoutResult labelTestPrint(TicketJob& job, const QString& templateText, const TicketContext& context)
{
    const QString name = QStringLiteral("ACEITE MOBIL SUPER 10W-30 1/946 ml");
    // SLCS ignores `templateText` and prints a fixed label.
    if (job.commandSet() == CommandSet::Slcs) {
        job.IniciarTrabajo();
        job.append("SL200,20,C\r\n");
        job.ImprimirLinea(name, Normal, true, Centre);
        job.ImprimirLinea(QStringLiteral("$ 678.98"), Large, true, Centre);
        job.ImprimirCodigoBarras(1, 2, 100, BarcodeKind::Code93, QStringLiteral("1234567890123"));
        job.TerminarTrabajo();
        return {true, {}};
    }
    // The sample is brace-initialized, so its order (number, barcode, price, unit, name) must
    // follow `LabelData`'s member order.
    ImprimirPlantilla(job, templateText,
                      {QStringLiteral("73832"), QStringLiteral("7501116206926"), 628.89, QStringLiteral("Pieza"), name},
                      context.locale);
    return {true, {}};
}

LayoutResult ticketTestPrint(TicketJob& job, const TicketTestData& data)
{
    const QStringList header = data.sampleHeader;
    job.IniciarTrabajo();
    job.FijarEspacioLinea();
    job.PruebaAnchos();
    // `QStringList::value` returns an empty string past the end, so a header with fewer than three
    // lines prints blank lines instead of failing.
    job.ImprimirLinea(header.value(0), Large, true, Centre);
    job.ImprimirLinea(header.value(1), Small, true, Centre);
    job.ImprimirLinea(header.value(2), Small, true, Centre);
    job.AvanzarLineas(1);
    // The columns are aligned with spaces, which holds only because the heading and the rows share
    // the Small size and Left alignment.
    job.ImprimirLinea(QStringLiteral("CANT    DESCRIPCION          IMPORTE"), Small, true, Left);
    job.LineaGuiones();
    job.ImprimirLinea(QStringLiteral("1       Impresora Terminca    300.00"), Small, true, Left);
    job.ImprimirLinea(QStringLiteral("1       Pantalla Tocuh        900.00"), Small, true, Left);
    job.ImprimirLinea(QStringLiteral("2       Teclados              100.00"), Small, true, Left);
    job.LineaGuiones();
    job.TerminarTrabajo();
    job.ImprimirLinea(QStringLiteral("Total: 1,300.00"), Small, true, Right);
    job.ImprimirLinea(QStringLiteral("Pago en Efectivo"), Small, false, Right);
    job.AvanzarLineas(1);
    // The Code93 sample goes before the QR so both barcode kinds are tried in one print.
    job.ImprimirCodigoBarras(0, 1, 100, BarcodeKind::Code93, QStringLiteral("123456"));
    job.AvanzarLineas(1);
    job.ImprimirLinea(QStringLiteral("7501116206926"), Small, true, Centre);
    // The QR encodes `data.qrData` as given.
    job.ImprimirQR(0, data.qrData);
    job.AvanzarLineas(1);
    job.LineaGuiones();
    job.TerminarTrabajo();
    return {true, {}};
}

} // namespace korvel::printing

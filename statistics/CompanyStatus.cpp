/*
 * Turns one branch's company status record into list rows. companyStatusRows starts with a header
 * from the chosen branch row, lets salesSections or purchaseSections fill a StatusList, and closes
 * with a footer naming the day. StatusList holds the rows while they are built, and its always and
 * positive methods decide which amounts are listed. Every amount passes through toCents before it
 * is compared, summed or written. The "Otras formas de pago" lines are derived as a total minus
 * the sum of the listed forms, both in cents.
 */
#include "statistics/CompanyStatus.h"

#include "statistics/Amounts.h"
#include "statistics/DateTexts.h"

#include <initializer_list>

namespace korvel {
namespace {

// One labelled amount of a payment-form group; the UTF-16 label becomes a QString only when the
// line is listed.
struct Line {
    const char16_t* label;
    double amount;
};

// Amounts are compared and added as the cents they show, so a difference of
// rounding noise never lists "Otras formas de pago" at $ 0.00.
class StatusList {
public:
    void header(const QString& text) { m_rows.append(headerRow(text)); }
    // Shown even when 0.
    void always(const QString& label, qint64 cents)
    {
        m_rows.append(itemRow(label, QString(), centsText(cents), RowIcon::Amount));
    }
    void always(const char16_t* label, double amount) { always(QString::fromUtf16(label), toCents(amount)); }
    // Shown only when greater than 0.
    void positive(const char16_t* label, qint64 cents)
    {
        if (cents > 0)
            always(QString::fromUtf16(label), cents);
    }
    // Each line is converted to cents on its own and listed only when the result is above 0, in
    // the order given.
    void positive(std::initializer_list<Line> lines)
    {
        for (const Line& l : lines)
            positive(l.label, toCents(l.amount));
    }
    void footer(const QString& text) { m_rows.append(footerRow(text)); }
    // The rows are moved out, so call this once, after the last row has been added.
    ListRows take() { return std::move(m_rows); }

private:
    ListRows m_rows;
};

// Sums the lines cent by cent, as positive converts each of them, so a remainder taken from a
// total agrees with the forms listed.
qint64 centsOf(std::initializer_list<Line> lines)
{
    qint64 sum = 0;
    for (const Line& l : lines)
        sum += toCents(l.amount);
    return sum;
}

qint64 centsOf(double a, double b)
{
    return toCents(a) + toCents(b);
}

// The pairs point into `s`, so the array is used only while `s` lives. A product with an empty
// name is skipped; one with an amount of 0 is still listed.
void topProducts(StatusList& list, const TEstatusEmpresa& s)
{
    const std::pair<const QString*, double> top[] = {
        {&s.Mas1VendidoProducto, s.Mas1VendidoProductoT}, {&s.Mas2VendidoProducto, s.Mas2VendidoProductoT},
        {&s.Mas3VendidoProducto, s.Mas3VendidoProductoT}, {&s.Mas4VendidoProducto, s.Mas4VendidoProductoT},
        {&s.Mas5VendidoProducto, s.Mas5VendidoProductoT}, {&s.Mas6VendidoProducto, s.Mas6VendidoProductoT},
        {&s.Mas7VendidoProducto, s.Mas7VendidoProductoT}, {&s.Mas8VendidoProducto, s.Mas8VendidoProductoT},
        {&s.Mas9VendidoProducto, s.Mas9VendidoProductoT}, {&s.Mas10VendidoProducto, s.Mas10VendidoProductoT},
    };
    for (const auto& [name, amount] : top)
        if (!name->isEmpty())
            list.always(*name, toCents(amount));
}

void salesSections(StatusList& list, const TEstatusEmpresa& s, bool withTaxes)
{
    list.header(QStringLiteral("RESUMEN DE VENTAS"));
    list.always(u"Ventas de Contado", s.VentasContado);
    list.always(u"Ventas de Crédito", s.VentasCredito);
    list.always(QStringLiteral("TOTAL DE VENTAS"), centsOf(s.VentasContado, s.VentasCredito));
    // The sales payment forms appear only when cash sales come to more than 0 cents; the credit
    // note, collection, receivable and product sections follow in any case.
    if (toCents(s.VentasContado) > 0) {
        const std::initializer_list<Line> forms = {
            {u"Efectivo", s.CobradoEfectivo},
            {u"Tarjeta de Credito", s.CobradoTarjetaCred},
            {u"Tarjeta de Debito", s.CobradoTarjetaDeb},
            {u"Transferencia Electrónica", s.CobradoTransfer},
            {u"Cheque Nominativo", s.CobradoCheque},
            {u"Vales de Despensa", s.CobradoVales},
            {u"Monedero Electrónico", s.CobradoMonedero},
        };
        list.header(QStringLiteral("FORMA DE PAGO VENTAS"));
        list.positive(forms);
        // Example: cash 100.00 and credit 50.00 give 15000 cents; listed forms summing 120.00 give
        // 12000, leaving 3000 cents as other forms. Listed only with taxes and when the remainder
        // is above 0.
        if (withTaxes)
            list.positive(u"Otras formas de pago", centsOf(s.VentasContado, s.VentasCredito) - centsOf(forms));
    }

    list.header(QStringLiteral("RESUMEN NOTAS DE CREDITO"));
    list.always(u"N.C. por Devolución", s.NC_Devolucion);
    list.always(u"N.C. por Ajuste Manual", s.NC_Manual);
    list.always(QStringLiteral("TOTAL DE NC"), centsOf(s.NC_Devolucion, s.NC_Manual));

    list.header(QStringLiteral("RESUMEN COBRANZA"));
    list.always(u"Cobranza de Créditos", s.Cobranza);
    const std::initializer_list<Line> collected = {
        {u"Efectivo", s.CobranzaEfectivo},
        {u"Tarjeta de Credito", s.CobranzaTarjetaCred},
        {u"Tarjeta de Debito", s.CobranzaTarjetaDeb},
        {u"Transferencia Electrónica", s.CobranzaTransfer},
        {u"Cheque Nominativo", s.CobranzaCheque},
        {u"Vales de Despensa", s.CobranzaVales},
        {u"Monedero Electrónico", s.CobranzaMonedero},
        {u"Dinero Electrónico", s.CobranzaDinero},
        {u"Condonación", s.CobranzaCondonacion},
    };
    list.header(QStringLiteral("FORMA DE PAGO COBRANZA"));
    list.positive(collected);
    // Unlike sales, this remainder does not depend on withTaxes: the collection total minus the
    // nine listed forms, listed when above 0.
    list.positive(u"Otras formas de pago", toCents(s.Cobranza) - centsOf(collected));

    list.header(QStringLiteral("RESUMEN CUENTAS X COBRAR"));
    list.always(u"Cuentas en MXN", s.CtaXCobrarMXN);
    list.always(u"Cuentas en USD", s.CtaXCobrarUSD);
    // An empty header row sets the product section apart from the receivables.
    list.header(QString());
    list.header(QStringLiteral("PRODUCTOS MAS VENDIDOS"));
    topProducts(list, s);
}

void purchaseSections(StatusList& list, const TEstatusEmpresa& s)
{
    list.header(QStringLiteral("RESUMEN DE COMPRAS"));
    // Purchases read the same record fields as sales (VentasContado, VentasCredito, CtaXCobrarMXN,
    // CtaXCobrarUSD); only the labels differ.
    list.always(u"Compras de Contado", s.VentasContado);
    list.always(u"Compras de Crédito", s.VentasCredito);
    list.always(QStringLiteral("TOTAL DE COMPRAS"), centsOf(s.VentasContado, s.VentasCredito));
    list.header(QStringLiteral("RESUMEN CUENTAS X PAGAR"));
    list.always(u"Cuentas en MXN", s.CtaXCobrarMXN);
    list.always(u"Cuentas en USD", s.CtaXCobrarUSD);
    list.header(QString());
    list.header(QStringLiteral("PRODUCTOS MAS COMPRADOS"));
    topProducts(list, s);
}

} // namespace

ListRows companyStatusRows(const TEstatusEmpresa& status, StatisticsKind kind, bool withTaxes, const ListRow& branchRow,
                           const QDate& date)
{
    StatusList list;
    ListRows head{headerRow(branchRow.text, branchRow.secondLine)};
    // Ventas gets the sales sections and any other kind the purchase sections; withTaxes matters
    // only for sales.
    if (kind == StatisticsKind::Ventas)
        salesSections(list, status, withTaxes);
    else
        purchaseSections(list, status);
    list.footer(QStringLiteral("ESTATUS - ") + dayTitle(date));
    return head + list.take();
}

} // namespace korvel

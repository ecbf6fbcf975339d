/*
 * Holds the send form that QML binds to: indices into the SAT item lists, the chosen operation,
 * the notes, the capture date and time, and the delivery date. Each setter checks its index
 * against its list and emits formChanged, so one signal refreshes every form property. open()
 * fixes the capture time and delivery date, reapplies the payment-method rule, then shows the
 * panel. The presets and reset() write the fields directly and emit once.
 */
#include "orders/OrderSendPanel.h"

#include "util/Formatting.h"

namespace korvel {

// Starts with the items offered without invoicing; setInvoicing() widens the list once the grant
// is known.
OrderSendPanel::OrderSendPanel(QObject* parent) : QObject(parent), m_operacionItems(sendOperationItems(false))
{}

QString OrderSendPanel::fechaText() const
{
    const QDate d = m_captured.date();
    // Before open() the capture time is invalid, so the date and the time show empty text.
    if (!d.isValid())
        return {};
    return QStringLiteral("%1/%2/%3")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(monthName(100 + d.month()))
        .arg(d.year(), 4, 10, QLatin1Char('0'));
}

QString OrderSendPanel::horaText() const
{
    return m_captured.isValid() ? m_captured.time().toString(QStringLiteral("HH:mm:ss")) : QString();
}

QString OrderSendPanel::fechaEntregaText() const
{
    return dayFirstDate(m_fechaEntrega);
}

void OrderSendPanel::setInvoicing(bool invoicing)
{
    const QStringList items = sendOperationItems(invoicing);
    if (items == m_operacionItems)
        return;
    m_operacionItems = items;
    emit operacionItemsChanged();
    // When the grant is removed, the list drops to three items, so a processing operation at index
    // 3 to 5 falls back to the first item, for example 4 becomes 0.
    if (m_operacion >= items.size())
        setOperacion(0);
}

void OrderSendPanel::open(const QDateTime& now, const QDateTime& captured)
{
    // Without a stored capture time, the time is rebuilt from its hour, minute and second,
    // dropping milliseconds (10:15:30.742 becomes 10:15:30); the capture time is compared when
    // searching for an order saved earlier.
    m_captured = captured.isValid()
        ? captured
        : QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
    m_fechaEntrega = now.date();
    // Reapplying the current method forces "Por Definir" again when credit is selected, since a
    // preset may have written another form directly.
    MetodoPagoChange(m_metodo);
    emit formChanged();
    if (!m_visible) {
        m_visible = true;
        emit visibleChanged();
    }
}

void OrderSendPanel::close()
{
    if (!m_visible)
        return;
    m_visible = false;
    emit visibleChanged();
}

void OrderSendPanel::setSaving(bool saving)
{
    if (m_saving == saving)
        return;
    m_saving = saving;
    emit savingChanged();
}

void OrderSendPanel::MetodoPagoChange(int index)
{
    // An unchanged index is not skipped, so open() can reapply the rule; leaving credit keeps the
    // form that credit forced until the user changes it.
    if (index < 0 || index >= metodoPagoItems().size())
        return;
    m_metodo = index;
    if (m_metodo == kMetodoCredito)
        m_forma = kFormaPorDefinir;
    emit formChanged();
}

void OrderSendPanel::setForma(int index)
{
    // While credit is selected the form stays locked at "Por Definir".
    if (index < 0 || index >= formaPagoItems().size() || !formaEnabled() || index == m_forma)
        return;
    m_forma = index;
    emit formChanged();
}

void OrderSendPanel::setUso(int index)
{
    if (index < 0 || index >= usoCfdiItems().size() || index == m_uso)
        return;
    m_uso = index;
    emit formChanged();
}

void OrderSendPanel::setOperacion(int index)
{
    if (index < 0 || index >= m_operacionItems.size() || index == m_operacion)
        return;
    m_operacion = index;
    emit formChanged();
}

void OrderSendPanel::setNotas(const QString& notas)
{
    // The server keeps at most 4000 characters of notes.
    const QString bounded = notas.left(4000);
    if (bounded == m_notas)
        return;
    m_notas = bounded;
    emit formChanged();
}

void OrderSendPanel::setFechaEntrega(const QDate& date)
{
    if (!date.isValid() || date == m_fechaEntrega)
        return;
    m_fechaEntrega = date;
    emit formChanged();
}

void OrderSendPanel::setFechaEntregaText(const QString& text)
{
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (d.isValid())
        setFechaEntrega(d);
    else
        emit formChanged(); // the field shows the date kept
}

void OrderSendPanel::presetForClient(int nuTipoPago)
{
    // Payment type 1 selects the first method; any other value selects credit, which also locks
    // the form.
    MetodoPagoChange(nuTipoPago == 1 ? 0 : kMetodoCredito);
}

void OrderSendPanel::presetFromOrder(const TPedido& order)
{
    // The indices are written directly, bypassing the credit rule; open() restores it. An empty
    // code falls back to the first item.
    m_metodo = itemIndexFor(metodoPagoItems(), order.MetodoPago);
    m_forma = itemIndexFor(formaPagoItems(), order.FormaPago);
    m_uso = itemIndexFor(usoCfdiItems(), order.UsoCFDI);
    m_notas = order.Notas;
    // Step 0 maps to DejarEnCaptura, step 9 to GenerarCotizacion, and any other step to
    // EnviarPedido; all three are among the items offered without invoicing.
    m_operacion = order.NuPaso == 0 ? int(SendOperation::DejarEnCaptura)
        : order.NuPaso == 9         ? int(SendOperation::GenerarCotizacion)
                                    : int(SendOperation::EnviarPedido);
    emit formChanged();
}

void OrderSendPanel::reset()
{
    // Resetting leaves the operation and both dates as they were.
    m_metodo = 0;
    m_forma = kFormaPorDefinir;
    m_uso = kUsoGastosGenerales;
    m_notas.clear();
    emit formChanged();
}

} // namespace korvel

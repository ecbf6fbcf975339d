/*
 * Turns the send choices of the order screen into calls on the Ikorvel service, and turns the
 * answers into an outcome for the screen. A fixed table gives each SendOperation its menu text,
 * the numbers sent with it and its success text. The SAT payment lists, their code prefixes and
 * the texts for the processing codes sit beside the table. sendOrder takes one of three paths: it
 * modifies an order the server already holds, looks up a save whose answer was lost, or checks the
 * order and saves it afresh. For operations with a process code it then processes the saved order.
 * Each early stop returns the SendOutcome built so far, with its state and messages.
 */
#include "orders/OrderSend.h"

#include "service/Ikorvel.h"
#include "service/TransportErrors.h"

namespace korvel {

const SendOperationInfo& sendOperationInfo(SendOperation operation)
{
    static const SendOperationInfo table[] = {
        {QStringLiteral("Enviar como Pedido"), 1, QStringLiteral("PEDIDO"), 0, {}},
        {QStringLiteral("Generar Cotización"), 9, QStringLiteral("COTIZACION"), 0, {}},
        {QStringLiteral("Dejar En Captura"), 0, QStringLiteral("EN CAPTURA"), 0, {}},
        {QStringLiteral("Generar Factura"), 1, QStringLiteral("PRE-FACTURA"), 2,
         QStringLiteral("Se ha Facturado con Exito")},
        {QStringLiteral("Generar Ticket"), 1, QStringLiteral("TICKET"), 5,
         QStringLiteral("Se ha generado Ticket con Exito")},
        {QStringLiteral("Solo Entregar"), 1, QStringLiteral("TICKET"), 6,
         QStringLiteral("Se ha Entregado Ticket con Exito")},
    };
    const int i = int(operation);
    // Entries follow the order of the SendOperation values. A value outside the table gets the
    // first entry, so 7 gives "Enviar como Pedido".
    return table[i >= 0 && i < 6 ? i : 0];
}

QStringList sendOperationItems(bool invoicing)
{
    QStringList items;
    // Without invoicing only the first three choices are offered: order, quotation and capture.
    // Invoicing adds invoice, ticket and deliver-only.
    for (int i = 0; i < (invoicing ? 6 : 3); ++i)
        items << sendOperationInfo(SendOperation(i)).item;
    return items;
}

int procesoFor(SendOperation operation)
{
    const int code = sendOperationInfo(operation).proceso;
    // Operations whose table code is 0 get 2, so "Enviar como Pedido" yields 2 and "Generar
    // Ticket" yields 5.
    return code > 0 ? code : 2;
}

const QStringList& metodoPagoItems()
{
    static const QStringList items{QStringLiteral("PUE - Contado"), QStringLiteral("PPD - Crédito")};
    return items;
}

const QStringList& formaPagoItems()
{
    static const QStringList items{QStringLiteral("01 - Efectivo"),
                                   QStringLiteral("02 - Cheque Nominativo"),
                                   QStringLiteral("03 - Transferencia E. F."),
                                   QStringLiteral("04 - Tarjeta Crédito"),
                                   QStringLiteral("28 - Tarjeta Debito"),
                                   QStringLiteral("99 - Por Definir")};
    return items;
}

const QStringList& usoCfdiItems()
{
    static const QStringList items{
        QStringLiteral("G01 - Adquisición de mercancias"),
        QStringLiteral("G02 - Devoluciones, descuentos o bonificaciones"),
        QStringLiteral("G03 - Gastos en general"),
        QStringLiteral("I01 - Construcciones"),
        QStringLiteral("I02 - Mobilario y equipo de oficina por inversiones"),
        QStringLiteral("I03 - Equipo de transporte"),
        QStringLiteral("I04 - Equipo de computo y accesorios"),
        QStringLiteral("I05 - Dados, troqueles, moldes, matrices y herramental"),
        QStringLiteral("I06 - Comunicaciones telefónicas"),
        QStringLiteral("I07 - Comunicaciones satelitales"),
        QStringLiteral("I08 - Otra maquinaria y equipo"),
        QStringLiteral("D01 - Honorarios médicos, dentales y gastos hospitalarios."),
        QStringLiteral("D02 - Gastos médicos por incapacidad o discapacidad"),
        QStringLiteral("D03 - Gastos funerales."),
        QStringLiteral("D04 - Donativos."),
        QStringLiteral("D05 - Intereses reales efectivamente pagados por créditos hipotecarios (casa habitación)."),
        QStringLiteral("D06 - Aportaciones voluntarias al SAR."),
        QStringLiteral("D07 - Primas por seguros de gastos médicos."),
        QStringLiteral("D08 - Gastos de transportación escolar obligatoria."),
        QStringLiteral("D09 - Depósitos en cuentas para el ahorro, primas que tengan como base planes de pensiones."),
        QStringLiteral("D10 - Pagos por servicios educativos (colegiaturas)"),
        QStringLiteral("P01 - Por definir"),
    };
    return items;
}

// Each code is the fixed-width prefix of its item: "PUE - Contado" gives "PUE", and the same holds
// for "01" and "G01" below.
QString metodoPagoCode(const QString& item)
{
    return item.left(3);
}

QString formaPagoCode(const QString& item)
{
    return item.left(2);
}

QString usoCfdiCode(const QString& item)
{
    return item.left(3);
}

int itemIndexFor(const QStringList& items, const QString& code)
{
    // The first item that contains the code wins, so formaPagoItems() with "28" gives 4. A code
    // found nowhere gives 0, the same index as the first item.
    for (int i = 0; i < items.size(); ++i) {
        if (items[i].contains(code))
            return i;
    }
    return 0;
}

QString procesarCarroMessage(int code)
{
    // Only 2 means success. Codes past 5 all report a lack of access and show the number, for
    // example 7.
    switch (code) {
    case 0: return QStringLiteral("Error. No existe el Pedido");
    case 1: return QStringLiteral("Error. El pedido no esta En Proceso");
    case 2: return QStringLiteral("Procesado Exitosamente...");
    case 3: return QStringLiteral("Error, No se completo el proceso");
    case 4: return QStringLiteral("Error, No se pudo entregar");
    case 5: return QStringLiteral("Error, Se genero, pero No se pudo entregar");
    default: return QStringLiteral("El usuario no tiene acceso (%1)").arg(code);
    }
}

ProcessResult procesarCarro(Ikorvel& service, const QString& user, const QString& pass, int nuPedido, int proceso)
{
    ProcessResult r;
    // The service returns the code and fills folioVenta through its last argument.
    r.code = service.Procesar_Carro(user, pass, nuPedido, proceso, r.folioVenta);
    return r;
}

SendOutcome sendOrder(Ikorvel& service, const SendRequest& rq)
{
    SendOutcome out;
    const SendOperationInfo& op = sendOperationInfo(rq.operation);
    const TPedido& order = rq.order;
    // current describes this order's content and user, and lookups compare a found order against
    // it.
    const SavedOrderKey current = savedOrderKey(order, rq.nuUser);
    out.key = current;
    // Both helpers set the state and return a copy of the outcome. A branch can therefore either
    // return refuse(...) directly or call it and return out itself.
    auto refuse = [&](const QString& title, const QString& text) {
        out.state = SendOutcome::State::Refused;
        out.messages << SendMessage{title, text, 0};
        return out;
    };
    auto unreachable = [&](const ServiceError& e) {
        out.state = SendOutcome::State::Unreachable;
        out.unreachable = e.message();
        return out;
    };
    // The search for saves whose answers were lost; sets the state when it
    // settles the matter.
    auto search = [&](const QList<SavedOrderKey>& keys, bool askWhenMissing) -> bool {
        // The key becomes the last key searched for even when nothing is found, which is why the
        // full-send branch resets it.
        out.key = keys.back();
        std::optional<StoredOrder> found;
        try {
            found = findStoredOrder(service, rq.user, rq.pass, keys);
        } catch (const ServiceError& e) {
            // A failed lookup cannot tell a saved order from an unsaved one, so the state is
            // Unconfirmed and nothing is sent.
            out.state = SendOutcome::State::Unconfirmed;
            out.messages << SendMessage{QStringLiteral("Error"),
                                        QStringLiteral("No se recibió la respuesta del servidor y no se pudo comprobar "
                                                       "si el pedido quedó registrado (%1). Presione Guardar para "
                                                       "comprobarlo de nuevo; el pedido no se enviará dos veces.")
                                            .arg(e.message()),
                                        0};
            return true;
        }
        if (found) {
            out.nuPedido = found->nuPedido;
            out.key = found->key;
            if (!found->key.sameContent(current)) {
                // Registered as it was sent before the later changes: never
                // dropped, the user decides.
                out.state = SendOutcome::State::Differs;
                return true;
            }
            out.state = SendOutcome::State::Saved;
            out.messages << SendMessage{
                QStringLiteral("Pedido"),
                QStringLiteral("El pedido ya fue registrado con el número %1").arg(found->nuPedido), 1};
            return true;
        }
        // With askWhenMissing, a missing order stops as NotStored so the user can decide. Without
        // it, false lets the caller go on sending.
        if (askWhenMissing) {
            out.state = SendOutcome::State::NotStored;
            return true;
        }
        return false;
    };

    // `Modificar_Carro` of `changed`; false when the outcome is settled otherwise.
    auto modify = [&](const TPedido& changed) -> bool {
        int code = 0;
        try {
            code = service.Modificar_Carro(rq.user, rq.pass, changed);
        } catch (const ServiceError& e) {
            // An error raised before the request left means Unreachable; any other error gets the
            // -88 text.
            if (e.requestNotSent())
                unreachable(e);
            else
                refuse(QStringLiteral("Error"), QStringLiteral("Error desconocido -88: ") + e.message());
            return false;
        }
        // 5 is the only success code of Modificar_Carro; any other code is refused with its own
        // text.
        if (code != 5) {
            refuse(QStringLiteral("Error"), modificarCarroMessage(code));
            return false;
        }
        out.state = SendOutcome::State::Saved;
        out.nuPedido = changed.NuPedido;
        return true;
    };

    // Nothing is sent with a price the user did not see: the lines priced
    // from the catalogue are checked first (after any lookup of a lost
    // answer has settled); false when that settles the outcome.
    auto pricesHold = [&]() -> bool {
        // The check is skipped when no line was priced offline or no checker was given.
        if (rq.pricedOffline.isEmpty() || !rq.priceCheck)
            return true;
        try {
            out.prices = rq.priceCheck(service, rq.user, rq.pass, order, rq.pricedOffline);
        } catch (const ServiceError& e) {
            // Unlike the save and modify calls, a server that could not be reached also counts as
            // unreachable here.
            if (e.requestNotSent() || serverUnreachable(e))
                unreachable(e);
            else
                refuse(QStringLiteral("Error"), QStringLiteral("Error: ") + e.message());
            return false;
        }
        // Any changed price stops the send as PricesChanged, and the server's prices are left in
        // out.prices for the caller.
        if (!out.prices.changes.isEmpty()) {
            out.state = SendOutcome::State::PricesChanged;
            out.messages << SendMessage{QStringLiteral("Precios"),
                                        QStringLiteral("Cambiaron precios desde el catálogo local; el pedido "
                                                       "tiene ahora los precios del servidor:\n%1\nRevíselo y "
                                                       "presione Guardar de nuevo.")
                                            .arg(priceChangesText(out.prices.changes)),
                                        0};
            return false;
        }
        // pricesChecked is set only when the check actually ran and found no change.
        out.pricesChecked = true;
        return true;
    };

    // A new order that the server already holds is modified under that number after the price
    // check. A new order with unconfirmed keys is looked up first. Anything else is checked and
    // then saved or modified.
    if (rq.isNew && rq.modifyStored > 0) {
        // The later changes of an order the server already holds.
        TPedido changed = order;
        changed.NuPedido = rq.modifyStored;
        if (!pricesHold() || !modify(changed))
            return out;
    } else if (rq.isNew && !rq.unconfirmed.isEmpty() && search(rq.unconfirmed, !rq.sendAgain)) {
        // A match counts as saved and goes straight to processing with the found number, without
        // the checks of the last branch.
        if (out.state != SendOutcome::State::Saved)
            return out;
    } else {
        // The key is reset because a lookup that returned false left the key of the order it
        // searched for.
        out.key = current;
        if (!pricesHold())
            return out;
        // Only PPD orders ask the server whether the client may get credit, and a refusal shows
        // the server's reason.
        if (order.MetodoPago == u"PPD") {
            try {
                QString reason;
                if (!service.SelePuedeDarCredito(rq.user, rq.pass, order.Cliente.NuClienteKorvel, 1, reason))
                    return refuse(QStringLiteral("Crédito"), reason);
            } catch (const ServiceError& e) {
                if (e.requestNotSent())
                    return unreachable(e);
                return refuse(QStringLiteral("Error"), QStringLiteral("Error: ") + e.message());
            }
        }
        // Authorization blocks only the operations with a process code (invoice, ticket and
        // deliver-only); an order or a quotation can still be sent.
        if (rq.needsAuthorization && op.proceso > 0)
            return refuse(QStringLiteral("Error"),
                          QStringLiteral("No puede generarse Factura o Ticket, ya que requiere aprobacion de precios"));
        // A day before today is reported as such first: it is also before the capture date.
        if (rq.today > rq.fechaEntrega)
            return refuse(QStringLiteral("Error"),
                          QStringLiteral("La fecha de entrega no puede ser menor a la fecha de hoy"));
        // For example, today 10, delivery 12 and capture 13 is refused here, while today 10 and
        // delivery 9 was already refused above.
        if (order.Fecha.date > rq.fechaEntrega)
            return refuse(QStringLiteral("Error"),
                          QStringLiteral("La fecha de entrega no puede ser menor a la fecha de captura"));

        if (rq.isNew) {
            int nuCarro = 0;
            int code = 0;
            try {
                // Code 2 is success, and the new number comes back in nuCarro.
                code = service.Guardar_Carro(rq.user, rq.pass, order, nuCarro);
            } catch (const ServiceError& e) {
                if (e.requestNotSent())
                    return unreachable(e);
                // Only an error that may have reached the server leads to a lookup. The order then
                // counts as saved only when it is found unchanged.
                if (!mayHaveReachedServer(e))
                    return refuse(QStringLiteral("Error"),
                                  QStringLiteral("Error desconocido -82: ") + e.message() + QLatin1Char(';'));
                // With askWhenMissing the lookup always settles the state as Saved, Differs,
                // NotStored or Unconfirmed.
                search({current}, true);
                if (out.state != SendOutcome::State::Saved)
                    return out;
                code = 2;
                nuCarro = out.nuPedido;
            }
            // If the lookup finds nothing it returns false, and code 1 falls through to the
            // refusal below.
            if (code == 1 && search({current}, false)) {
                // "Ya existe": the same order is there already (an earlier send
                // got through); found by its key it counts as this one.
                if (out.state != SendOutcome::State::Saved)
                    return out;
                code = 2;
                nuCarro = out.nuPedido;
            }
            if (code != 2)
                return refuse(QStringLiteral("Error"), guardarCarroMessage(code));
            out.state = SendOutcome::State::Saved;
            out.nuPedido = nuCarro;
        } else if (!modify(order)) {
            return out;
        }
    }

    // Processing uses whichever number the path above settled on. A processing failure never
    // undoes the save: the state stays Saved and an error message is added.
    if (op.proceso > 0) {
        try {
            const ProcessResult r = procesarCarro(service, rq.user, rq.pass, out.nuPedido, op.proceso);
            if (r.code == 2) {
                out.folioVenta = r.folioVenta;
                // A success without a folio adds no message.
                if (r.folioVenta > 0)
                    out.messages << SendMessage{QStringLiteral("Pedido"), op.processed, 1};
            } else {
                out.messages << SendMessage{QStringLiteral("Error"), procesarCarroMessage(r.code), 0};
            }
        } catch (const ServiceError& e) {
            // The order is on the server: the send still ends; it can be invoiced from the list.
            out.messages << SendMessage{QStringLiteral("Error"),
                                        QStringLiteral("El pedido %1 quedó guardado, pero no se pudo procesar: %2")
                                            .arg(out.nuPedido)
                                            .arg(e.message()),
                                        0};
        }
    }
    return out;
}

} // namespace korvel

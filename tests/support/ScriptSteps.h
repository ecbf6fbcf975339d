#pragma once
// Script steps the end-to-end tests share, as `korvel-movil --script` text:
// getting in, the side menu, an order's client, lines and send panel, and a
// collection's client. Each starts and ends where its comment says, so they
// chain; "{HOST}" stands for the sandbox's host and port (see ScriptRun).

#include <QString>

namespace korvel::testing {

// The first run: settings, the sandbox's host, "Ingresar", the company
// picker when shown, the user and password; ends on the main menu.
inline QString loginSteps(const QString& user, const QString& pass)
{
    return QStringLiteral("wait TabURL\ntype DNS {HOST}\ntap OKBtn\nwait TabItem1\ntap IngresarBtn\nwait SignInRect\n"
                          "type iUser %1\ntype iPass %2\ntap SignInRectBTN\nwait TabEmpresa\n")
        .arg(user, pass);
}

// A later run over the same documents folder: it starts on the start screen
// with the settings kept; ends on the main menu.
inline QString loginAgain(const QString& user, const QString& pass)
{
    return QStringLiteral("wait TabItem1\ntap IngresarBtn\nwait SignInRect\ntype iUser %1\ntype iPass %2\n"
                          "tap SignInRectBTN\nwait TabEmpresa\n")
        .arg(user, pass);
}

// The side menu opened over the main menu (the drawer takes a moment to slide in).
inline QString openSideMenu()
{
    return QStringLiteral("key Menu\nsleep 600\n");
}

// From the main menu: the local catalogue downloaded from the side menu;
// ends on the message that says how much was stored.
inline QString downloadCatalogue()
{
    return QStringLiteral("key Menu\nwait ActualizarCatalogoBtn\ntap ActualizarCatalogoBtn\nwait msgCaption 120\n");
}

// From the main menu: a network ticket printer added and connected on the
// printer screen, which stays open.
inline QString connectNetworkPrinter(const QString& device)
{
    return openSideMenu()
        + QStringLiteral("tap PrinterSetupBtn\nwait TabPrinter\ntype ImpresoraRed %1\ntap AgregarImpresoraRedBtn\n"
                         "tap btnConectar\nwait \"Conectado\" 20\n")
              .arg(device);
}

// From the order list: a new order for the client found by its RFC, in the
// currency of the button given ("MXNBtn", "USDBtn"). The search type is
// picked on the first client search of a run only (the list keeps it).
inline QString newOrderOnTheList(const QString& rfc, const QString& currencyButton = QStringLiteral("MXNBtn"),
                                 bool firstSearch = true)
{
    return QStringLiteral("tap NuevoBtn\nwait TabPedido\ntap NuevoBtn\nwait TabListaCte\n")
        + (firstSearch ? QStringLiteral("tap LCTipo\ntap \"RFC\"\n") : QString())
        + QStringLiteral("type Filtro2 %1\ntap BuscarCteBtn\nsleep 300\ntap OKBtn\nwait TabPedido\ntap %2\n")
              .arg(rfc, currencyButton);
}

// The same from the main menu.
inline QString newOrder(const QString& rfc, const QString& currencyButton = QStringLiteral("MXNBtn"))
{
    return QStringLiteral("tap PedidoLayout\nwait TabListaPedido\n") + newOrderOnTheList(rfc, currencyButton);
}

// One product by its key: found alone, it is added at once and the order
// shows again. The search type is picked on the first product search of a run.
inline QString addProduct(const QString& id, bool firstSearch)
{
    QString s = QStringLiteral("tap CollectBtn\nwait TabListaPro\n");
    if (firstSearch)
        s += QStringLiteral("tap LPTipo\ntap \"Clave Alpha\"\n");
    return s + QStringLiteral("type Filtro %1\ntap BuscarBtn\nwait TabPedido\n").arg(id);
}

// From the order: its send panel, open.
inline QString openSendPanel()
{
    return QStringLiteral("tap EnviarPedidoBtn\nwait PanelEnviarPed\n");
}

// On the send panel: paid in instalments, on credit.
inline QString creditPayment()
{
    return QStringLiteral("tap MetodoPago\ntap \"PPD - Crédito\"\n");
}

// From the main menu: the order list of the step named.
inline QString orderList(const QString& step)
{
    return QStringLiteral("tap PedidoLayout\nwait TabListaPedido\ntap Paso\ntap \"%1\"\nsleep 300\n").arg(step);
}

// From a page with the menu button: the outbox page, "Pedidos por enviar".
inline QString openOutbox()
{
    return QStringLiteral("tap MenuBtn\nsleep 800\ntap PendientesBtn\nwait TabPendientes\n");
}

// On a client search: the clients whose name holds `text`, listed.
inline QString searchClients(const QString& text)
{
    return QStringLiteral("type Filtro2 %1\nkey Enter\nwait ListaCteRow0\n").arg(text);
}

// On the collection page: its client picked in the client search by name.
inline QString pickCollectionClient(const QString& name)
{
    return QStringLiteral("tap NuevoBtn\nwait TabListaCte\n") + searchClients(name)
        + QStringLiteral("tap ListaCteRow0\ntap OKBtn\n");
}

// From the main menu to the client's open documents in pesos, until the
// row `lastRow` of them shows.
inline QString toTheDebts(const QString& name, int lastRow)
{
    return QStringLiteral("tap CobranzaLayout\nwait TabCobranza\n") + pickCollectionClient(name)
        + QStringLiteral("wait MXNBtn\ntap MXNBtn\nwait ListCobRow%1\n").arg(lastRow);
}

} // namespace korvel::testing

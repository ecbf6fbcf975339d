// The order screens through their controllers, without a window and without
// a server: the client and lines it asks the client and product lists for,
// the lines it refuses, line removal and quantity change, the redraw, the
// draft kept while a new order is captured and offered again, and the send
// panel's own checks.

#include "AppParts.h"

#include "orders/DraftStore.h"
#include "util/LenientReaders.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace korvel;
using korvel::testing::AppParts;
using namespace korvel::Pages;

namespace {

constexpr int kTaskMs = 10000;

TCliente client(int tipoPago = 2, const QString& letter = QStringLiteral("C"))
{
    TCliente c;
    c.NuClienteKorvel = 501;
    c.NuCliente = 99;
    c.Nombre = QStringLiteral("Ferretería Ruiz");
    c.RFC = QStringLiteral("FRU900101AB1");
    c.Email = QStringLiteral("compras@ruiz.example");
    c.NuPrecio = letter;
    c.NuTipoPago = tipoPago;
    c.Saldo = 5000;
    c.Limite = 20000;
    c.Latitud = 21.1;
    return c;
}

PickedProduct pick(const QString& id, double quantity, double price, const QString& reqAuth = {})
{
    PickedProduct p;
    p.product.ID = id;
    p.product.Descripcion = QStringLiteral("PRODUCTO ") + id;
    p.product.Unidad = QStringLiteral("Pieza");
    p.product.NuUnidadMedida = 1;
    p.product.TasaIVA = 16;
    p.product.TasaIEPS = 8;
    p.quantity = quantity;
    p.price = price;
    p.reqAuth = reqAuth;
    return p;
}

struct App : AppParts {
    OrderEditorController& editor = *features.orderEditor();
    OrderListController& list = *features.orderList();
    DraftStore draft{dir.path()};

    App()
    {
        grantAll();
        CompanyInfo company;
        company.empresa.OP_IEPS_SOBRE_IVA = 2;
        session.setCompany(company);
        // The list's server load fails at once here (no server): its message is not what is tested.
        service.setEndpoint(QUrl(QStringLiteral("http://127.0.0.1:9/soap")));
        QObject::connect(&handoffs, &Handoffs::productPickRequested,
                         [this](const ProductPickRequest& r) { productRequest = r; });
        QObject::connect(&handoffs, &Handoffs::clientPickRequested,
                         [this](const ClientPickRequest& r) { clientRequest = r; });
    }

    // The last requests the order sent, as the pickers received them.
    ProductPickRequest productRequest;
    ClientPickRequest clientRequest;

    // The order page's new button, and `c` picked on the client list it opens.
    void pickClient(const TCliente& c)
    {
        editor.NuevoPedidoBtnClick();
        emit clientRequest.reply->picked(c);
    }

    // The order page's search button, and `p` picked on the product list it opens.
    void pickProduct(const PickedProduct& p)
    {
        editor.search(TabPedido);
        emit productRequest.reply->picked(p);
    }

    bool idle() { return AppParts::idle(kTaskMs); }

    // The order list's new button, then the client picked on the client list.
    void newOrderFor(const TCliente& c, Currency currency = Currency::Pesos)
    {
        nav.MenuListaPedidos();
        idle();
        messages.MsgImg1Click();
        nav.NuevoBtnClick();
        pickClient(c);
        currency == Currency::Pesos ? messages.MXNBtnClick() : messages.USDBtnClick();
    }

    void add(int n, double price = 100)
    {
        for (int i = 0; i < n; ++i)
            pickProduct(pick(QStringLiteral("P-%1").arg(editor.lineCount() + 1), 2, price));
    }

    QList<int> lineNumbers() const
    {
        QList<int> out;
        for (const TDetalle& d : editor.PedidoActual().ArrayDetalle)
            out << d.NuDetalle;
        return out;
    }
};

} // namespace

class OrderEditorTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void theClientPickedStartsTheOrder()
    {
        App a;
        a.nav.MenuListaPedidos();
        a.idle();
        a.messages.MsgImg1Click();
        a.nav.NuevoBtnClick();
        QCOMPARE(a.nav.page(), TabPedido);
        QCOMPARE(a.nav.title(), QStringLiteral("Nuevo Pedido"));
        QCOMPARE(a.editor.folioText(), QStringLiteral("Folio"));
        QVERIFY(a.nav.screen().nuevoVisible);
        a.nav.NuevoBtnClick(); // the order page's new button opens the client list to pick
        QCOMPARE(a.nav.page(), TabListaCte);
        QCOMPARE(a.nav.title(), QStringLiteral("Pedido > Cliente"));
        QCOMPARE(a.clientRequest.back, TabPedido);

        emit a.clientRequest.reply->picked(client(2));
        QCOMPARE(a.nav.page(), TabPedido);
        const TCliente& c = a.editor.PedidoActual().Cliente;
        QCOMPARE(c.NuClienteKorvel, 501);
        QCOMPARE(c.NuCliente, 0);
        QCOMPARE(c.Saldo, 0.0); // balance, limit and coordinates are not copied
        QCOMPARE(c.Latitud, 0.0);
        QCOMPARE(a.editor.folioText(), QStringLiteral("501"));
        QCOMPARE(a.editor.precioText(), QStringLiteral("C"));
        QVERIFY(a.nav.screen().collectVisible);
        QVERIFY(!a.nav.screen().nuevoVisible);
        QCOMPARE(a.editor.pricing().clientLetter, QStringLiteral("C"));
        // A credit client presets "PPD - Crédito"; the currency is asked.
        QCOMPARE(a.editor.send()->metodo(), 1);
        QVERIFY(a.messages.monedaVisible());
        QCOMPARE(a.messages.monedaMessage(), QStringLiteral("Debe establecer la moneda para el nuevo pedido"));
        a.messages.USDBtnClick();
        QCOMPARE(a.editor.currency(), Currency::Dollars);
        // The product list is asked for lines with the order's prices.
        a.nav.CollectBtnClick();
        QCOMPARE(a.nav.page(), TabListaPro);
        QCOMPARE(a.nav.title(), QStringLiteral("Pedido > Productos"));
        QCOMPARE(a.productRequest.purpose, ProductPickPurpose::OrderLine);
        QCOMPARE(a.productRequest.back, TabPedido);
        QCOMPARE(a.productRequest.pricing.currency, Currency::Dollars);
        QCOMPARE(a.productRequest.pricing.clientLetter, QStringLiteral("C"));
        QVERIFY(a.productRequest.pricing.active);
        a.nav.BackBtnClick();
        QCOMPARE(a.nav.page(), TabPedido);

        // The currency button switches only while the new order has no lines.
        a.editor.MonedaBtnClick();
        QCOMPARE(a.editor.currency(), Currency::Pesos);
        a.add(1);
        a.editor.MonedaBtnClick();
        QCOMPARE(a.editor.currency(), Currency::Pesos);
    }

    void linesAddedRemovedAndChanged()
    {
        App a;
        a.newOrderFor(client(1));
        a.add(1);
        QSignalSpy added(a.productRequest.reply.data(), &ProductPickReply::accepted);
        a.add(2);
        QCOMPARE(added.count(), 2); // each line taken is told to the product list
        QCOMPARE(a.lineNumbers(), (QList<int>{1, 2, 3}));
        QCOMPARE(a.editor.currentLine(), 2); // the last line is selected
        QCOMPARE(a.editor.lines()->count(), 3);
        // 2 x 100 at IVA 16, IEPS 8, IVA on price + IEPS: 250.56 a line.
        QCOMPARE(a.editor.totalText(), QStringLiteral("751.68"));
        QCOMPARE(a.editor.lines()->rowAt(0)->text, QStringLiteral("PRODUCTO P-1\n2 Pieza  X  $ 100.00 + IVA - P-1"));
        QCOMPARE(a.editor.lines()->rowAt(0)->detail, QStringLiteral("250.56"));

        a.editor.ListPedDeletingItem(1); // the middle line
        QCOMPARE(a.lineNumbers(), (QList<int>{1, 3}));
        QCOMPARE(a.editor.PedidoActual().Count, 2);
        QCOMPARE(a.editor.countText(), QStringLiteral("2"));
        QCOMPARE(a.editor.totalText(), QStringLiteral("501.12"));
        a.add(1);
        QCOMPARE(a.lineNumbers(), (QList<int>{1, 3, 4}));

        a.editor.ListPedDblClick(0);
        QVERIFY(a.editor.quantityPanelVisible());
        QCOMPARE(a.editor.quantityText(), QStringLiteral("2.00"));
        a.editor.CantidadOKBtnClick(QStringLiteral("5"));
        QVERIFY(!a.editor.quantityPanelVisible());
        QCOMPARE(a.editor.PedidoActual().ArrayDetalle[0].Cantidad, 5.0);
        QCOMPARE(a.editor.lines()->rowAt(0)->detail, QStringLiteral("626.40"));
        // A typed quantity is bounded like the quantity box.
        a.editor.ListPedDblClick(0);
        a.editor.CantidadOKBtnClick(QStringLiteral("250,000"));
        QCOMPARE(a.editor.PedidoActual().ArrayDetalle[0].Cantidad, 100000.0);
        // The panel remembers its line: a line removed meanwhile is not changed.
        a.editor.ListPedDblClick(2);
        a.editor.ListPedDeletingItem(2);
        a.editor.CantidadOKBtnClick(QStringLiteral("9"));
        QCOMPARE(a.lineNumbers(), (QList<int>{1, 3}));
        QCOMPARE(a.editor.PedidoActual().ArrayDetalle[1].Cantidad, 2.0);
    }

    void pricesNeedingAuthorizationAreMarked()
    {
        App a;
        a.newOrderFor(client());
        a.add(1);
        QVERIFY(!a.editor.needsAuthorization());
        a.pickProduct(pick(QStringLiteral("R-1"), 1, 50, QStringLiteral("R")));
        QVERIFY(a.editor.needsAuthorization());
        QCOMPARE(a.editor.lines()->rowAt(1)->detail, QStringLiteral("62.64 - R*"));
        a.editor.ListPedDeletingItem(1);
        QVERIFY(!a.editor.needsAuthorization());
    }

    void ordersOpenedFromTheServer_data()
    {
        QTest::addColumn<int>("paso");
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("operation");
        QTest::newRow("in-capture") << 0 << int(OrderEntry::Modify) << int(SendOperation::DejarEnCaptura);
        QTest::newRow("quotation") << 9 << int(OrderEntry::Modify) << int(SendOperation::GenerarCotizacion);
        QTest::newRow("in-process") << 1 << int(OrderEntry::Consult) << int(SendOperation::EnviarPedido);
        QTest::newRow("invoiced") << 2 << int(OrderEntry::Consult) << int(SendOperation::EnviarPedido);
    }

    void ordersOpenedFromTheServer()
    {
        QFETCH(int, paso);
        QFETCH(int, entry);
        QFETCH(int, operation);
        App a;
        TPedido server;
        server.NuPedido = 57;
        server.NuPaso = paso;
        server.NuMoneda = 2;
        server.MetodoPago = QStringLiteral("PUE");
        server.FormaPago = QStringLiteral("03");
        server.UsoCFDI = QStringLiteral("I04");
        server.Notas = QStringLiteral("urgente");
        server.TASA2 = 7;
        server.CteLatitud = 21;
        server.Cliente = client();
        server.Count = 2;
        server.ArrayDetalle.resize(3); // more lines than the order says it has
        for (size_t i = 0; i < 3; ++i) {
            TDetalle& d = server.ArrayDetalle[i];
            d.NuDetalle = int(i) + 1;
            d.NuProducto = QStringLiteral("S-%1").arg(i);
            d.Total = 10;
            d.BarCode = QStringLiteral("750");
            d.TasaTasa2 = 3;
        }
        a.editor.openServerOrder(server);
        QCOMPARE(int(a.editor.entry()), entry);
        QCOMPARE(a.nav.page(), TabPedido);
        const TPedido& p = a.editor.PedidoActual();
        QCOMPARE(p.NuPedido, 57);
        QCOMPARE(p.TASA2, 0.0);
        QCOMPARE(p.CteLatitud, 0.0);
        QCOMPARE(p.Cliente.Latitud, 0.0);
        QCOMPARE(p.ArrayDetalle.size(), size_t(2));
        QVERIFY(p.ArrayDetalle[0].BarCode.isEmpty());
        QCOMPARE(p.ArrayDetalle[0].TasaTasa2, 0.0);
        QCOMPARE(p.Total, 20.0); // the amounts as the server sent them
        QCOMPARE(a.editor.currency(), Currency::Dollars);
        QCOMPARE(a.editor.send()->operacion(), operation);
        QCOMPARE(a.editor.send()->forma(), 2);
        QCOMPARE(a.editor.send()->uso(), 6);
        QCOMPARE(a.editor.send()->notas(), QStringLiteral("urgente"));
        QVERIFY(a.editor.printVisible());
        const bool modifiable = entry == int(OrderEntry::Modify);
        QCOMPARE(a.editor.sendButtonsVisible(), modifiable);
        QCOMPARE(a.nav.screen().collectVisible, modifiable);
        a.editor.ListPedDeletingItem(0);
        if (modifiable) {
            QCOMPARE(p.ArrayDetalle.size(), size_t(1));
        } else {
            QCOMPARE(a.messages.msgCaption(), QStringLiteral("No se puede, es consulta"));
            QCOMPARE(p.ArrayDetalle.size(), size_t(2));
        }
    }

    void aQuantityOfZeroOrLessIsRefusedWhereItIsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("zero") << "0";
        QTest::newRow("zero with decimals") << "0.00";
        QTest::newRow("negative") << "-3";
        QTest::newRow("not a number") << "tres";
        QTest::newRow("empty") << "";
    }

    void blockedNewAndWrongUnitProductsAreRefused_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("onlyUnit");
        QTest::addColumn<int>("requestedUnit");
        QTest::addColumn<QString>("text");
        QTest::newRow("blocked") << 2 << 0 << 0 << "El Producto esta Bloqueado y no puede venderse";
        QTest::newRow("new") << 3 << 0 << 0 << "El Producto es Nuevo y aún No esta en Venta";
        QTest::newRow("box only, from the list") << 0 << 2 << 0 << "No esta permitido la Venta por la Unidad elegida";
        QTest::newRow("box only, box button") << 0 << 2 << 2 << "";
    }

    void blockedNewAndWrongUnitProductsAreRefused()
    {
        QFETCH(int, state);
        QFETCH(int, onlyUnit);
        QFETCH(int, requestedUnit);
        QFETCH(QString, text);
        App a;
        a.newOrderFor(client());
        a.settings.setSwitchAC(true);
        a.editor.search(TabPedido);
        QSignalSpy added(a.productRequest.reply.data(), &ProductPickReply::accepted);
        PickedProduct p = pick(QStringLiteral("X"), 1, 100);
        p.product.NuEstado = state;
        p.product.OP_UNIDADDEVENTA = onlyUnit;
        p.requestedUnit = requestedUnit;
        p.unitLevel = std::max(1, requestedUnit);
        emit a.productRequest.reply->picked(p);
        if (text.isEmpty()) {
            // Taken: "Auto cerrar" brings the order back.
            QCOMPARE(a.editor.lineCount(), 1);
            QCOMPARE(added.count(), 1);
            QCOMPARE(a.nav.page(), TabPedido);
            QVERIFY(!a.messages.msgVisible());
        } else {
            // Refused with its message; the product list stays for another choice.
            QCOMPARE(a.editor.lineCount(), 0);
            QCOMPARE(added.count(), 0);
            QCOMPARE(a.nav.page(), TabListaPro);
            QCOMPARE(a.messages.msgCaption(), text);
        }
    }

    void aQuantityOfZeroOrLessIsRefusedWhereItIsTyped()
    {
        QFETCH(QString, typed);
        App a;
        a.newOrderFor(client());
        a.add(1);
        QSignalSpy added(a.productRequest.reply.data(), &ProductPickReply::accepted);
        // The capture bar: no line, and the product screen is not told to move on.
        a.pickProduct(pick(QStringLiteral("X"), readAmount(typed), 100));
        QCOMPARE(a.editor.lineCount(), 1);
        QCOMPARE(added.count(), 0);
        QCOMPARE(a.messages.msgCaption(), QStringLiteral("La cantidad debe ser mayor a cero"));
        a.messages.MsgImg1Click();
        // The quantity panel: the line keeps its quantity and the panel stays on what was typed.
        a.editor.ListPedDblClick(0);
        a.editor.CantidadOKBtnClick(typed);
        QVERIFY(a.editor.quantityPanelVisible());
        QCOMPARE(a.editor.quantityText(), typed);
        QCOMPARE(a.editor.PedidoActual().ArrayDetalle[0].Cantidad, 2.0);
        QCOMPARE(a.messages.msgCaption(), QStringLiteral("La cantidad debe ser mayor a cero"));
        a.editor.CantidadOKBtnClick(QStringLiteral("0.5"));
        QVERIFY(!a.editor.quantityPanelVisible());
        QCOMPARE(a.editor.PedidoActual().ArrayDetalle[0].Cantidad, 0.5);
    }

    void everyChangeWritesTheDraft()
    {
        App a;
        auto stored = [&a]() -> std::optional<DraftStore::Loaded> {
            if (!a.editor.waitDraftWritten(kTaskMs))
                return std::nullopt;
            return a.draft.load(QDateTime::currentDateTime());
        };
        // No client yet: nothing to offer.
        a.nav.MenuListaPedidos();
        a.idle();
        a.messages.MsgImg1Click();
        a.nav.NuevoBtnClick();
        QVERIFY(!stored().has_value());
        // The client, then the currency.
        a.pickClient(client());
        QCOMPARE(stored()->header.cliente.NuClienteKorvel, 501);
        a.messages.USDBtnClick();
        QCOMPARE(stored()->header.nuMoneda, 2);
        // Each line as it is added, none waiting for a tenth.
        for (int n = 1; n <= 3; ++n) {
            a.add(1);
            QCOMPARE(stored()->lines.size(), size_t(n));
        }
        // A quantity changed, a line removed.
        a.editor.ListPedDblClick(1);
        a.editor.CantidadOKBtnClick(QStringLiteral("7"));
        QCOMPARE(stored()->lines[1].Cantidad, 7.0);
        a.editor.ListPedDeletingItem(0);
        const std::optional<DraftStore::Loaded> afterRemoval = stored();
        QCOMPARE(afterRemoval->lines.size(), size_t(2));
        QCOMPARE(afterRemoval->lines[0].Cantidad, 7.0);
        // A burst of lines: the last state is what is on file.
        a.add(40);
        QCOMPARE(stored()->lines.size(), size_t(42));
        // None of it held the window: no task ran for it.
        QVERIFY(!a.shell.tasks()->busy());
        // The product list's save button writes it too.
        emit a.handoffs.saveDraftRequested();
        QCOMPARE(stored()->lines.size(), size_t(42));
    }

    void aDraftWriteAskedBeforeTheMarkerIsDeletedDoesNotBringItBack()
    {
        App a;
        a.newOrderFor(client());
        a.add(5);
        // Declining the draft right behind a burst of writes: whatever was
        // queued before it is dropped or done first.
        a.editor.EliminaPedidoDat();
        QVERIFY(!a.editor.HayPedido()); // at once, whatever the worker is doing
        QVERIFY(a.editor.waitDraftWritten(kTaskMs));
        QVERIFY(!a.editor.HayPedido());
        QVERIFY(!a.draft.exists());
    }

    void withTheBackupSwitchOffNothingIsWrittenOrOffered()
    {
        App a;
        a.settings.setCopiaPedido(false);
        a.newOrderFor(client());
        a.add(20);
        a.editor.ListPedDeletingItem(0);
        a.editor.ListPedDblClick(0);
        a.editor.CantidadOKBtnClick(QStringLiteral("3"));
        QVERIFY(a.idle());
        QVERIFY(a.editor.waitDraftWritten(kTaskMs));
        QVERIFY(!QFile::exists(a.draft.headerPath()));
        QVERIFY(!a.draft.exists());
        // A draft left by an earlier run is not offered either.
        QVERIFY(a.draft.save(a.editor.PedidoActual()).isEmpty());
        a.editor.CerrarPedido();
        a.nav.MenuListaPedidos();
        a.idle();
        a.nav.NuevoBtnClick();
        QVERIFY(!a.list.draftPanelVisible());
        QCOMPARE(a.nav.page(), TabPedido);
    }

    void aServerOrderIsNeverWrittenAsDraft()
    {
        App a;
        TPedido server;
        server.NuPedido = 8;
        server.Cliente = client();
        server.Count = 1;
        server.ArrayDetalle.resize(1);
        a.editor.openServerOrder(server);
        a.add(9);
        a.editor.ListPedDeletingItem(0);
        QVERIFY(a.idle());
        QVERIFY(a.editor.waitDraftWritten(kTaskMs));
        QVERIFY(!a.draft.exists());
    }

    void theDraftIsOfferedAndReloadedWithItsAmountsRecomputed()
    {
        App a;
        a.newOrderFor(client(), Currency::Dollars);
        a.pickProduct(pick(QStringLiteral("A"), 2, 100));
        PickedProduct tasa2 = pick(QStringLiteral("B"), 1, 100);
        tasa2.product.Tasa2 = 3;
        a.pickProduct(tasa2);
        emit a.handoffs.saveDraftRequested();
        QVERIFY(a.editor.waitDraftWritten(kTaskMs));
        // A stored total that disagrees with price and quantity.
        QFile lines(a.draft.linesPath());
        QVERIFY(lines.open(QIODevice::ReadOnly));
        QByteArray text = lines.readAll();
        lines.close();
        text.replace("TOTAL=250.56", "TOTAL=1");
        QVERIFY(lines.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lines.write(text);
        lines.close();

        // "Cancelar Pedido" leaves the draft for the next new order.
        a.editor.PedidoCancelarBtnClick();
        QVERIFY(a.editor.question()->visible());
        QCOMPARE(a.editor.question()->text(), QStringLiteral("¿Desea Cancelar el Pedido?"));
        a.editor.question()->SiBtnClick();
        QCOMPARE(a.editor.entry(), OrderEntry::None);
        QCOMPARE(a.nav.page(), TabListaPedido);
        a.idle();
        a.messages.MsgImg1Click();
        a.nav.NuevoBtnClick();
        QVERIFY(a.list.draftPanelVisible());
        QCOMPARE(a.nav.page(), TabListaPedido);

        a.list.AbrirPedidoRecuperadoBtnClick();
        QVERIFY(a.idle());
        QVERIFY(!a.list.draftPanelVisible());
        QCOMPARE(a.nav.page(), TabPedido);
        QCOMPARE(a.nav.title(), QStringLiteral("Nuevo Pedido"));
        QCOMPARE(a.editor.entry(), OrderEntry::New);
        const TPedido& p = a.editor.PedidoActual();
        QCOMPARE(p.Cliente.Nombre, QStringLiteral("Ferretería Ruiz"));
        QCOMPARE(a.editor.currency(), Currency::Dollars);
        QCOMPARE(p.ArrayDetalle.size(), size_t(2));
        QVERIFY(std::fabs(p.ArrayDetalle[0].Total - 250.56) < 1e-9);
        QCOMPARE(p.ArrayDetalle[1].TasaTasa2, 0.0); // not kept by the draft
        QCOMPARE(p.ArrayDetalle[1].Total_Tasa2, 0.0);
    }

    void declinedTheDraftIsDropped()
    {
        App a;
        QVERIFY(a.draft.save(a.editor.PedidoActual()).isEmpty());
        a.nav.MenuListaPedidos();
        a.idle();
        a.messages.MsgImg1Click();
        a.nav.NuevoBtnClick();
        QVERIFY(a.list.draftPanelVisible());
        a.list.CerrarPedidoRecuperadoBtnClick();
        QVERIFY(a.idle());
        QVERIFY(a.editor.waitDraftWritten(kTaskMs));
        QVERIFY(!a.draft.exists());
        QCOMPARE(a.nav.page(), TabPedido);
        QCOMPARE(a.editor.entry(), OrderEntry::New);
        // Opening the list again hides the panel.
        a.nav.MenuListaPedidos();
        QVERIFY(!a.list.draftPanelVisible());
    }

    void theSendPanelChecksBeforeSending()
    {
        App a;
        a.newOrderFor(client(1));
        OrderSendPanel& send = *a.editor.send();
        a.editor.EnviarPedidoBtnClick();
        QCOMPARE(a.messages.msgCaption(), QStringLiteral("No hay productos capturados"));
        QVERIFY(!send.visible());

        a.add(1);
        a.editor.EnviarPedidoBtnClick();
        QVERIFY(send.visible());
        QVERIFY(!a.nav.screen().collectVisible);
        QCOMPARE(send.fechaEntrega(), QDate::currentDate());
        QCOMPARE(send.metodo(), 0);
        QVERIFY(send.formaEnabled());
        send.setForma(0);
        send.MetodoPagoChange(1); // "PPD - Crédito" forces "99 - Por Definir"
        QCOMPARE(send.forma(), 5);
        QVERIFY(!send.formaEnabled());
        send.setForma(0);
        QCOMPARE(send.forma(), 5);
        QCOMPARE(send.metodoCode() + send.formaCode() + send.usoCode(), QStringLiteral("PPD99G03"));
        send.MetodoPagoChange(0);

        // A delivery date of yesterday is refused before anything is sent.
        send.FechaEntregaAnteriorBtnClick();
        a.editor.GuardarBtnClick();
        QVERIFY(send.saving());     // the button is off from the first tap
        a.editor.GuardarBtnClick(); // a second tap does nothing
        QVERIFY(a.idle());
        QVERIFY(!send.saving());
        QCOMPARE(a.messages.msgCaption(), QStringLiteral("La fecha de entrega no puede ser menor a la fecha de hoy"));
        QVERIFY(send.visible());
        QCOMPARE(a.editor.entry(), OrderEntry::New);

        // A lowered price cannot be invoiced.
        a.editor.RegresarBtnClick();
        a.pickProduct(pick(QStringLiteral("R"), 1, 5, QStringLiteral("R")));
        a.editor.EnviarPedidoBtnClick();
        QCOMPARE(send.fechaEntrega(), QDate::currentDate()); // today again on every opening
        send.setOperacion(int(SendOperation::GenerarFactura));
        a.editor.GuardarBtnClick();
        QVERIFY(a.idle());
        QCOMPARE(a.messages.msgCaption(),
                 QStringLiteral("No puede generarse Factura o Ticket, ya que requiere aprobacion de precios"));

        a.editor.RegresarBtnClick();
        QVERIFY(!send.visible());
        QVERIFY(a.nav.screen().collectVisible);
    }

    void theOperationsFollowTheInvoicingGrant()
    {
        App a;
        QCOMPARE(a.editor.send()->operacionItems().size(), 6);
        UserGrant seller;
        seller.modulos = QStringLiteral("TTTTFFFTFFFF");
        a.session.setGrant(seller);
        a.session.setLogged(false);
        a.session.setLogged(true);
        QCOMPARE(a.editor.send()->operacionItems(),
                 (QStringList{"Enviar como Pedido", "Generar Cotización", "Dejar En Captura"}));
    }
};

QTEST_MAIN(OrderEditorTest)
#include "tst_ordereditor.moc"

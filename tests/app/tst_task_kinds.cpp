// Every task a screen starts says what it does to the server: a read (a
// list, a search, a look-up, a document fetched), whose wait the user may
// leave after 5 s, or a write, which is always awaited. The features are
// driven against the sandbox through a transport that notes, for every
// service call, the task whose worker made it; each task is then held to
// its kind: calling an operation that changes server data makes it a write,
// calling only operations that read makes it a read. (A task that does not
// ask the server, such as saving the settings, is free to be either.)
//
// A read whose server cannot be reached says so in a line under its page
// (TaskPlan::noticeWhenUnreachable), not in an error box; the few reads that
// say it themselves are named below, each with its reason.
//
// Nothing here can drift silently: the operations that change data are a
// table checked against the whole contract (a new operation must be put on
// one side), and every line of the sources that starts a task must have been
// seen starting one here (a new task must be driven by this test).

#include "AppParts.h"
#include "SandboxProcess.h"

#include "service/RecordInfo.h"
#include "service/ServiceError.h"
#include "service/Transport.h"

#include <QDirIterator>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>
#include <QTest>

using namespace korvel;
using korvel::testing::SandboxProcess;

namespace {

// The operations that change data on the server (or send something on its
// behalf, like a mail). Every other operation of the contract only reads.
const QSet<QString> kWrites{
    "IncluirOpciones",
    "Producto_Modificar",
    "Guardar_Pedido",
    "Cancelar_Pedido",
    "Procesar_Pedido",
    "Guardar_Carro",
    "Modificar_Carro",
    "Cancelar_Carro",
    "Procesar_Carro",
    "RegistrarEntrega",
    "RegistrarEntregaFirma",
    "RegistrarEntregaFirmaCoord",
    "RegistrarEntregaFirmaDetalla",
    "AutorizarPrecio",
    "Cliente_Alta",
    "Cliente_Modificar",
    "Cliente_Anticipo",
    "Papeleta_Alta",
    "Papeleta_Modificar",
    "RegistrarPapeletaFirma",
    "PapeletaSendMail",
    "Cliente_Abono",
    "Cliente_AbonoMultiple",
    "GeneraVentaBasico",
    "TI_NuevaLista",
    "TI_NuevaConteo",
    "TI_EliminaConteo",
    "Guardar_Comanda",
    "SQLExecute",
};

// The operations that only read, named one by one so that an operation added
// to the contract fails this test until someone decides which it is.
const QSet<QString> kReads{
    "VersionWS",
    "VersionWSPos",
    "VerificaConexion",
    "GetEmpresa",
    "DatosEmpresa4",
    "DatosEmpresa",
    "DatosEmpresa2",
    "DatosEmpresa3",
    "EsMultiEmpresa",
    "AccesoUserXModulo",
    "AccesoUserXModuloXAlmacen",
    "AccesoUserXModuloXAlmacenPrecios",
    "AccesoUserXModuloXAlmacenPreciosNivel",
    "UltimoError",
    "Producto_Existencia",
    "Producto_ExistenciaActual",
    "Producto_PrecioPubGral",
    "Producto_Consulta",
    "ListaProducto_Consulta",
    "ListaProducto_ConsultaXClave",
    "ListaProducto_ConsultaXFecha",
    "ObtenerCategorias",
    "ObtenerFotoProducto",
    "SelePuedeDarCredito",
    "Lista_Carro",
    "Lista_CarroSinDetalle",
    "Lista_CarroXID",
    "GeneraPDF_Carro",
    "BuscarFolioVentaCFDI",
    "BuscarFolioVentaMap",
    "BuscarFolioVenta",
    "InfoTrazabilidad",
    "Lista_AutorizaPrecioXTipo",
    "Lista_AutorizaPrecio",
    "Cliente_Consulta",
    "ListaCliente_Consulta",
    "Papeleta_Consulta",
    "ListaPapeleta_Consulta",
    "ListaPapinfo_Consulta",
    "ListaCodigoPostal_Consulta",
    "GeneraPDF_Papeleta",
    "ListaCliente_Deuda",
    "RevisionVentaBasico",
    "RevisionVentaBasicoJSon",
    "GeneraPDF_EstadoCuenta",
    "GeneraPDF_AntSaldos",
    "GeneraPDF_FacturaXFolioVenta",
    "GeneraPDF_Factura",
    "GeneraPDF_Recibo",
    "GeneraClass_Factura",
    "GeneraClass_Recibo",
    "ListaCliente_Facturas",
    "ListaCliente_Pagos",
    "TI_Folio",
    "TI_ListaTomaInventario",
    "ObtenerCategoriasPOS",
    "ListaProductoConFoto",
    "ListaMesas",
    "ListaComandas",
    "ObtenerResumen",
    "ObtenerSurtido",
    "GetSucursales",
    "GM_ListaSucursales",
    "GM_EstatusEmpresa",
    "GM_EstatusEmpresaCompra",
    "GM_IngresoXDia",
    "GM_IngresoXDiaXCategoria",
    "GM_EjercicioXSem",
    "GM_EjercicioXMes",
    "GM_IngresoXDia2",
    "GM_IngresoXDiaXCategoria2",
    "GM_HistorialCompras",
    "GM_HistorialComprasXSuc",
    "GM_HistorialVentas",
    "GM_CompraXDia",
    "GM_CompraXDiaXCategoria",
    "GM_CompraXDia2",
    "GM_CompraXDiaXCategoria2",
    "GM_CompraEjercicioXSem",
    "GM_CompraEjercicioXMes",
};

// The reads that do not leave an unreachable server to the page's notice,
// by the function that starts them, and why.
const QSet<QString> kReadsThatSayItThemselves{
    // The start screen: there is no page yet, and a failed sign-in is the answer.
    "Login::IngresarBtnClick",
    "Login::LoginBtnClick",
    // Answered from the local catalogue, which says so on the list; without
    // one the box says what happened.
    "ProductSearchController::startSearch",
    "ClientSearchController::BuscarCteBtnClick",
    // The first step of a write that only works online (a delivery, a count):
    // its box says plainly that the server could not be reached.
    "DeliveryController::BuscarOperaBtnClick",
    "InventoryCountController::RetomarListaBtnClick",
};

QString sourceDir()
{
    return QStringLiteral(KORVEL_SOURCE_DIR);
}

// "products/ProductSearchController.cpp:216" for a compiled file name, whichever
// form (absolute, or relative to the build folder) the compiler saw.
QString siteOf(const char* file, uint line)
{
    QString path = QDir::fromNativeSeparators(QString::fromUtf8(file));
    const QStringList parts = path.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString rest = parts.mid(i).join(QLatin1Char('/'));
        if (!rest.startsWith(QLatin1String("..")) && QFile::exists(sourceDir() + QLatin1Char('/') + rest)) {
            path = rest;
            break;
        }
    }
    return QStringLiteral("%1:%2").arg(path).arg(line);
}

struct TaskSeen {
    TaskKind kind = TaskKind::Write;
    QSet<QString> operations;
    int runs = 0;
    bool hidesUnreachable = false; // a read whose unreachable server is not the page's notice
    QString function;              // "Class::Method" that started it
};

// "Class::Method" of a compiler's function name ("void korvel::Login::LoginBtnClick()").
QString functionOf(const char* name)
{
    QString f = QString::fromUtf8(name);
    f = f.left(f.indexOf(QLatin1Char('(')));
    f = f.section(QLatin1Char(' '), -1);
    return f.section(QStringLiteral("::"), -2);
}

void note(TaskSeen& s, const TaskRunner::WorkerTask& task)
{
    s.kind = task.plan.kind;
    s.hidesUnreachable = !task.plan.showsError || !task.plan.noticeWhenUnreachable;
    s.function = functionOf(task.where.function_name());
}

// Notes every service call with the task that made it, then sends it on.
class RecordingTransport : public Transport {
public:
    explicit RecordingTransport(QMutex& mutex, QHash<QString, TaskSeen>& seen, QStringList& outside, const bool& direct)
        : m_mutex(mutex), m_seen(seen), m_outside(outside), m_direct(direct)
    {}

    // The next answer to this operation is lost on its way back (the server
    // did the work).
    void loseAnswerOf(const QString& operation)
    {
        QMutexLocker lock(&m_mutex);
        m_lose = operation;
    }

    HttpReply send(const HttpRequest& request, const CancelToken& cancel) override
    {
        if (request.post) {
            QString operation = QString::fromLatin1(request.soapAction);
            operation.remove(QLatin1Char('"'));
            operation = operation.section(QLatin1Char('#'), -1);
            QMutexLocker lock(&m_mutex);
            if (const TaskRunner::WorkerTask* task = TaskRunner::workerTask()) {
                TaskSeen& s = m_seen[siteOf(task->where.file_name(), task->where.line())];
                note(s, *task);
                s.operations.insert(operation);
            } else if (!m_direct) {
                m_outside << operation;
            }
        }
        const HttpReply reply = m_http.send(request, cancel);
        QMutexLocker lock(&m_mutex);
        if (request.post && !m_lose.isEmpty() && request.soapAction.endsWith(m_lose.toLatin1())) {
            m_lose.clear();
            throw ServiceError(ServiceError::Kind::Transport, QStringLiteral("Se perdió la conexión"));
        }
        return reply;
    }

private:
    HttpTransport m_http;
    QMutex& m_mutex;
    QHash<QString, TaskSeen>& m_seen;
    QStringList& m_outside;
    const bool& m_direct;
    QString m_lose;
};

// Every line of the sources that starts a task: `tasks.run(`, `tasks.start(`.
QStringList taskSites()
{
    static const QRegularExpression call(QStringLiteral(R"(\b(m_)?tasks\s*(\(\))?\s*(\.|->)\s*(run|start)\s*\()"));
    QStringList sites;
    QDirIterator it(sourceDir(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString relative = QDir(sourceDir()).relativeFilePath(file);
        const QString top = relative.section(QLatin1Char('/'), 0, 0);
        if (top == u"tests" || top == u"bench" || top.startsWith(QLatin1String("build")) || top == u"server"
            || top == u"tools")
            continue;
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (call.match(lines[i]).hasMatch() && !lines[i].trimmed().startsWith(QLatin1String("//")))
                sites << QStringLiteral("%1:%2").arg(relative).arg(i + 1);
    }
    return sites;
}

QString kindName(TaskKind kind)
{
    return kind == TaskKind::Read ? QStringLiteral("read") : QStringLiteral("write");
}

} // namespace

class TaskKindsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxProcess> m_sandbox;
    QMutex m_mutex;
    QHash<QString, TaskSeen> m_seen;
    QStringList m_outside;
    bool m_direct = false; // the test itself asks the server (to find a client, products)

    // The whole application without a window, its calls noted.
    struct App {
        explicit App(TaskKindsTest& t) : service(makeTransport(t)), test(&t)
        {
            QObject::connect(shell.tasks(), &TaskRunner::taskStarted, shell.tasks(),
                             [&t](const TaskRunner::WorkerTask& task) {
                                 QMutexLocker lock(&t.m_mutex);
                                 TaskSeen& s = t.m_seen[siteOf(task.where.file_name(), task.where.line())];
                                 note(s, task);
                                 ++s.runs;
                             });
        }
        QTemporaryDir dir;
        Settings settings{dir.filePath(QStringLiteral("ZFKorvel.ini"))};
        RecordingTransport* transport; // set while `service` is made
        Ikorvel service;
        TaskKindsTest* test;
        std::unique_ptr<Transport> makeTransport(TaskKindsTest& t)
        {
            auto made = std::make_unique<RecordingTransport>(t.m_mutex, t.m_seen, t.m_outside, t.m_direct);
            transport = made.get();
            return made;
        }
        // The company record as the login gave it, with this change.
        void company(const std::function<void(TEmpresa&)>& change)
        {
            CompanyInfo c = session.company();
            change(c.empresa);
            session.setCompany(c);
        }
        FakeLauncher launcher;
        DesktopActions actions{launcher};
        Documents documents{dir.path(), actions};
        Shell shell{settings, service, documents};
        Features features{shell};
        Session& session = *shell.session();
        Messages& messages = *shell.messages();
        Navigator& nav = *shell.navigator();

        bool idle(int ms = 60000)
        {
            return QTest::qWaitFor([&] { return !shell.tasks()->busy(); }, ms) && shell.tasks()->waitIdle(ms);
        }
        // Runs one step and waits for the task it starts.
        bool step(const std::function<void()>& action)
        {
            messages.MsgImg1Click();
            action();
            return idle();
        }
        // Taps rows from the top until one starts a task (lists open with headers).
        bool firstRowThatLoads(int rows, const std::function<void(int)>& tap)
        {
            for (int r = 0; r < rows; ++r) {
                messages.MsgImg1Click();
                tap(r);
                if (shell.tasks()->busy())
                    return idle();
            }
            return false;
        }
        // The test's own look-ups, made outside any task on purpose.
        template <typename F>
        auto direct(F f)
        {
            test->m_direct = true;
            auto r = f();
            test->m_direct = false;
            return r;
        }
        TCliente clientPaying(int tipoPago)
        {
            const TListaCliente found = direct([&] {
                return service.ListaCliente_Consulta(session.user(), session.pass(), 1, QStringLiteral("%A%"));
            });
            for (const TCliente& c : found.ArrayCliente)
                if (c.NuTipoPago == tipoPago && c.NuClienteKorvel > 0)
                    return c;
            return {};
        }
        QList<PickedProduct> products(int n)
        {
            const TListaProducto found = direct([&] {
                return service.ListaProducto_Consulta(session.user(), session.pass(), QStringLiteral("@martillo"));
            });
            QList<PickedProduct> out;
            for (const TProducto& p : found.ArrayProducto) {
                if (p.NuEstado != 0 || p.Precio01 <= 0 || p.OP_UNIDADDEVENTA > 1 || out.size() >= n)
                    continue;
                PickedProduct pick;
                pick.product = p;
                pick.quantity = out.size() + 1;
                pick.price = p.Precio01;
                out << pick;
            }
            return out;
        }
        // A client of company 0 with open documents in pesos.
        TCliente clientWithDebts()
        {
            const TListaCliente found = direct([&] {
                return service.ListaCliente_Consulta(session.user(), session.pass(), 1, QStringLiteral("%A%"));
            });
            for (const TCliente& c : found.ArrayCliente) {
                const TListaCobranza debts = direct(
                    [&] { return service.ListaCliente_Deuda(session.user(), session.pass(), 1, c.NuClienteKorvel); });
                if (!debts.ArrayCobranza.empty())
                    return c;
            }
            return {};
        }
        // A new order for the client, captured and saved with this operation.
        bool order(const TCliente& c, SendOperation operation)
        {
            OrderListController& list = *features.orderList();
            OrderEditorController& editor = *features.orderEditor();
            nav.MenuListaPedidos();
            if (!idle())
                return false;
            messages.MsgImg1Click();
            nav.NuevoBtnClick();
            if (list.draftPanelVisible())
                list.CerrarPedidoRecuperadoBtnClick();
            editor.setOrderClient(c);
            messages.MXNBtnClick();
            for (const PickedProduct& p : products(2))
                editor.AgregarProducto(p);
            if (!idle())
                return false;
            if (!editor.send()->visible())
                editor.EnviarPedidoBtnClick();
            editor.send()->setOperacion(int(operation));
            editor.GuardarBtnClick();
            return idle();
        }
        // Shows the list's step and selects its last order.
        bool lastOrderOf(OrderListController::Filter step)
        {
            OrderListController& list = *features.orderList();
            messages.MsgImg1Click();
            list.PasoChange(step);
            if (!idle() || list.orders()->count() == 0)
                return false;
            list.setCurrentIndex(list.orders()->count() - 1);
            return true;
        }
        bool logIn(const QString& url)
        {
            settings.setURLWSDL(url);
            shell.login()->IngresarBtnClick();
            if (!idle())
                return false;
            shell.login()->start()->setUser(QStringLiteral("demo"));
            shell.login()->start()->setPass(QStringLiteral("demo"));
            shell.login()->LoginBtnClick();
            if (!idle())
                return false;
            messages.MsgImg1Click();
            return session.isLogged();
        }
    };

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_sandbox = std::make_unique<SandboxProcess>();
        QVERIFY2(m_sandbox->running(), qPrintable(m_sandbox->errors()));
    }

    // Every operation of the contract is on one side of the table, once.
    void everyOperationIsAReadOrAWrite()
    {
        QSet<QString> contract;
        for (const OperationInfo* op : allOperations())
            contract.insert(QString::fromLatin1(op->name));
        QCOMPARE(contract.size(), 109);
        QVERIFY2((kReads & kWrites).isEmpty(), qPrintable(QStringList((kReads & kWrites).values()).join(u' ')));
        const QSet<QString> unknown = contract - kReads - kWrites;
        QVERIFY2(unknown.isEmpty(),
                 qPrintable(QStringLiteral("not classified: ") + QStringList(unknown.values()).join(u' ')));
        const QSet<QString> stale = (kReads | kWrites) - contract;
        QVERIFY2(stale.isEmpty(),
                 qPrintable(QStringLiteral("not in the contract: ") + QStringList(stale.values()).join(u' ')));
    }

    // Each screen's tasks, as a user starts them; the reads first.
    void driveEveryFeature()
    {
        App a(*this);
        QVERIFY(a.logIn(m_sandbox->descriptionUrl()));
        Features& f = a.features;

        // Products: a search, the file's stock, its purchase history and photo.
        ProductSearchController& products = *f.productSearch();
        a.nav.ArticulosBtnClick();
        QVERIFY(a.step([&] {
            products.LPTipoChange(int(ProductSearchKind::Descripcion), false);
            products.setFilterText(QStringLiteral("martillo"));
            products.BuscarBtnClick();
        }));
        QVERIFY(products.count() > 0);
        // The company's photos on a web server that is not there: the fetch still runs.
        a.settings.setImageExp(true);
        a.company([](TEmpresa& e) { e.URL_PHOTO = QStringLiteral("http://127.0.0.1:9/fotos/"); });
        QVERIFY(a.step([&] { products.MasBtnClick(0); }));
        QVERIFY(a.step([&] { f.productFile()->ExistenciaBtnClick(); }));
        QVERIFY(a.step([&] { f.productFile()->CteHistoriaCompraBtnClick(); }));
        QVERIFY(a.step([&] { f.productFile()->DesplegarFotoBtnClick(); }));

        // Clients: a search, the credit, the reports, the invoice and payment history.
        ClientSearchController& clients = *f.clientSearch();
        a.nav.ClientesBtnClick();
        QVERIFY(a.step([&] {
            clients.setFilterText(QStringLiteral("castillo"));
            clients.BuscarCteBtnClick();
        }));
        QVERIFY(clients.count() > 0);
        QVERIFY(a.step([&] { clients.MasBtnClick(0); }));
        QVERIFY(a.step([&] { f.clientFile()->EstatusCreditoBtnClick(); }));
        QVERIFY(a.step([&] { f.clientFile()->EstadoCuentaBtnClick(); }));
        QVERIFY(a.step([&] { f.clientFile()->HistoriaFacturasBtnClick(); }));
        QVERIFY(a.step([&] { f.invoiceHistory()->ListFacButtonClick(0); }));

        // Orders: the day's list.
        QVERIFY(a.step([&] { a.nav.MenuListaPedidos(); }));
        QVERIFY(a.step([&] { f.orderList()->CargarListaPedido(true); }));

        // Collections: a client's open documents.
        QVERIFY(a.step([&] {
            TCliente client = clients.ClientesBuscados().ArrayCliente.front();
            a.nav.CobranzaBtnClick();
            f.collection()->ClienteCobroElegido(client);
            a.messages.MXNBtnClick();
        }));

        // Deliveries and the sale review: a folio looked up.
        QVERIFY(a.step([&] {
            f.delivery()->setFolioOpera(QStringLiteral("1"));
            f.delivery()->BuscarOperaBtnClick();
        }));
        QVERIFY(a.step([&] {
            f.saleReview()->setFolioCta(QStringLiteral("1"));
            f.saleReview()->BuscarCtaBtnClick();
        }));

        // Price authorization: the queue.
        QVERIFY(a.step([&] { f.priceAuthorization()->CargarListaAuth(); }));

        // Statistics: a day by branch, one branch's status, the year's branches
        // and one branch's weeks, every branch at once.
        // The year's view loads the branches first; the day's view then reuses them.
        YearViewController& year = *f.yearView();
        QVERIFY(a.step([&] { year.CargarEjercicioSem(); }));
        QVERIFY(a.firstRowThatLoads(8, [&](int r) { year.ListaSucEButtonClick(r); }));
        QVERIFY(a.step([&] { year.GraficarXSucClick(); }));
        QVERIFY(a.step([&] { year.CargarEstatusEmpresa(); }));
        QVERIFY(a.firstRowThatLoads(8, [&](int r) { year.ListaSucEButtonClick(r); }));
        DayViewController& day = *f.dayView();
        QVERIFY(a.step([&] { day.CargarSucursales(true); }));
        QVERIFY(a.firstRowThatLoads(8, [&](int r) { day.ListaSucButtonClick(r); }));

        // Purchase history: the branches, then one branch's purchases of a product;
        // a product's sales to a client.
        PurchaseHistoryController& purchases = *f.purchaseHistory();
        QVERIFY(a.step([&] { purchases.CargarSucursalesCom(); }));
        const TProducto product = products.ProductosBuscados().ArrayProducto.front();
        // The product picked on the product list the purchase history asks.
        purchases.BuscarProductoBtnClick();
        products.setCurrentIndex(0);
        a.nav.OKBtnClick();
        QCOMPARE(a.nav.page(), Pages::TabCompra);
        QCOMPARE(purchases.labelProC(), productEntryText(product));
        QVERIFY(a.firstRowThatLoads(8, [&](int r) {
            purchases.ListaSucCButtonClick(r);
            purchases.HistorialCompraBtnClick();
        }));
        QVERIFY(a.step([&] {
            f.productHistory()->CteHistoriaCompraBtnClick(product, clients.ClientesBuscados().ArrayCliente.front());
        }));

        // Printer: the printers listed, a network printer added, the settings saved.
        QVERIFY(a.step([&] { f.printer()->btnListarClick(); }));
        QVERIFY(a.step([&] { f.printer()->AgregarImpresoraRedClick(QStringLiteral("tcp://127.0.0.1:9")); }));
        QVERIFY(a.step([&] { f.printer()->GuardarImpBtnClick(); }));
        QVERIFY(a.step([&] { f.printer()->CodeGuardarBtnClick(); }));
        QTcpServer ticketPrinter;
        QVERIFY(ticketPrinter.listen(QHostAddress::LocalHost));
        const QString address = QStringLiteral("tcp://127.0.0.1:%1").arg(ticketPrinter.serverPort());
        QVERIFY(a.step([&] { f.printer()->AgregarImpresoraRedClick(address); }));
        QVERIFY(a.step([&] {
            f.printer()->cbxDevicesChange(f.printer()->devices()->indexOf(address));
            f.printer()->btnConectarClick();
            QTest::qWait(1500); // connected, the choice is saved by a task of its own
        }));

        // Inventory: a new count list (a write), then reopened (a read).
        InventoryCountController& count = *f.inventoryCount();
        a.nav.TomaInventarioBtnClick();
        QVERIFY(a.step([&] {
            count.TINuevaListaBtnClick();
            count.setNombreLista(QStringLiteral("Bodega norte"));
            count.GuardarNuevaListaBtnClick();
        }));
        const int folio = count.folioLista();
        QVERIFY(folio > 0);
        QVERIFY(a.step([&] {
            count.CerrarTIBtnClick();
            count.TIConsultarBtnClick();
            count.setRNum(QString::number(folio));
            count.RetomarListaBtnClick();
        }));

        // Orders: a quotation saved (a write), listed, shared and reopened
        // (reads), then invoiced (a write) and its invoice shared (a read);
        // an order sent and invoiced from the list (a write).
        OrderListController& list = *f.orderList();
        a.settings.setCopiaPedido(true); // the order in capture is kept as a draft
        const TCliente cash = a.clientPaying(1);
        QVERIFY(cash.NuClienteKorvel > 0);
        QVERIFY(a.order(cash, SendOperation::GenerarCotizacion));
        QVERIFY(a.lastOrderOf(OrderListController::Cotizacion));
        QVERIFY(a.step([&] { list.CompartirPedidoBtnClick(); }));
        QVERIFY(a.step([&] { list.ModificarPedidoBtnClick(); }));
        QVERIFY(a.step([&] {
            OrderEditorController& editor = *f.orderEditor();
            if (!editor.send()->visible())
                editor.EnviarPedidoBtnClick();
            editor.send()->setOperacion(int(SendOperation::GenerarFactura));
            editor.GuardarBtnClick();
        }));
        QVERIFY(a.lastOrderOf(OrderListController::Facturado));
        QVERIFY(a.step([&] { list.ShareFacturaBtnClick(); }));
        QVERIFY(a.step([&] { list.ImprimirPedidoProcesadoBtnClick(); }));
        const int folioVenta = list.ListaPedidosDia().ArrayPedido[size_t(list.currentIndex())].FolioVenta;
        QVERIFY(folioVenta > 0);
        QVERIFY(a.order(cash, SendOperation::EnviarPedido));
        QVERIFY(a.lastOrderOf(OrderListController::EnProceso));
        QVERIFY(a.step([&] {
            list.GenerarFacturaBtnClick();
            list.question()->SiBtnClick();
        }));

        // A draft kept (a local write), left behind and reopened (a local read).
        QVERIFY(a.step([&] {
            a.nav.MenuListaPedidos();
            a.nav.NuevoBtnClick();
            f.orderEditor()->setOrderClient(cash);
            a.messages.MXNBtnClick();
            for (const PickedProduct& p : a.products(2))
                f.orderEditor()->AgregarProducto(p);
        }));
        QVERIFY(a.step([&] { f.orderEditor()->ListPedDeletingItem(0); })); // saves the draft (local)
        QVERIFY(a.step([&] {
            f.orderEditor()->PedidosBtnClick();
            a.nav.EmpresaBtnClick();
            a.nav.MenuListaPedidos();
        }));
        QVERIFY(a.step([&] {
            a.nav.NuevoBtnClick();
            list.AbrirPedidoRecuperadoBtnClick();
        }));

        // The invoiced sale reviewed (a read), then delivered (a write).
        a.nav.EmpresaBtnClick();
        a.nav.RevisaCuenta();
        QVERIFY(a.step([&] {
            f.saleReview()->setFolioCta(QString::number(folioVenta));
            f.saleReview()->BuscarCtaBtnClick();
        }));
        a.nav.EmpresaBtnClick();
        a.nav.EntregaPedido();
        DeliveryController& delivery = *f.delivery();
        QVERIFY(a.step([&] {
            delivery.setFolioOpera(QString::number(folioVenta));
            delivery.BuscarOperaBtnClick();
        }));
        a.company([](TEmpresa& e) { e.URL_Post = QStringLiteral("http://127.0.0.1:9/entregas"); });
        QVERIFY(a.step([&] {
            delivery.setEstatus(DeliveryController::Entregado);
            for (int x = 20; x <= 200; x += 20)
                delivery.signature()->FirmaMouseMove(QPointF(x, 40 + x / 4));
            delivery.signature()->FirmaMouseUp(QPointF(200, 90));
            delivery.RegistrarEntregaBtnClick();
        }));
        QTest::qWait(800); // the post to the company's endpoint follows the registration
        QVERIFY(a.idle());

        // Counted lines added to the open count list and one taken out (writes).
        a.nav.EmpresaBtnClick();
        a.nav.TomaInventarioBtnClick();
        QVERIFY(a.step([&] {
            count.TIConsultarBtnClick();
            count.setRNum(QString::number(folio));
            count.RetomarListaBtnClick();
        }));
        QVERIFY(a.step([&] {
            for (const PickedProduct& p : a.products(1))
                count.addCounted(p);
        }));
        QVERIFY(count.lines()->count() > 0);
        QVERIFY(a.step([&] { count.ListTIDeletingItem(0); }));

        // A payment registered against a client's oldest document (a write).
        const TCliente debtor = a.clientWithDebts();
        QVERIFY(debtor.NuClienteKorvel > 0);
        a.nav.EmpresaBtnClick();
        a.nav.CobranzaBtnClick();
        CollectionController& cob = *f.collection();
        QVERIFY(a.step([&] {
            cob.ClienteCobroElegido(debtor);
            a.messages.MXNBtnClick();
        }));
        cob.ListCobItemClick(0);
        cob.GenerarCobranzaBtnClick();
        cob.setNumOpera(QStringLiteral("778899"));
        QVERIFY(a.step([&] { cob.RegistrarAbonoBtnClick(); }));
        // A second payment whose answer is lost: the server is asked whether it has it (a read).
        QVERIFY(a.step([&] { cob.CancelarGuAbonoBtnClick(); }));
        QVERIFY(a.step([&] {
            a.nav.EmpresaBtnClick();
            a.nav.CobranzaBtnClick();
            cob.ClienteCobroElegido(debtor);
            a.messages.MXNBtnClick();
        }));
        cob.ListCobItemClick(0);
        cob.GenerarCobranzaBtnClick();
        cob.setNumOpera(QStringLiteral("778900"));
        a.transport->loseAnswerOf(QStringLiteral("Cliente_AbonoMultiple"));
        QVERIFY(a.step([&] { cob.RegistrarAbonoBtnClick(); }));
        QVERIFY(a.step([&] { cob.RegistrarAbonoBtnClick(); }));

        // The invoiced client's documents, one fetched as a PDF (a read).
        emit a.shell.handoffs()->clientHistoryRequested(cash, ClientHistory::Documents);
        QVERIFY(a.idle());
        QVERIFY(a.firstRowThatLoads(20, [&](int r) { f.invoiceHistory()->ListFacDeletingItem(r); }));

        // A price requested below the list price, approved (a write).
        PriceAuthorizationController& auth = *f.priceAuthorization();
        a.nav.EmpresaBtnClick();
        a.nav.AutorizarPrecios();
        QVERIFY(a.idle());
        QVERIFY2(auth.requests()->count() > 0, "no price waits for approval");
        auth.ListAuthButtonClick(0); // asks first
        QVERIFY(a.step([&] { auth.AutorizarSiBtnClick(); }));
    }

    // Each task seen against its kind, and every task of the sources seen.
    void everyTaskHasTheKindOfWhatItCalls()
    {
        QStringList wrong;
        for (auto it = m_seen.cbegin(); it != m_seen.cend(); ++it) {
            if (it->operations.isEmpty())
                continue; // local work (settings, the draft, the printer): the server is not asked
            const QSet<QString> writes = it->operations & kWrites;
            const TaskKind should = writes.isEmpty() ? TaskKind::Read : TaskKind::Write;
            if (it->kind != should)
                wrong << QStringLiteral("%1 runs as a %2 but calls %3")
                             .arg(it.key(), kindName(it->kind), QStringList(it->operations.values()).join(u' '));
        }
        wrong.sort();
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        QVERIFY2(
            m_outside.isEmpty(),
            qPrintable(QStringLiteral("called outside any task (on the window's thread): ") + m_outside.join(u' ')));
    }

    // Every read that asks the server leaves an unreachable server to the
    // page's notice, or is named among those that say it themselves.
    void everyReadLeavesNoServerToThePage()
    {
        QStringList hiding;
        QSet<QString> named;
        for (auto it = m_seen.cbegin(); it != m_seen.cend(); ++it) {
            if (it->kind != TaskKind::Read || it->operations.isEmpty() || !it->hidesUnreachable)
                continue;
            if (kReadsThatSayItThemselves.contains(it->function))
                named.insert(it->function);
            else
                hiding << QStringLiteral("%1 (%2) shows its own error").arg(it.key(), it->function);
        }
        hiding.sort();
        QVERIFY2(hiding.isEmpty(), qPrintable(hiding.join(u'\n')));
        const QSet<QString> stale = kReadsThatSayItThemselves - named;
        QVERIFY2(stale.isEmpty(),
                 qPrintable(QStringLiteral("named but not seen hiding its error: ")
                            + QStringList(stale.values()).join(u' ')));
    }

    void everyTaskWasDriven()
    {
        QStringList missing;
        for (const QString& site : taskSites())
            if (!m_seen.contains(site))
                missing << site;
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("never started here:\n") + missing.join(u'\n')));
    }
};

QTEST_MAIN(TaskKindsTest)
#include "tst_task_kinds.moc"

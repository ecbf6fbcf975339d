/*
 * Holds each feature controller as a member by value, so all of them live exactly as long as this
 * object and are built in the declared order. QML reaches them through CONSTANT pointer properties
 * whose values never change, while the statistics screens are one member that hands out four
 * controllers. attachTo must run before QML asks for the singleton; create then returns that same
 * instance.
 */
#pragma once
// Every feature's controllers, created with the shell's context, registered
// with the navigator and connected to each other through the shell's
// hand-offs. Published to QML as the singleton `Features`; the window hands
// each page its controller.

#include "authorization/PriceAuthorizationController.h"
#include "collections/CollectionController.h"
#include "collections/InvoiceHistoryController.h"
#include "deliveries/DeliveryController.h"
#include "deliveries/SaleReviewController.h"
#include "history/ProductHistoryController.h"
#include "history/PurchaseHistoryController.h"
#include "inventory/InventoryCountController.h"
#include "offline/CatalogueController.h"
#include "offline/OutboxWorker.h"
#include "orders/ClientReports.h"
#include "orders/OrderEditorController.h"
#include "orders/OrderListController.h"
#include "orders/OutboxController.h"
#include "printing/screen/PrinterController.h"
#include "products/ClientFileController.h"
#include "products/ClientSearchController.h"
#include "products/ProductFileController.h"
#include "products/ProductSearchController.h"
#include "scanning/ScannerController.h"
#include "statistics/StatisticsScreens.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace korvel {

class Shell;

class Features : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(korvel::ProductSearchController* productSearch READ productSearch CONSTANT)
    Q_PROPERTY(korvel::ProductFileController* productFile READ productFile CONSTANT)
    Q_PROPERTY(korvel::ClientSearchController* clientSearch READ clientSearch CONSTANT)
    Q_PROPERTY(korvel::ClientFileController* clientFile READ clientFile CONSTANT)
    Q_PROPERTY(korvel::OrderEditorController* orderEditor READ orderEditor CONSTANT)
    Q_PROPERTY(korvel::OrderListController* orderList READ orderList CONSTANT)
    Q_PROPERTY(korvel::CollectionController* collection READ collection CONSTANT)
    Q_PROPERTY(korvel::InvoiceHistoryController* invoiceHistory READ invoiceHistory CONSTANT)
    Q_PROPERTY(korvel::InventoryCountController* inventoryCount READ inventoryCount CONSTANT)
    Q_PROPERTY(korvel::DeliveryController* delivery READ delivery CONSTANT)
    Q_PROPERTY(korvel::SaleReviewController* saleReview READ saleReview CONSTANT)
    Q_PROPERTY(korvel::PriceAuthorizationController* priceAuthorization READ priceAuthorization CONSTANT)
    Q_PROPERTY(korvel::printing::PrinterController* printer READ printer CONSTANT)
    Q_PROPERTY(korvel::ScannerController* scanner READ scanner CONSTANT)
    Q_PROPERTY(korvel::StatisticsMenuController* statisticsMenu READ statisticsMenu CONSTANT)
    Q_PROPERTY(korvel::DayViewController* dayView READ dayView CONSTANT)
    Q_PROPERTY(korvel::YearViewController* yearView READ yearView CONSTANT)
    Q_PROPERTY(korvel::ChartController* chart READ chart CONSTANT)
    Q_PROPERTY(korvel::PurchaseHistoryController* purchaseHistory READ purchaseHistory CONSTANT)
    Q_PROPERTY(korvel::ProductHistoryController* productHistory READ productHistory CONSTANT)
    Q_PROPERTY(korvel::CatalogueController* catalogue READ catalogue CONSTANT)
    Q_PROPERTY(korvel::OutboxController* outbox READ outbox CONSTANT)

public:
    // The shell must outlive this object: connections made here capture it by reference and use
    // its login, navigator, hand-offs and messages.
    explicit Features(Shell& shell, QObject* parent = nullptr);
    ~Features() override;

    // The QML singleton factory; returns the instance published by attachTo, or null.
    static Features* create(QQmlEngine* qml, QJSEngine* js);
    void attachTo(QQmlEngine& engine);

    ProductSearchController* productSearch() { return &m_productSearch; }
    ProductFileController* productFile() { return &m_productFile; }
    ClientSearchController* clientSearch() { return &m_clientSearch; }
    ClientFileController* clientFile() { return &m_clientFile; }
    OrderEditorController* orderEditor() { return &m_orderEditor; }
    OrderListController* orderList() { return &m_orderList; }
    CollectionController* collection() { return &m_collection; }
    InvoiceHistoryController* invoiceHistory() { return &m_invoiceHistory; }
    InventoryCountController* inventoryCount() { return &m_inventoryCount; }
    DeliveryController* delivery() { return &m_delivery; }
    SaleReviewController* saleReview() { return &m_saleReview; }
    PriceAuthorizationController* priceAuthorization() { return &m_priceAuthorization; }
    printing::PrinterController* printer() { return &m_printer; }
    ClientReports* clientReports() { return &m_clientReports; }
    ScannerController* scanner() { return &m_scanner; }
    // These four controllers belong to m_statistics; the pointers stay valid while it does.
    StatisticsMenuController* statisticsMenu() { return m_statistics.menu(); }
    DayViewController* dayView() { return m_statistics.day(); }
    YearViewController* yearView() { return m_statistics.year(); }
    ChartController* chart() { return m_statistics.chart(); }
    PurchaseHistoryController* purchaseHistory() { return &m_purchaseHistory; }
    ProductHistoryController* productHistory() { return &m_productHistory; }
    CatalogueController* catalogue() { return &m_catalogue; }
    OutboxController* outbox() { return &m_outbox; }
    // No Q_PROPERTY exposes clientReports or outboxWorker, so only C++ reaches them, through these
    // accessors.
    OutboxWorker* outboxWorker() { return &m_outboxWorker; }

private:
    void connectHandoffs(Shell& shell);
    void connectOutbox(Shell& shell);

    // Sends the orders kept on the device; first, so that it outlives every screen.
    OutboxWorker m_outboxWorker;
    // Every member from here down is built after those above it and may be handed them by
    // reference (m_productFile takes m_productSearch, m_clientFile takes m_clientSearch); moving
    // one above what it takes would give its constructor an unbuilt object.
    ProductSearchController m_productSearch;
    ProductFileController m_productFile;
    ClientSearchController m_clientSearch;
    ClientFileController m_clientFile;
    // Shared by m_orderList, m_outbox, the product look-up's pricing and the purchase history
    // request, all of which read its current order.
    OrderEditorController m_orderEditor;
    OrderListController m_orderList;
    CollectionController m_collection;
    InvoiceHistoryController m_invoiceHistory;
    InventoryCountController m_inventoryCount;
    DeliveryController m_delivery;
    SaleReviewController m_saleReview;
    PriceAuthorizationController m_priceAuthorization;
    // Also gets the login at construction and follows sign-in and sign-out for its stored printer
    // choices.
    printing::PrinterController m_printer;
    ClientReports m_clientReports;
    // The overlay over every page; it takes scan requests and hands codes on by itself.
    ScannerController m_scanner;
    // Supplies the menu, day, year and chart controllers, and a list of page controllers the
    // constructor registers with the navigator.
    StatisticsScreens m_statistics;
    PurchaseHistoryController m_purchaseHistory;
    ProductHistoryController m_productHistory;
    // The local catalogue: its download, and the searches' offline answers.
    CatalogueController m_catalogue;
    // Declared last because it takes both m_orderEditor and m_outboxWorker.
    OutboxController m_outbox;
};

} // namespace korvel

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import Korvel.Shell
import Korvel.App
import Korvel.Products
import Korvel.Orders
import Korvel.Collections
import Korvel.Inventory
import Korvel.Deliveries
import Korvel.Authorization
import Korvel.Statistics
import Korvel.History
import Korvel.Printing
import Korvel.Scanning
import Korvel.App

// The one window: the header toolbar over the pages of one tab control
// whose tab strip is hidden, the side menu, and the overlays.
ApplicationWindow {
    id: window
    objectName: "TTabbedForm"
    title: Shell.windowTitle
    width: 481
    height: Qt.platform.pluginName === "offscreen" || Screen.desktopAvailableHeight < 600
            ? 1200 : Math.min(1200, Screen.desktopAvailableHeight - 40)
    minimumWidth: 320
    minimumHeight: 480
    visible: true
    // Every text on its background reads (contrast of 4.5:1 or more):
    // buttons and the closed picker carry white on the deep accent; the
    // highlighted row of an open picker and selected text are black.
    palette.window: Theme.background
    palette.windowText: Theme.text
    palette.text: Theme.text
    palette.base: Theme.surface
    palette.button: Theme.accentStrong
    palette.buttonText: Theme.textOnAccent
    palette.highlight: Theme.focus
    palette.highlightedText: Theme.text
    palette.light: "#E4EEFA"
    palette.midlight: "#D5DDE5"
    palette.mid: Theme.secondaryText
    palette.dark: Theme.toolbar
    palette.placeholderText: Theme.secondaryText
    palette.disabled.text: Theme.disabledText
    palette.disabled.windowText: Theme.disabledText
    palette.disabled.buttonText: "#E8EEF5"
    palette.disabled.button: Theme.disabledText

    onClosing: (close) => close.accepted = Shell.navigator.FormCloseQuery()

    background: Rectangle {
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.backgroundTop }
            GradientStop { position: 1.0; color: Theme.backgroundBottom }
        }
    }

    header: HeaderToolBar {}

    // A page is created the first time it shows (the hidden pages cost the
    // first frame nothing) and kept from then on.
    component PageSlot: Loader {
        required property int page
        readonly property bool current: Shell.navigator.page === page
        active: false
        onCurrentChanged: if (current) active = true
        Component.onCompleted: if (current) active = true
    }

    // On a window wider than a phone the pages keep a readable width, centred.
    StackLayout {
        id: tabs
        objectName: "TabControl1"
        width: Math.min(parent.width, Theme.contentMaxWidth)
        height: parent.height
        anchors.horizontalCenter: parent.horizontalCenter
        currentIndex: Shell.navigator.page
        PageSlot { page: 0; sourceComponent: TabItem1 {} }
        PageSlot { page: 1; sourceComponent: TabEmpresa {} }
        PageSlot { page: 2; sourceComponent: TabCobranza { controller: Features.collection } }
        PageSlot { page: 3; sourceComponent: TabListaPedido { controller: Features.orderList } }
        PageSlot { page: 4; sourceComponent: TabPedido { controller: Features.orderEditor } }
        PageSlot { page: 5; sourceComponent: TabListaPro { controller: Features.productSearch } }
        PageSlot { page: 6; sourceComponent: TabURL {} }
        PageSlot { page: 7; sourceComponent: TabPro { controller: Features.productFile } }
        PageSlot { page: 8; sourceComponent: TabListaCte { controller: Features.clientSearch } }
        PageSlot { page: 9; sourceComponent: TabCte { controller: Features.clientFile } }
        PageSlot { page: 10; sourceComponent: TabTI { controller: Features.inventoryCount } }
        PageSlot { page: 11; sourceComponent: TabEstadistica { controller: Features.dayView } }
        PageSlot { page: 12; sourceComponent: TabEstadisticaMenu { controller: Features.statisticsMenu } }
        PageSlot { page: 13; sourceComponent: TabEjer { controller: Features.yearView } }
        PageSlot { page: 14; sourceComponent: TabCompra { controller: Features.purchaseHistory } }
        PageSlot { page: 15; sourceComponent: TabGrafica { controller: Features.chart } }
        PageSlot { page: 16; sourceComponent: TabAuth { controller: Features.priceAuthorization } }
        PageSlot { page: 17; sourceComponent: TabEntrega { controller: Features.delivery } }
        PageSlot { page: 18; sourceComponent: TabPrinter { controller: Features.printer } }
        PageSlot { page: 19; sourceComponent: TabFacturas { controller: Features.invoiceHistory } }
        PageSlot { page: 20; sourceComponent: TabRevisa { controller: Features.saleReview } }
        PageSlot { page: 21; sourceComponent: TabPDF {} }
    }

    ProductHistoryPanel { controller: Features.productHistory }

    SideMenu { id: sideMenu }

    Shortcut {
        sequences: ["Ctrl+M", "F2"]
        enabled: !Shell.messages.modalVisible
        onActivated: Shell.navigator.drawerOpen = !Shell.navigator.drawerOpen
    }

    BarcodeOverlay { controller: Features.scanner }
    // Modal popups over the whole window, header and side menu included.
    ActivityDialog {}
    BusyOverlay {}
    CurrencyChooser {}
    MessageBox {}
}

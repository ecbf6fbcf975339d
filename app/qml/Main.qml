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
    // Colours that have a disabled look are set for the active and inactive
    // groups only: a binding that sets all groups at once may be evaluated
    // after the disabled one and wipe it out.
    palette.window: Theme.background
    palette.base: Theme.surface
    palette.highlightedText: Theme.text
    palette.light: "#E4EEFA"
    palette.midlight: "#D5DDE5"
    palette.mid: Theme.secondaryText
    palette.placeholderText: Theme.secondaryText
    palette.active.windowText: Theme.text
    palette.inactive.windowText: Theme.text
    palette.active.text: Theme.text
    palette.inactive.text: Theme.text
    palette.active.button: Theme.accentStrong
    palette.inactive.button: Theme.accentStrong
    palette.active.buttonText: Theme.textOnAccent
    palette.inactive.buttonText: Theme.textOnAccent
    palette.active.highlight: Theme.focus
    palette.inactive.highlight: Theme.focus
    palette.active.dark: Theme.toolbar
    palette.inactive.dark: Theme.toolbar
    palette.active.brightText: "white"
    palette.inactive.brightText: "white"
    // One disabled look for every control of every page: a grey face with
    // grey text, never the blue of a control that acts.
    palette.disabled.text: Theme.disabledText
    palette.disabled.windowText: Theme.disabledText
    palette.disabled.buttonText: Theme.disabledButtonText
    palette.disabled.button: Theme.disabledButton
    palette.disabled.dark: Theme.disabledButton
    palette.disabled.brightText: Theme.disabledButtonText
    palette.disabled.highlight: Theme.disabledButton

    onClosing: (close) => close.accepted = Shell.navigator.FormCloseQuery()

    background: Rectangle {
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.backgroundTop }
            GradientStop { position: 1.0; color: Theme.backgroundBottom }
        }
    }

    header: HeaderToolBar {}

    // On a window wider than a phone the pages keep a readable width, centred.
    StackLayout {
        id: tabs
        objectName: "TabControl1"
        width: Math.min(parent.width, Theme.contentMaxWidth)
        height: parent.height
        anchors.horizontalCenter: parent.horizontalCenter
        currentIndex: Shell.navigator.page
        TabItem1 {}
        TabEmpresa {}
        TabCobranza { controller: Features.collection }
        TabListaPedido { controller: Features.orderList }
        TabPedido { controller: Features.orderEditor }
        TabListaPro { controller: Features.productSearch }
        TabURL {}
        TabPro { controller: Features.productFile }
        TabListaCte { controller: Features.clientSearch }
        TabCte { controller: Features.clientFile }
        TabTI { controller: Features.inventoryCount }
        TabEstadistica { controller: Features.dayView }
        TabEstadisticaMenu { controller: Features.statisticsMenu }
        TabEjer { controller: Features.yearView }
        TabCompra { controller: Features.purchaseHistory }
        TabGrafica { controller: Features.chart }
        TabAuth { controller: Features.priceAuthorization }
        TabEntrega { controller: Features.delivery }
        TabPrinter { controller: Features.printer }
        TabFacturas { controller: Features.invoiceHistory }
        TabRevisa { controller: Features.saleReview }
        TabPDF {}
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

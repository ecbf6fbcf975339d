import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvel.Shell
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

    // A page is created the first time it shows, and kept from then on. It
    // is named by its file, not its type, so that neither a page nor what it
    // imports (charts, camera, position) is loaded before it is needed.
    component PageSlot: Loader {
        required property int page
        required property string file // under qrc:/Korvel/
        property QtObject controller: null
        readonly property bool current: Shell.navigator.page === page
        function create() {
            if (!item)
                setSource("qrc:/Korvel/" + file, controller ? { "controller": controller } : {})
        }
        onCurrentChanged: if (current) create()
        Component.onCompleted: if (current) create()
    }

    // What only some moments show, created the first time `wanted` holds and
    // kept from then on.
    component OnDemand: Loader {
        required property bool wanted
        required property string file // under qrc:/Korvel/
        required property QtObject controller
        function create() {
            if (!item)
                setSource("qrc:/Korvel/" + file, { "controller": controller })
        }
        onWantedChanged: if (wanted) create()
        Component.onCompleted: if (wanted) create()
    }

    // Set by the application once the first frame is out: what no first
    // frame shows (the side menu, the popups) is created then, and shows
    // the state it is created in.
    property bool firstFrameShown: false
    component AfterFirstFrame: Loader {
        required property string file // under qrc:/Korvel/
        anchors.fill: parent
        active: window.firstFrameShown
        source: active ? "qrc:/Korvel/" + file : ""
    }

    // On a window wider than a phone the pages keep a readable width, centred.
    StackLayout {
        id: tabs
        objectName: "TabControl1"
        width: Math.min(parent.width, Theme.contentMaxWidth)
        height: parent.height - bottomLines.height
        anchors.horizontalCenter: parent.horizontalCenter
        currentIndex: Shell.navigator.page
        PageSlot { page: 0; file: "Shell/qml/TabItem1.qml" }
        PageSlot { page: 1; file: "Shell/qml/TabEmpresa.qml" }
        PageSlot { page: 2; file: "Collections/qml/TabCobranza.qml"; controller: Features.collection }
        PageSlot { page: 3; file: "Orders/qml/TabListaPedido.qml"; controller: Features.orderList }
        PageSlot { page: 4; file: "Orders/qml/TabPedido.qml"; controller: Features.orderEditor }
        PageSlot { page: 5; file: "Products/qml/TabListaPro.qml"; controller: Features.productSearch }
        PageSlot { page: 6; file: "Shell/qml/TabURL.qml" }
        PageSlot { page: 7; file: "Products/qml/TabPro.qml"; controller: Features.productFile }
        PageSlot { page: 8; file: "Products/qml/TabListaCte.qml"; controller: Features.clientSearch }
        PageSlot { page: 9; file: "Products/qml/TabCte.qml"; controller: Features.clientFile }
        PageSlot { page: 10; file: "Inventory/qml/TabTI.qml"; controller: Features.inventoryCount }
        PageSlot { page: 11; file: "Statistics/qml/TabEstadistica.qml"; controller: Features.dayView }
        PageSlot { page: 12; file: "Statistics/qml/TabEstadisticaMenu.qml"; controller: Features.statisticsMenu }
        PageSlot { page: 13; file: "Statistics/qml/TabEjer.qml"; controller: Features.yearView }
        PageSlot { page: 14; file: "History/qml/TabCompra.qml"; controller: Features.purchaseHistory }
        PageSlot { page: 15; file: "Statistics/qml/TabGrafica.qml"; controller: Features.chart }
        PageSlot { page: 16; file: "Authorization/qml/TabAuth.qml"; controller: Features.priceAuthorization }
        PageSlot { page: 17; file: "Deliveries/qml/TabEntrega.qml"; controller: Features.delivery }
        PageSlot { page: 18; file: "Printing/qml/TabPrinter.qml"; controller: Features.printer }
        PageSlot { page: 19; file: "Collections/qml/TabFacturas.qml"; controller: Features.invoiceHistory }
        PageSlot { page: 20; file: "Deliveries/qml/TabRevisa.qml"; controller: Features.saleReview }
        PageSlot { page: 21; file: "Shell/qml/TabPDF.qml" }
        PageSlot { page: 22; file: "Orders/qml/TabPendientes.qml"; controller: Features.outbox }
    }

    // Over the pages, created the first time it shows (by file, as the pages).
    OnDemand {
        anchors.fill: parent
        wanted: Features.productHistory.overlayVisible
        file: "History/qml/ProductHistoryPanel.qml"
        controller: Features.productHistory
    }

    // Under the pages: a read that could not reach the server (a tap hides
    // it), and the catalogue download while it runs.
    Column {
        id: bottomLines
        width: tabs.width
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        Label {
            objectName: "AvisoSinConexion"
            width: parent.width
            visible: text !== ""
            text: Shell.messages.offlineNotice
            padding: 8
            wrapMode: Text.Wrap
            color: Theme.text
            background: Rectangle { color: "#FFF3CD" }
            TapHandler { onTapped: Shell.messages.clearOfflineNotice() }
        }
        OnDemand {
            width: parent.width
            wanted: Features.catalogue.downloading
            file: "OfflineCatalogue/qml/CatalogueBanner.qml"
            controller: Features.catalogue
        }
    }

    AfterFirstFrame { file: "Shell/qml/SideMenu.qml" }

    Shortcut {
        sequences: ["Ctrl+M", "F2"]
        enabled: !Shell.messages.modalVisible
        onActivated: Shell.navigator.drawerOpen = !Shell.navigator.drawerOpen
    }

    // The camera's modules load with the scanner, the first time it opens.
    OnDemand {
        wanted: Features.scanner.visible
        file: "Scanning/qml/BarcodeOverlay.qml"
        controller: Features.scanner
    }
    // Modal popups over the whole window, header and side menu included.
    AfterFirstFrame { file: "Shell/qml/ActivityDialog.qml" }
    AfterFirstFrame { file: "Shell/qml/BusyOverlay.qml" }
    AfterFirstFrame { file: "Shell/qml/CurrencyChooser.qml" }
    AfterFirstFrame { file: "Shell/qml/MessageBox.qml" }
}

import QtQuick
import QtQuick.Controls
import Korvel.Shell

// The side menu, as tall as the window; it opens with a swipe from the left
// edge, the header's menu button on a desktop-sized window, Ctrl+M / F2 or
// the Menu key. Its dimming takes the taps meant for what is behind it (a tap
// there only closes the menu). While an overlay shows it stays shut. Every
// entry closes the drawer before acting, at once (a menu still sliding out
// would swallow the next tap on the screen it opened); disabled entries look
// disabled.
Drawer {
    id: drawer
    objectName: "MultiView1"
    width: 250
    height: parent ? parent.height : 0
    edge: Qt.LeftEdge
    modal: true
    focus: true
    interactive: !Shell.messages.modalVisible
    Overlay.modal: Rectangle { color: Theme.scrim }
    readonly property var nav: Shell.navigator
    readonly property var screenState: nav.screen
    property bool closesAtOnce: false
    readonly property Transition slideOut: Transition { SmoothedAnimation { velocity: 5 } }
    exit: closesAtOnce ? null : slideOut
    function act(action) {
        closesAtOnce = true
        action()
    }
    onOpened: {
        nav.drawerOpen = true
        for (const entry of [mainMenu, configurar, printer, actualizarCatalogo, cerrarSesion, salir]) {
            if (entry.enabled) {
                entry.forceActiveFocus()
                break
            }
        }
    }
    onClosed: {
        closesAtOnce = false
        nav.drawerOpen = false
    }
    function sync() {
        if (nav.drawerOpen && !Shell.messages.modalVisible)
            open()
        else
            close()
    }
    Component.onCompleted: if (nav.drawerOpen) sync()
    Connections {
        target: drawer.nav
        function onDrawerOpenChanged() { drawer.sync() }
    }
    Connections {
        target: Shell.messages
        function onModalChanged() {
            if (Shell.messages.modalVisible)
                drawer.nav.drawerOpen = false
        }
    }

    component Entry: ItemDelegate {
        id: entry
        width: 240
        height: 48
        font.pixelSize: 16
        focusPolicy: Qt.TabFocus
        contentItem: Label {
            text: entry.text
            font: entry.font
            color: entry.enabled ? Theme.text : Theme.disabledText
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        background: Rectangle {
            color: entry.down ? "#DCE7F2" : entry.visualFocus ? "#EAF2FC" : "transparent"
            border.width: entry.visualFocus ? 2 : 0
            border.color: Theme.focus
        }
        Keys.onReturnPressed: if (enabled) clicked()
        Keys.onEnterPressed: if (enabled) clicked()
        Keys.onDownPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
        Keys.onUpPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
    }

    Column {
        anchors.fill: parent
        Rectangle {
            width: parent.width
            height: Theme.toolbarHeight
            color: Theme.toolbar
            Label {
                anchors.fill: parent
                anchors.leftMargin: 16
                text: Shell.windowTitle
                color: Theme.toolbarText
                font.pixelSize: 18
                font.bold: true
                verticalAlignment: Text.AlignVCenter
            }
        }
        Item { width: 1; height: 8 }
        Entry {
            id: mainMenu
            objectName: "MainMenuBtn"
            text: "Menú Principal"
            enabled: drawer.screenState.mainMenuEnabled
            onClicked: drawer.act(() => drawer.nav.EmpresaBtnClick())
        }
        MenuSeparator { width: 240 }
        Entry {
            objectName: "PendientesBtn"
            text: "Pedidos por enviar"
            enabled: drawer.screenState.mainMenuEnabled
            onClicked: drawer.act(() => drawer.nav.PendientesBtnClick())
        }
        MenuSeparator { width: 240 }
        Entry {
            id: configurar
            objectName: "ConfigurarBtn"
            text: "Configurar parámetros"
            enabled: drawer.screenState.configurarEnabled
            onClicked: drawer.act(() => drawer.nav.ConfigurarBtnClick())
        }
        MenuSeparator { width: 240 }
        Entry {
            id: printer
            objectName: "PrinterSetupBtn"
            text: "Impresora Bluetooth"
            enabled: drawer.screenState.printerSetupEnabled
            onClicked: drawer.act(() => drawer.nav.PrinterSetupBtnClick())
        }
        MenuSeparator { width: 240 }
        Entry {
            id: actualizarCatalogo
            objectName: "ActualizarCatalogoBtn"
            text: "Actualizar catálogo"
            enabled: Shell.session.IsLogged
            onClicked: drawer.act(() => Shell.handoffs.catalogueUpdateRequested())
        }
        MenuSeparator { width: 240 }
        Entry {
            id: cerrarSesion
            objectName: "CerrarSessionBtn"
            text: "Cerrar Sesión"
            enabled: drawer.screenState.cerrarSesionEnabled
            onClicked: drawer.act(() => Shell.login.CerrarSessionBtnClick())
        }
        MenuSeparator { width: 240 }
        Entry {
            id: salir
            objectName: "CerrarAppBtn"
            text: "Salir"
            onClicked: drawer.act(() => drawer.nav.CerrarBtnClick())
        }
    }
}

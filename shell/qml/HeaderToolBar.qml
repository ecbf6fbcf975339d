import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvel.Shell

// Title across the whole bar; on the right the chart, OK, add, search and
// back buttons. The back slot is 64 wide while back shows, else 0. The
// side-menu button shows on the left at every size: on a phone the edge
// swipe alone would hide "Cerrar Sesión", "Configurar" and the printer.
ToolBar {
    id: bar
    objectName: "HeaderToolBar"
    height: Theme.toolbarHeight
    padding: 0
    readonly property var nav: Shell.navigator
    background: Rectangle { color: Theme.toolbar }

    Label {
        objectName: "ToolBarLabel"
        anchors.fill: parent
        anchors.leftMargin: menuButton.width + 4
        anchors.rightMargin: buttons.width + 4
        anchors.bottomMargin: pendientes.visible ? 14 : 0
        text: bar.nav.title
        color: Theme.toolbarText
        font.pixelSize: 18
        font.bold: true
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignHCenter
    }

    // How many orders wait in the outbox, under the title on every page.
    Label {
        id: pendientes
        objectName: "LabelPendientes"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 2
        anchors.horizontalCenter: parent.horizontalCenter
        visible: text.length > 0
        text: Shell.session.pendingOrdersText
        color: "#FFD479"
        font.pixelSize: 12
        font.bold: true
    }

    ToolbarButton {
        id: menuButton
        objectName: "MenuBtn"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        iconSource: "qrc:/Korvel/Shell/icons/menu.svg"
        onClicked: bar.nav.MenuBtnClick()
    }

    Row {
        id: buttons
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        ToolbarButton {
            objectName: "GenerarGraficaBtn"
            visible: bar.nav.screen.chartVisible
            iconSource: "qrc:/Korvel/Shell/icons/chart.svg"
            onClicked: bar.nav.GenerarGraficaBtnClick()
        }
        ToolbarButton {
            objectName: "OKBtn"
            visible: bar.nav.screen.okVisible
            iconSource: "qrc:/Korvel/Shell/icons/ok.svg"
            onClicked: bar.nav.OKBtnClick()
        }
        ToolbarButton {
            objectName: "NuevoBtn"
            visible: bar.nav.screen.nuevoVisible
            iconSource: "qrc:/Korvel/Shell/icons/add.svg"
            onClicked: bar.nav.NuevoBtnClick()
        }
        ToolbarButton {
            objectName: "CollectBtn"
            visible: bar.nav.screen.collectVisible
            iconSource: "qrc:/Korvel/Shell/icons/search.svg"
            onClicked: bar.nav.CollectBtnClick()
        }
        Item {
            objectName: "LayoutBack"
            width: bar.nav.screen.backSlotWidth
            height: 48
            clip: true
            ToolbarButton {
                objectName: "BackBtn"
                anchors.centerIn: parent
                visible: bar.nav.screen.backVisible
                iconSource: "qrc:/Korvel/Shell/icons/back.svg"
                onClicked: bar.nav.BackBtnClick()
            }
        }
    }
}

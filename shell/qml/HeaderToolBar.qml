import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvel.Shell

// Title across the whole bar; on the right the chart, OK, add, search and
// back buttons. The back slot is 64 wide while back shows, else 0. On a
// desktop-sized window the side-menu button shows on the left (on a phone
// the menu opens with a swipe from the edge).
ToolBar {
    id: bar
    objectName: "HeaderToolBar"
    height: Theme.toolbarHeight
    padding: 0
    readonly property var nav: Shell.navigator
    readonly property bool desktop: width > Theme.desktopWidth
    background: Rectangle { color: Theme.toolbar }

    Label {
        objectName: "ToolBarLabel"
        anchors.fill: parent
        anchors.leftMargin: menuButton.visible ? menuButton.width + 4 : 12
        anchors.rightMargin: buttons.width + 4
        text: bar.nav.title
        color: Theme.toolbarText
        font.pixelSize: 18
        font.bold: true
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignHCenter
    }

    ToolbarButton {
        id: menuButton
        objectName: "MenuBtn"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        visible: bar.desktop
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

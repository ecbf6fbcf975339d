import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvel.Shell
import Korvel.Inventory

// "Toma Inventario": the bars of the count (a new list named, a folio asked,
// the list shown) over its counted lines; "Nueva", "Abrir", "Cerrar" and the
// scan button below.
Item {
    id: page
    objectName: "TabTI"
    required property InventoryCountController controller
    readonly property bool scanVisible: Shell.navigator.screen.scanButtonsVisible && controller.FolioLista > 0

    component Bar: Rectangle {
        Layout.fillWidth: true
        implicitHeight: Theme.toolbarHeight + 8
        color: Theme.panel
    }

    Connections {
        target: page.controller
        function onFocusNombreListaRequested() { nombreLista.forceActiveFocus() }
        function onFocusRNumRequested() { rNum.forceActiveFocus(); rNum.selectAll() }
        function onCurrentRowChanged() {
            if (page.controller.currentRow >= 0)
                listTI.positionViewAtIndex(page.controller.currentRow, ListView.Contain)
        }
        function onRowKept(row) {
            const item = listTI.itemAtIndex(row)
            if (item)
                item.swipe.close()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Bar {
            objectName: "ToolTI4"
            visible: page.controller.askingFolio
            RowLayout {
                anchors.fill: parent
                anchors.margins: 6
                Label { text: "FOLIO DE LISTA:"; font.bold: true }
                TextField {
                    id: rNum
                    objectName: "RNum"
                    Layout.fillWidth: true
                    text: page.controller.RNum
                    maximumLength: 50
                    inputMethodHints: Qt.ImhDigitsOnly
                    onTextEdited: page.controller.RNum = text
                    onAccepted: page.controller.RetomarListaBtnClick()
                    TapHandler { onDoubleTapped: { rNum.forceActiveFocus(); Qt.inputMethod.show() } }
                }
                Button {
                    objectName: "RetomarListaBtn"
                    highlighted: true
                    display: AbstractButton.IconOnly
                    icon.source: "qrc:/Korvel/Shell/icons/search.svg"
                    icon.color: "white"
                    onClicked: page.controller.RetomarListaBtnClick()
                }
            }
        }

        Bar {
            objectName: "ToolTI2"
            visible: page.controller.namingList
            RowLayout {
                anchors.fill: parent
                anchors.margins: 6
                Label { text: "DESCRIPCION:"; font.bold: true }
                TextField {
                    id: nombreLista
                    objectName: "NombreLista"
                    Layout.fillWidth: true
                    text: page.controller.NombreLista
                    maximumLength: 50
                    onTextEdited: page.controller.NombreLista = text
                    onAccepted: page.controller.GuardarNuevaListaBtnClick()
                    TapHandler { onDoubleTapped: { nombreLista.forceActiveFocus(); Qt.inputMethod.show() } }
                }
                Button {
                    objectName: "GuardarNuevaListaBtn"
                    highlighted: true
                    display: AbstractButton.IconOnly
                    icon.source: "qrc:/Korvel/Shell/icons/ok.svg"
                    icon.color: "white"
                    onClicked: page.controller.GuardarNuevaListaBtnClick()
                }
            }
        }

        Bar {
            objectName: "ToolTI3"
            visible: page.controller.listShown
            RowLayout {
                anchors.fill: parent
                anchors.margins: 6
                TextField {
                    objectName: "EditTI1"
                    Layout.preferredWidth: 80
                    readOnly: true
                    text: page.controller.EditTI1
                    horizontalAlignment: Text.AlignHCenter
                    font.bold: true
                }
                TextField {
                    objectName: "EditTI2"
                    Layout.fillWidth: true
                    readOnly: true
                    text: page.controller.EditTI2
                }
                Button {
                    objectName: "ScanTIBtn2"
                    text: "ESCANEAR"
                    visible: page.scanVisible
                    enabled: page.controller.FolioListaEdo
                    onClicked: page.controller.ScanTIBtnClick()
                }
            }
        }

        ListView {
            id: listTI
            objectName: "ListTI"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: page.controller.lines
            currentIndex: page.controller.currentRow
            highlightFollowsCurrentItem: false
            delegate: SwipeDelegate {
                id: row
                required property int index
                required property var model
                objectName: "ListTI_" + index
                width: ListView.view.width
                height: 60
                swipe.enabled: page.controller.canDelete
                background: Rectangle {
                    color: row.ListView.isCurrentItem ? Qt.rgba(59 / 255, 153 / 255, 253 / 255, 0.18)
                                                      : row.index % 2 ? "#F2F5F8" : "white"
                }
                contentItem: Column {
                    spacing: 2
                    Label {
                        width: row.width - 120
                        text: row.model.text
                        font.pixelSize: Shell.session.listFontSize + 2
                        font.bold: true
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                    Label {
                        width: row.width - 120
                        text: row.model.detail
                        visible: text.length > 0
                        font.pixelSize: Shell.session.listFontSize + 1
                        color: Theme.accent
                    }
                }
                swipe.right: Button {
                    objectName: "EliminarBtn"
                    text: "Eliminar"
                    height: row.height
                    anchors.right: parent.right
                    palette.button: "#D9363E"
                    onClicked: page.controller.ListTIDeletingItem(row.index)
                }
            }
        }

        Bar {
            objectName: "ToolTI1"
            RowLayout {
                anchors.fill: parent
                anchors.margins: 6
                Button {
                    objectName: "TINuevaListaBtn"
                    Layout.fillWidth: true
                    text: "Nueva"
                    onClicked: page.controller.TINuevaListaBtnClick()
                }
                Button {
                    objectName: "TIConsultarBtn"
                    Layout.fillWidth: true
                    text: "Abrir"
                    onClicked: page.controller.TIConsultarBtnClick()
                }
                Button {
                    objectName: "CerrarTIBtn"
                    Layout.fillWidth: true
                    text: "Cerrar"
                    visible: page.controller.listShown
                    onClicked: page.controller.CerrarTIBtnClick()
                }
                Button {
                    objectName: "ScanTIBtn"
                    Layout.fillWidth: true
                    text: "ESCANEAR"
                    visible: page.scanVisible
                    enabled: page.controller.FolioListaEdo
                    onClicked: page.controller.ScanTIBtnClick()
                }
            }
        }
    }
}

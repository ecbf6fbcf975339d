import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvel.Shell
import Korvel.History

// The purchase history: the band with the chosen branch, the branch list,
// and the panel of the branch: the product, the number of records,
// "Limpiar" and "Generar", and the stacked results.
Item {
    id: page
    objectName: "TabCompra"
    required property PurchaseHistoryController controller

    component HistoryList: ListView {
        id: list
        property int rowHeight: 70
        signal rowButtonClicked(int row)
        clip: true
        cacheBuffer: 4000
        boundsBehavior: Flickable.StopAtBounds
        // Wrapped by hand: an inline component does not wrap its delegate (Qt 6.4).
        delegate: Component {
            HistoryListRow {
                listName: list.objectName
                rowHeight: list.rowHeight
                onButtonClicked: (row) => list.rowButtonClicked(row)
            }
        }
        ScrollIndicator.vertical: ScrollIndicator {}
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        Rectangle {
            objectName: "LayCompraHist"
            visible: page.controller.branchBandVisible
            Layout.fillWidth: true
            Layout.preferredHeight: 40
            color: Theme.accent
            Label {
                objectName: "HistCompSuc"
                anchors.fill: parent
                anchors.leftMargin: 12
                verticalAlignment: Text.AlignVCenter
                text: page.controller.histCompSuc
                color: "white"
                font.pixelSize: 17
                font.bold: true
                elide: Text.ElideRight
            }
        }
        HistoryList {
            objectName: "ListaSucC"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: page.controller.branchListVisible
            model: page.controller.sucursales
            onRowButtonClicked: (row) => page.controller.ListaSucCButtonClick(row)
        }
        ColumnLayout {
            objectName: "PanelCom"
            visible: page.controller.panelVisible
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0
            ToolBar {
                Layout.fillWidth: true
                implicitHeight: Math.max(48, productRow.implicitHeight + 12)
                background: Rectangle { color: Theme.panel }
                RowLayout {
                    id: productRow
                    anchors.fill: parent
                    anchors.margins: 6
                    Label {
                        objectName: "LabelProC"
                        Layout.fillWidth: true
                        text: page.controller.labelProC
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        font.pixelSize: 15
                        font.bold: true
                    }
                    Button {
                        objectName: "BuscarProductoBtn"
                        text: "Buscar"
                        onClicked: page.controller.BuscarProductoBtnClick()
                    }
                }
            }
            ToolBar {
                // As high as its controls: a bar sized by its padding alone lets
                // them spill over the header of the list below.
                Layout.fillWidth: true
                implicitHeight: Math.max(48, actionsRow.implicitHeight + 12)
                background: Rectangle { color: Theme.panel }
                RowLayout {
                    id: actionsRow
                    anchors.fill: parent
                    anchors.margins: 6
                    Button {
                        objectName: "LimpiarHistBtn"
                        text: "Limpiar"
                        onClicked: page.controller.LimpiarHistBtnClick()
                    }
                    SpinBox {
                        objectName: "MaxReg"
                        from: 1
                        to: 200
                        editable: true
                        value: page.controller.maxReg
                        onValueModified: page.controller.maxReg = value
                    }
                    Label {
                        text: "REGISTROS"
                        font.bold: true
                    }
                    Item { Layout.fillWidth: true }
                    Button {
                        objectName: "HistorialCompraBtn"
                        text: "Generar"
                        highlighted: true
                        onClicked: page.controller.HistorialCompraBtnClick()
                    }
                }
            }
            HistoryList {
                objectName: "ListaCom1"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: page.controller.resultsVisible
                model: page.controller.compras
            }
            Item {
                Layout.fillHeight: true
                visible: !page.controller.resultsVisible
            }
        }
        Item {
            Layout.fillHeight: true
            visible: !page.controller.branchListVisible && !page.controller.panelVisible
        }
    }
}

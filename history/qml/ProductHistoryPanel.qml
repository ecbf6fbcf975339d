import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvel.Shell
import Korvel.History

// Over the product file: what the order's client bought of the product
// (`PanelHistoria`), and the product's photo (`ImgPro` in `LayoutProLogo`)
// with its technical sheet (`FichaPro` in `PanelFicha`), each with a close
// button. Shown only while the product file is the page shown.
Rectangle {
    id: panel
    objectName: "ProductHistoryPanel"
    required property ProductHistoryController controller
    anchors.fill: parent
    visible: controller.overlayVisible
    color: Theme.background

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 8
        Label {
            Layout.fillWidth: true
            text: panel.controller.productText
            font.pixelSize: 16
            font.bold: true
            wrapMode: Text.Wrap
        }
        ColumnLayout {
            objectName: "PanelHistoria"
            visible: panel.controller.historyVisible
            Layout.fillWidth: true
            Layout.fillHeight: true
            RowLayout {
                Label {
                    Layout.fillWidth: true
                    text: panel.controller.historyCaption
                    font.bold: true
                    color: Theme.secondary
                }
                Button {
                    objectName: "CerrarHistoriaBtn"
                    text: "Cerrar"
                    onClicked: panel.controller.CerrarHistoriaBtnClick()
                }
            }
            ListView {
                id: history
                objectName: "ListHist"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                model: panel.controller.historial
                delegate: HistoryListRow {
                    listName: history.objectName
                    rowHeight: 55
                }
                ScrollIndicator.vertical: ScrollIndicator {}
            }
        }
        ColumnLayout {
            visible: panel.controller.photoVisible || panel.controller.sheetVisible
            Layout.fillWidth: true
            Layout.fillHeight: true
            RowLayout {
                Label {
                    Layout.fillWidth: true
                    text: "Ficha de Producto"
                    font.bold: true
                    color: Theme.secondary
                }
                Button {
                    objectName: "CerrarFotoBtn"
                    text: "Cerrar"
                    onClicked: panel.controller.CerrarFotoBtnClick()
                }
            }
            Item {
                objectName: "LayoutProLogo"
                visible: panel.controller.photoVisible
                Layout.fillWidth: true
                Layout.preferredHeight: panel.controller.logoHeight
                Image {
                    objectName: "ImgPro"
                    anchors.fill: parent
                    fillMode: Image.PreserveAspectFit
                    asynchronous: true
                    cache: false
                    // Decoded no larger than the screen needs, whatever the file says.
                    sourceSize.width: 960
                    sourceSize.height: 960
                    source: panel.controller.photoSource
                }
            }
            Rectangle {
                objectName: "PanelFicha"
                visible: panel.controller.sheetVisible
                Layout.fillWidth: true
                Layout.fillHeight: true
                color: "white"
                border.color: Theme.secondary
                radius: 4
                Flickable {
                    anchors.fill: parent
                    anchors.margins: 8
                    clip: true
                    contentHeight: sheet.implicitHeight
                    Text {
                        id: sheet
                        objectName: "FichaPro"
                        width: parent.width
                        textFormat: Text.RichText
                        wrapMode: Text.Wrap
                        color: Theme.productSheet
                        font.pixelSize: 14
                        text: panel.controller.sheetHtml
                    }
                    ScrollIndicator.vertical: ScrollIndicator {}
                }
            }
        }
    }
}

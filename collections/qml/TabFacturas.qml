import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvel.Shell
import Korvel.Collections

// "Historial Facturas" / "Historial Pagos": the client's documents or
// payments; each row prints its fiscal ticket, or shows its PDF when swiped.
Item {
    id: page
    objectName: "TabFacturas"
    required property InvoiceHistoryController controller
    readonly property int listFont: Shell.session.listFontSize

    component Caption: Label {
        font.pixelSize: 12
        font.bold: true
        color: Theme.secondary
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: header.implicitHeight + 20
            color: Theme.panel
            GridLayout {
                id: header
                anchors.fill: parent
                anchors.margins: 10
                columns: 2
                columnSpacing: 12
                rowSpacing: 2
                Caption { text: "Folio" }
                Caption { text: "RFC" }
                Label {
                    objectName: "LabelFacNum"
                    Layout.preferredWidth: 120
                    text: page.controller.LabelFacNum
                    font.pixelSize: 16
                }
                Label {
                    objectName: "LabelFacRFC"
                    Layout.fillWidth: true
                    text: page.controller.LabelFacRFC
                    font.pixelSize: 16
                    elide: Text.ElideRight
                }
                Caption { text: "Nombre del Cliente"; Layout.columnSpan: 2 }
                Label {
                    objectName: "LabelFacNombre"
                    Layout.columnSpan: 2
                    Layout.fillWidth: true
                    text: page.controller.LabelFacNombre
                    font.pixelSize: 16
                    font.bold: true
                    elide: Text.ElideRight
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: Theme.invoiceList
            ListView {
                id: listFac
                objectName: "ListFac"
                anchors.fill: parent
                anchors.margins: 4
                spacing: 4
                clip: true
                visible: page.controller.listVisible
                model: page.controller.rows
                delegate: SwipeDelegate {
                    id: row
                    objectName: "ListFacRow" + index
                    width: ListView.view.width
                    height: 76
                    padding: 0
                    background: Rectangle { color: "white"; radius: 4 }
                    contentItem: RowLayout {
                        spacing: 8
                        Image {
                            Layout.leftMargin: 8
                            source: "qrc:/Korvel/Collections/icons/document.svg"
                            sourceSize.width: 36
                            sourceSize.height: 36
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                Layout.fillWidth: true
                                text: model.text
                                font.pixelSize: page.listFont + 2
                                font.bold: true
                                elide: Text.ElideRight
                            }
                            Label {
                                Layout.fillWidth: true
                                text: model.detail
                                font.pixelSize: page.listFont + 1
                                color: Theme.accent
                                elide: Text.ElideRight
                            }
                        }
                        Button {
                            objectName: "ListFacImprimir" + index
                            Layout.rightMargin: 8
                            text: "Imprimir"
                            onClicked: page.controller.ListFacButtonClick(index)
                        }
                    }
                    swipe.right: Rectangle {
                        width: 110
                        height: row.height
                        anchors.right: parent.right
                        color: Theme.accent
                        radius: 4
                        Label {
                            anchors.centerIn: parent
                            text: "Ver PDF"
                            color: "white"
                            font.bold: true
                        }
                        TapHandler {
                            onTapped: {
                                row.swipe.close()
                                page.controller.ListFacDeletingItem(index)
                            }
                        }
                    }
                }
            }
        }
    }
}

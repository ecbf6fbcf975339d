import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvel.Shell
import Korvel.Orders

// "Pedidos por enviar": the orders kept on this device until the server has
// them, with their state and reason, and today's sent ones with their numbers.
Item {
    id: page
    objectName: "TabPendientes"
    required property OutboxController controller
    readonly property int fontSize: Shell.session.listFontSize

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ToolBar {
            Layout.fillWidth: true
            background: Rectangle { color: "#E4EAF0" }
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 6
                anchors.rightMargin: 6
                Button {
                    objectName: "EnviarPendientesBtn"
                    Layout.fillWidth: true
                    text: "Enviar pendientes"
                    enabled: page.controller.hasWaiting
                    onClicked: page.controller.EnviarPendientesBtnClick()
                }
            }
        }

        Label {
            objectName: "LabelSinPendientes"
            Layout.fillWidth: true
            Layout.margins: 12
            visible: text.length > 0
            text: page.controller.emptyText
            horizontalAlignment: Text.AlignHCenter
            color: Theme.secondaryText
        }

        ListView {
            id: list
            objectName: "ListaPendientes"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: page.controller.orders
            currentIndex: page.controller.currentIndex
            ScrollBar.vertical: ScrollBar {}
            delegate: ItemDelegate {
                id: row
                readonly property string rowText: model.text
                readonly property string rowDetail: model.detail
                readonly property string rowMark: model.mark
                objectName: "ListaPendientesRow" + index
                width: ListView.view.width
                text: rowText
                highlighted: index === page.controller.currentIndex
                background: Rectangle {
                    color: row.highlighted ? Qt.rgba(59 / 255, 153 / 255, 253 / 255, 0.18) : (row.down ? "#E8EEF4" : "transparent")
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: "#D5DBE1" }
                }
                onClicked: page.controller.currentIndex = index
                contentItem: RowLayout {
                    spacing: 8
                    Label {
                        Layout.fillWidth: true
                        text: row.rowText
                        wrapMode: Text.Wrap
                        font.pixelSize: page.fontSize + 2
                        color: row.rowMark.length > 0 ? "#A4161A" : Theme.text
                    }
                    Label {
                        Layout.alignment: Qt.AlignTop
                        text: row.rowDetail
                        font.pixelSize: page.fontSize + 1
                        color: Theme.secondaryText
                    }
                }
            }
        }

        Label {
            objectName: "LabelMotivoPendiente"
            Layout.fillWidth: true
            Layout.margins: 8
            visible: text.length > 0
            text: page.controller.reasonText
            wrapMode: Text.Wrap
            color: Theme.text
        }

        Flow {
            Layout.fillWidth: true
            Layout.margins: 6
            spacing: 6
            Button {
                objectName: "AbrirPendienteBtn"
                text: "Abrir"
                visible: page.controller.canOpen
                onClicked: page.controller.AbrirPendienteBtnClick()
            }
            Button {
                objectName: "EnviarCambiosBtn"
                text: "Enviar cambios"
                visible: page.controller.canSendChanges
                onClicked: page.controller.EnviarCambiosBtnClick()
            }
            Button {
                objectName: "ReintentarPendienteBtn"
                text: "Reintentar"
                visible: page.controller.canRetry
                onClicked: page.controller.ReintentarPendienteBtnClick()
            }
            Button {
                objectName: "AceptarPreciosBtn"
                text: "Aceptar precios y enviar"
                visible: page.controller.canAcceptPrices
                onClicked: page.controller.AceptarPreciosBtnClick()
            }
            Button {
                objectName: "DescartarPendienteBtn"
                text: "Descartar"
                visible: page.controller.canDiscard
                onClicked: page.controller.DescartarPendienteBtnClick()
            }
        }
    }

    QuestionBox { question: page.controller.question }
}

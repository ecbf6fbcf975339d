import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvel.Shell
import Korvel.Orders

// "Lista Pedidos": the orders of one day in one step, with the day bar, the
// invoice bar and the panel that offers a saved draft.
Item {
    id: page
    objectName: "TabListaPedido"
    required property OrderListController controller
    readonly property int fontSize: Shell.session.listFontSize

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ToolBar {
            objectName: "ToolListaPedido"
            Layout.fillWidth: true
            background: Rectangle { color: "#E4EAF0" }
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 6
                anchors.rightMargin: 6
                ComboBox {
                    objectName: "Paso"
                    Layout.fillWidth: true
                    model: page.controller.pasoItems
                    currentIndex: page.controller.paso
                    onActivated: (index) => page.controller.PasoChange(index)
                }
                Button {
                    objectName: "CompartirPedidoBtn"
                    text: "Compartir"
                    visible: page.controller.hasRows
                    onClicked: page.controller.CompartirPedidoBtnClick()
                }
                Button {
                    objectName: "EmailPedidoBtn"
                    text: "Correo"
                    visible: page.controller.hasRows
                    onClicked: page.controller.EmailPedidoBtnClick()
                }
                Button {
                    objectName: "ModificarPedidoBtn"
                    text: "Abrir"
                    visible: page.controller.openVisible
                    onClicked: page.controller.ModificarPedidoBtnClick()
                }
            }
        }

        RowLayout {
            objectName: "BarraFecha"
            Layout.fillWidth: true
            Layout.margins: 6
            Button {
                objectName: "DiaAnteriorBtn"
                text: "<"
                onClicked: page.controller.DiaAnteriorBtnClick()
            }
            TextField {
                objectName: "FechaLista"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: page.controller.fechaText
                inputMask: "99/99/9999"
                onTextEdited: page.controller.fechaText = text
            }
            Button {
                objectName: "DiaSiguienteBtn"
                text: ">"
                onClicked: page.controller.DiaSiguienteBtnClick()
            }
        }

        ToolBar {
            objectName: "ToolBarFac"
            Layout.fillWidth: true
            visible: page.controller.invoiceBarVisible
            background: Rectangle { color: Theme.invoiceList }
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 6
                anchors.rightMargin: 6
                Button {
                    objectName: "ShareFacturaBtn"
                    text: " Factura"
                    enabled: page.controller.facturaEnabled
                    onClicked: page.controller.ShareFacturaBtnClick()
                }
                Button {
                    objectName: "GenerarFacturaBtn"
                    text: "Generar Factura"
                    visible: page.controller.generarFacturaVisible
                    enabled: page.controller.generarFacturaEnabled
                    onClicked: page.controller.GenerarFacturaBtnClick()
                }
                Item { Layout.fillWidth: true }
                Button {
                    objectName: "ImprimirPedidoProcesadoBtn"
                    text: "Imprimir"
                    enabled: page.controller.facturaEnabled
                    onClicked: page.controller.ImprimirPedidoProcesadoBtnClick()
                }
            }
        }

        Label {
            objectName: "AvisoSinConexion"
            Layout.fillWidth: true
            Layout.margins: 6
            visible: text.length > 0
            text: page.controller.offlineNotice
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: "#7A4B00"
            font.bold: true
        }

        ListView {
            id: list
            objectName: "Lista"
            Layout.fillWidth: true
            Layout.fillHeight: true
            // Hidden while it is refilled, it keeps its room: the search bar above stays put.
            opacity: page.controller.listVisible ? 1 : 0
            enabled: page.controller.listVisible
            clip: true
            model: page.controller.orders
            currentIndex: page.controller.currentIndex
            boundsBehavior: Flickable.DragOverBounds
            onDragEnded: if (contentY < originY - 80) page.controller.ListaPullRefresh()
            ScrollBar.vertical: ScrollBar {}
            delegate: ItemDelegate {
                id: row
                readonly property int rowIndex: index
                readonly property string rowText: model.text
                readonly property string rowDetail: model.detail
                objectName: "Lista_" + index
                width: ListView.view.width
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
                        font.bold: true
                    }
                    Label {
                        Layout.alignment: Qt.AlignTop
                        text: row.rowDetail
                        font.pixelSize: page.fontSize + 1
                        color: Theme.secondary
                    }
                }
            }
        }
    }

    Rectangle {
        objectName: "PanelPedidoRecuperado"
        visible: page.controller.draftPanelVisible
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 360)
        height: draft.implicitHeight + 40
        radius: 10
        color: "white"
        border.color: Theme.accent
        z: 10
        Column {
            id: draft
            anchors.fill: parent
            anchors.margins: 20
            spacing: 16
            Label {
                width: parent.width
                text: "Se detecto un Pedido Recuperado, ¿Desea abrirlo?"
                wrapMode: Text.Wrap
                font.pixelSize: 17
                horizontalAlignment: Text.AlignHCenter
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 16
                Button {
                    objectName: "AbrirPedidoRecuperadoBtn"
                    text: "Abrir"
                    width: 110
                    highlighted: true
                    onClicked: page.controller.AbrirPedidoRecuperadoBtnClick()
                }
                Button {
                    objectName: "CerrarPedidoRecuperadoBtn"
                    text: "Cerrar"
                    width: 110
                    onClicked: page.controller.CerrarPedidoRecuperadoBtnClick()
                }
            }
        }
    }

    QuestionBox { question: page.controller.question }
}

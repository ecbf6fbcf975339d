import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvel.Shell
import Korvel.Orders

// The order being captured or viewed: the client over the lines, the
// quantity panel, the send panel, and the total with the currency and the
// send and discard buttons.
Item {
    id: page
    objectName: "TabPedido"
    required property OrderEditorController controller
    readonly property OrderSendPanel send: controller.send
    readonly property int fontSize: Shell.session.listFontSize

    component Caption: Label {
        font.pixelSize: 12
        font.bold: true
        color: Theme.secondary
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "PanelPedCliente"
            Layout.fillWidth: true
            implicitHeight: header.implicitHeight + 16
            color: Theme.panel
            ColumnLayout {
                id: header
                anchors.fill: parent
                anchors.margins: 8
                spacing: 2
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    Caption { text: "FOLIO:" }
                    Label { objectName: "LabelPedNum"; text: page.controller.folioText; font.bold: true }
                    Caption { text: "RFC:"; Layout.leftMargin: 10 }
                    Label { objectName: "LabelPedRFC"; text: page.controller.rfcText; Layout.fillWidth: true; elide: Text.ElideRight }
                    Label {
                        objectName: "LabelPedPrecio"
                        text: page.controller.precioText.length > 0 ? "Precio " + page.controller.precioText : ""
                        color: Theme.secondary
                    }
                }
                Caption { text: "NOMBRE DEL CLIENTE:" }
                RowLayout {
                    Layout.fillWidth: true
                    Label {
                        objectName: "LabelPedNombre"
                        Layout.fillWidth: true
                        text: page.controller.nombreText
                        font.pixelSize: 16
                        font.bold: true
                        wrapMode: Text.Wrap
                    }
                    Label {
                        objectName: "LabelPedCont"
                        Layout.alignment: Qt.AlignBottom
                        text: page.controller.countText + (page.controller.countText === "1" ? " renglón" : " renglones")
                        color: Theme.secondary
                    }
                }
            }
        }

        ToolBar {
            objectName: "ToolPedido"
            Layout.fillWidth: true
            visible: !page.send.visible
            background: Rectangle { color: "#E4EAF0" }
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 6
                anchors.rightMargin: 6
                Button {
                    objectName: "ActivarModBtn"
                    text: "Cantidad"
                    visible: page.controller.quantityButtonVisible
                    enabled: page.controller.currentLine >= 0
                    onClicked: page.controller.ActivarModBtnClick()
                }
                Item { Layout.fillWidth: true }
                Button {
                    objectName: "ImprimirPedidoBtn"
                    text: "Imprimir"
                    visible: page.controller.printVisible
                    onClicked: page.controller.ImprimirPedidoBtnClick()
                }
            }
        }

        ListView {
            id: list
            objectName: "ListPed"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !page.send.visible
            clip: true
            model: page.controller.lines
            currentIndex: page.controller.currentLine
            onCurrentIndexChanged: if (currentIndex >= 0) positionViewAtIndex(currentIndex, ListView.Contain)
            ScrollBar.vertical: ScrollBar {}
            delegate: SwipeDelegate {
                id: row
                readonly property int rowIndex: index
                readonly property string rowText: model.text
                readonly property string rowDetail: model.detail
                readonly property string rowMark: model.mark
                objectName: "ListPed_" + index
                width: ListView.view.width
                highlighted: index === page.controller.currentLine
                background: Rectangle {
                    color: row.highlighted ? Qt.rgba(59 / 255, 153 / 255, 253 / 255, 0.18) : (row.down ? "#E8EEF4" : "transparent")
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: "#D5DBE1" }
                }
                onClicked: {
                    page.controller.ListPedEnter()
                    page.controller.currentLine = index
                }
                onDoubleClicked: page.controller.ListPedDblClick(index)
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
                        color: row.rowMark === "R" ? "#B3261E" : Theme.secondary
                    }
                }
                swipe.right: Button {
                    objectName: "EliminarLineaBtn"
                    text: "Eliminar"
                    height: row.height
                    anchors.right: parent.right
                    palette.button: "#C62828"
                    onClicked: {
                        row.swipe.close()
                        page.controller.ListPedDeletingItem(row.rowIndex)
                    }
                }
            }
        }

        Rectangle {
            objectName: "PanelCantidad"
            Layout.fillWidth: true
            visible: page.controller.quantityPanelVisible && !page.send.visible
            implicitHeight: 64
            color: Theme.panel
            RowLayout {
                anchors.fill: parent
                anchors.margins: 8
                Label { text: "Cantidad:" }
                TextField {
                    id: quantity
                    objectName: "EditCantidad"
                    Layout.fillWidth: true
                    text: page.controller.quantityText
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    validator: DoubleValidator { bottom: 0; top: 100000; decimals: 4; notation: DoubleValidator.StandardNotation }
                    onAccepted: page.controller.CantidadOKBtnClick(text)
                }
                Button {
                    objectName: "CantidadOKBtn"
                    text: "Aceptar"
                    onClicked: page.controller.CantidadOKBtnClick(quantity.text)
                }
            }
        }

        Flickable {
            objectName: "PanelEnviarPed"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: page.send.visible
            contentHeight: form.implicitHeight + 24
            clip: true
            ColumnLayout {
                id: form
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 6
                Label {
                    Layout.fillWidth: true
                    text: "ENVIAR PEDIDO"
                    font.pixelSize: 18
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                }
                Caption { text: "METODO DE PAGO:" }
                ComboBox {
                    objectName: "MetodoPago"
                    Layout.fillWidth: true
                    model: page.send.metodoItems
                    currentIndex: page.send.metodo
                    onActivated: (index) => page.send.MetodoPagoChange(index)
                }
                Caption { text: "FORMA DE PAGO:" }
                ComboBox {
                    objectName: "FormaPago"
                    Layout.fillWidth: true
                    model: page.send.formaItems
                    currentIndex: page.send.forma
                    enabled: page.send.formaEnabled
                    onActivated: (index) => page.send.forma = index
                }
                Caption { text: "USO DE CFDI:" }
                ComboBox {
                    objectName: "UsoCFDI"
                    Layout.fillWidth: true
                    model: page.send.usoItems
                    currentIndex: page.send.uso
                    onActivated: (index) => page.send.uso = index
                }
                Caption { text: "NOTAS:" }
                TextArea {
                    objectName: "NotasPedido"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 80
                    wrapMode: TextEdit.Wrap
                    text: page.send.notas
                    onTextChanged: if (text !== page.send.notas) page.send.notas = text
                    background: Rectangle { border.color: Theme.secondary; radius: 4 }
                }
                RowLayout {
                    Caption { text: "FECHA:" }
                    Label { objectName: "LabelFecha"; text: page.send.fechaText }
                    Label { objectName: "LabelHora"; text: page.send.horaText }
                }
                Caption { text: "FECHA DE ENTREGA:" }
                RowLayout {
                    Layout.fillWidth: true
                    Button {
                        objectName: "FechaEntregaAnteriorBtn"
                        text: "<"
                        onClicked: page.send.FechaEntregaAnteriorBtnClick()
                    }
                    TextField {
                        objectName: "FechaEntrega"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: page.send.fechaEntregaText
                        placeholderText: "dd/mm/aaaa"
                        inputMask: "99/99/9999"
                        onTextEdited: page.send.fechaEntregaText = text
                    }
                    Button {
                        objectName: "FechaEntregaSiguienteBtn"
                        text: ">"
                        onClicked: page.send.FechaEntregaSiguienteBtnClick()
                    }
                }
                Caption { text: "OPERACIÓN:" }
                ComboBox {
                    objectName: "PedidoPaso"
                    Layout.fillWidth: true
                    model: page.send.operacionItems
                    currentIndex: page.send.operacion
                    onActivated: (index) => page.send.operacion = index
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 10
                    Button {
                        objectName: "EnviarGuardarBtn"
                        Layout.fillWidth: true
                        text: "Guardar"
                        enabled: !page.send.saving
                        highlighted: true
                        onClicked: page.controller.GuardarBtnClick()
                    }
                    Button {
                        objectName: "RegresarPedidoBtn"
                        Layout.fillWidth: true
                        text: "Regresar"
                        enabled: !page.send.saving
                        onClicked: page.controller.RegresarBtnClick()
                    }
                }
            }
        }

        ToolBar {
            objectName: "ToolPedidoTotal"
            Layout.fillWidth: true
            background: Rectangle { color: Theme.toolbar }
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 6
                spacing: 6
                Label { text: "Total:"; color: "white"; font.bold: true }
                Label {
                    objectName: "EditTotal"
                    Layout.fillWidth: true
                    text: page.controller.totalText
                    color: "white"
                    font.pixelSize: 18
                    font.bold: true
                }
                Button {
                    objectName: "MonedaBtn"
                    text: page.controller.NuMoneda === 1 ? "$ MXN" : "US$ USD"
                    onClicked: page.controller.MonedaBtnClick()
                }
                Button {
                    objectName: "EnviarPedidoBtn"
                    text: "Enviar Pedido"
                    visible: page.controller.sendButtonsVisible && !page.send.visible
                    enabled: page.controller.hasClient
                    onClicked: page.controller.EnviarPedidoBtnClick()
                }
                Button {
                    objectName: "PedidoCancelarBtn"
                    text: "Cancelar Pedido"
                    visible: page.controller.sendButtonsVisible && !page.send.visible
                    enabled: page.controller.hasClient
                    onClicked: page.controller.PedidoCancelarBtnClick()
                }
            }
        }
    }

    QuestionBox { question: page.controller.question }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvel.Shell
import Korvel.Deliveries

// "Registro de Entrega": the folio of the sale (typed, or a scanned link);
// once found, the customer, the address and the notes of the order, the
// outcome, the delivery notes, the customer's signature and "Registrar".
Item {
    id: page
    objectName: "TabEntrega"
    required property DeliveryController controller
    readonly property var screen: Shell.navigator.screen
    readonly property bool current: Shell.navigator.pageName === objectName

    component Caption: Label {
        font.bold: true
        font.pixelSize: 15
        color: Theme.toolbar
    }
    component Box: Rectangle {
        Layout.fillWidth: true
        radius: 10
        color: "white"
        border.color: Theme.secondary
    }

    // A hardware scanner types into the folio: it keeps the focus while it can take it.
    function focusFolio() {
        if (page.current && folioOpera.visible && folioOpera.enabled)
            folioOpera.forceActiveFocus()
    }
    onCurrentChanged: if (current) Qt.callLater(focusFolio)
    Component.onCompleted: if (current) Qt.callLater(focusFolio) // created as it is first shown
    Connections {
        target: Shell.messages
        function onMessageDismissed() { if (page.current) page.focusFolio() }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: column.height + 32
        clip: true
        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: page.width - 32
            spacing: 12

            Box {
                objectName: "LayoutBFolio"
                visible: !page.controller.saleFound
                implicitHeight: searchColumn.implicitHeight + 28
                ColumnLayout {
                    id: searchColumn
                    anchors.fill: parent
                    anchors.margins: 14
                    spacing: 10
                    Caption { text: "Entrega de Pedido al Cliente"; font.pixelSize: 18 }
                    RowLayout {
                        Layout.fillWidth: true
                        TextField {
                            id: folioOpera
                            objectName: "FolioOpera"
                            maximumLength: 2000
                            Layout.fillWidth: true
                            placeholderText: "Numero de Operacion de Pedido"
                            text: page.controller.FolioOpera
                            enabled: page.controller.folioEnabled
                            inputMethodHints: Qt.ImhPreferNumbers | Qt.ImhNoPredictiveText
                            font.pixelSize: 18
                            onTextEdited: page.controller.FolioOpera = text
                            onAccepted: focus = true
                            onActiveFocusChanged: if (!activeFocus) Qt.callLater(page.focusFolio)
                        }
                        ToolButton {
                            objectName: "ScanEntregaBtn"
                            visible: page.screen.scanButtonsVisible
                            icon.source: "qrc:/Korvel/Deliveries/icons/scan.svg"
                            icon.color: "transparent"
                            icon.width: 32
                            icon.height: 32
                            focusPolicy: Qt.NoFocus
                            onClicked: page.controller.ScanEntregaBtnClick()
                        }
                    }
                    Button {
                        objectName: "BuscarOperaBtn"
                        Layout.fillWidth: true
                        text: "Buscar"
                        highlighted: true
                        focusPolicy: Qt.NoFocus
                        onClicked: page.controller.BuscarOperaBtnClick()
                    }
                }
            }

            Box {
                objectName: "LayoutBuscar"
                visible: page.controller.saleFound
                implicitHeight: saleColumn.implicitHeight + 28
                ColumnLayout {
                    id: saleColumn
                    anchors.fill: parent
                    anchors.margins: 14
                    spacing: 8
                    Label {
                        objectName: "LabelFolioEnt"
                        Layout.fillWidth: true
                        text: page.controller.LabelFolioEnt
                        font.pixelSize: 28
                        font.bold: true
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                    }
                    TextField {
                        objectName: "LabelEnt1"
                        Layout.fillWidth: true
                        readOnly: true
                        text: page.controller.LabelEnt1
                        font.bold: true
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        TextArea {
                            objectName: "LabelEnt2"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 100 // the layout's width, so the text wraps
                            readOnly: true
                            wrapMode: TextEdit.Wrap
                            text: page.controller.LabelEnt2
                            background: Rectangle { border.color: Theme.secondary; radius: 4 }
                        }
                        ToolButton {
                            objectName: "MapEntrega"
                            icon.source: "qrc:/Korvel/Deliveries/icons/map.svg"
                            icon.color: "transparent"
                            icon.width: 32
                            icon.height: 32
                            onClicked: page.controller.MapEntregaClick()
                        }
                    }
                    TextArea {
                        objectName: "LabelEnt3"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 100 // the layout's width, so the text wraps
                        readOnly: true
                        wrapMode: TextEdit.Wrap
                        text: page.controller.LabelEnt3
                        background: Rectangle { border.color: Theme.secondary; radius: 4 }
                    }
                }
            }

            Box {
                objectName: "LayoutEntrega"
                visible: page.controller.saleFound
                implicitHeight: deliveryColumn.implicitHeight + 28
                ColumnLayout {
                    id: deliveryColumn
                    anchors.fill: parent
                    anchors.margins: 14
                    spacing: 8
                    Caption { text: "ESTATUS" }
                    RowLayout {
                        Layout.fillWidth: true
                        RadioButton {
                            objectName: "RE1"
                            text: "Entregado"
                            checked: page.controller.Estatus === DeliveryController.Entregado
                            onToggled: if (checked) page.controller.Estatus = DeliveryController.Entregado
                        }
                        RadioButton {
                            objectName: "RE2"
                            text: "Devuelto"
                            checked: page.controller.Estatus === DeliveryController.Devuelto
                            onToggled: if (checked) page.controller.Estatus = DeliveryController.Devuelto
                        }
                        RadioButton {
                            objectName: "RE3"
                            text: "ReAgendar"
                            checked: page.controller.Estatus === DeliveryController.ReAgendar
                            onToggled: if (checked) page.controller.Estatus = DeliveryController.ReAgendar
                        }
                    }
                    Caption { text: "NOTAS DE ENTREGA" }
                    TextArea {
                        objectName: "REN"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 80
                        wrapMode: TextEdit.Wrap
                        text: page.controller.REN
                        onTextChanged: if (text !== page.controller.REN) page.controller.REN = text
                        background: Rectangle { border.color: Theme.secondary; radius: 4 }
                    }
                    ColumnLayout {
                        objectName: "LayoutFirma"
                        visible: page.screen.build20170Visible
                        Layout.fillWidth: true
                        spacing: 2
                        Rectangle {
                            Layout.fillWidth: true
                            Layout.preferredHeight: 138
                            border.color: Theme.secondary
                            radius: 4
                            SignaturePad {
                                id: pad
                                objectName: "Firma"
                                anchors.fill: parent
                                anchors.margins: 2
                                signature: page.controller.signature
                            }
                        }
                        Rectangle {
                            Layout.fillWidth: true
                            Layout.leftMargin: 30
                            Layout.rightMargin: 30
                            height: 1
                            color: Theme.secondary
                        }
                        Label {
                            Layout.alignment: Qt.AlignHCenter
                            text: "FIRMAR AQUI"
                            color: Theme.secondary
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        ToolButton {
                            objectName: "ImprimirFactEntBtn"
                            visible: page.screen.build20170Visible
                            icon.source: "qrc:/Korvel/Deliveries/icons/print.svg"
                            icon.color: "transparent"
                            icon.width: 32
                            icon.height: 32
                            onClicked: page.controller.ImprimirFactEntBtnClick()
                        }
                        Button {
                            objectName: "Button1"
                            Layout.fillWidth: true
                            text: "Cancelar"
                            onClicked: page.controller.Button1Click()
                        }
                        Button {
                            objectName: "RegistrarEntregaBtn"
                            Layout.fillWidth: true
                            text: "Registrar"
                            highlighted: true
                            enabled: !page.controller.registering
                            onClicked: page.controller.RegistrarEntregaBtnClick(Qt.size(pad.width, pad.height),
                                                                                pad.window ? pad.window.devicePixelRatio : 1)
                        }
                    }
                }
            }
        }
    }
}

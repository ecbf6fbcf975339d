import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvel.Shell
import Korvel.Collections

// "Cobranza": the collection client and the currency of the documents to
// pay, the payment panel, the client's open documents with their check
// boxes, and the toolbar with the balance.
Item {
    id: page
    objectName: "TabCobranza"
    required property CollectionController controller
    readonly property int listFont: Shell.session.listFontSize

    component Caption: Label {
        font.pixelSize: 12
        font.bold: true
        color: Theme.secondary
    }
    component Value: Label {
        font.pixelSize: 16
        elide: Text.ElideRight
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "PanelHeaderCob"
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
                Caption { text: "FOLIO" }
                Caption { text: "RFC" }
                Value {
                    objectName: "LabelCobNum"
                    text: page.controller.LabelCobNum
                    Layout.preferredWidth: 120
                }
                Value {
                    objectName: "LabelCobRFC"
                    text: page.controller.LabelCobRFC
                    Layout.fillWidth: true
                }
                Caption { text: "NOMBRE DEL CLIENTE"; Layout.columnSpan: 2 }
                Value {
                    objectName: "LabelCobNombre"
                    text: page.controller.LabelCobNombre
                    font.bold: true
                    Layout.columnSpan: 2
                    Layout.fillWidth: true
                }
                Caption { text: "MONEDA DE DOCTO A PAGAR"; Layout.columnSpan: 2; Layout.topMargin: 6 }
                RowLayout {
                    Layout.columnSpan: 2
                    ButtonGroup { id: currencies }
                    RadioButton {
                        objectName: "mxn"
                        text: "MXN - Pesos"
                        ButtonGroup.group: currencies
                        checked: page.controller.mxn
                        enabled: page.controller.currencyEnabled
                        onToggled: if (checked) page.controller.mxn = true
                    }
                    RadioButton {
                        objectName: "usd"
                        text: "USD - Dólares"
                        ButtonGroup.group: currencies
                        checked: !page.controller.mxn
                        enabled: page.controller.currencyEnabled
                        onToggled: if (checked) page.controller.mxn = false
                    }
                }
            }
        }

        Rectangle {
            objectName: "PanelCob"
            visible: page.controller.panelVisible
            Layout.fillWidth: true
            implicitHeight: payment.implicitHeight + 24
            color: "white"
            border.color: Theme.accent
            ColumnLayout {
                id: payment
                anchors.fill: parent
                anchors.margins: 12
                spacing: 6
                GridLayout {
                    Layout.fillWidth: true
                    columns: 2
                    columnSpacing: 10
                    Label { text: "IMPORTE DE PAGO:"; font.bold: true }
                    TextField {
                        objectName: "EditPago"
                        opacity: enabled ? 1 : 0.5
                        Layout.fillWidth: true
                        text: page.controller.EditPago
                        onTextEdited: page.controller.EditPago = text
                        horizontalAlignment: TextInput.AlignRight
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        maximumLength: 20
                        enabled: page.controller.formEnabled
                        selectByMouse: true
                        onActiveFocusChanged: if (activeFocus) selectAll()
                    }
                    Label { text: "FORMA DE PAGO:"; font.bold: true }
                    ComboBox {
                        objectName: "FP"
                        opacity: enabled ? 1 : 0.5
                        Layout.fillWidth: true
                        model: page.controller.paymentForms
                        currentIndex: page.controller.FP
                        onActivated: (index) => page.controller.FP = index
                        enabled: page.controller.formEnabled
                    }
                    Label { text: "NUMERO DE OPERACION:"; font.bold: true }
                    TextField {
                        objectName: "NumOpera"
                        opacity: enabled ? 1 : 0.5
                        Layout.fillWidth: true
                        text: page.controller.NumOpera
                        onTextEdited: page.controller.NumOpera = text
                        placeholderText: page.controller.operationRequired ? "" : "No se requiere en Efectivo"
                        maximumLength: 60
                        enabled: page.controller.formEnabled
                        selectByMouse: true
                    }
                }
                Label {
                    objectName: "LabelAbonoPendiente"
                    visible: page.controller.paymentUnknown
                    Layout.fillWidth: true
                    text: page.controller.pendingNotice
                    wrapMode: Text.Wrap
                    color: "#B3261E"
                    font.bold: true
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    Button {
                        objectName: "RegistrarAbonoBtn"
                        opacity: enabled ? 1 : 0.5
                        Layout.fillWidth: true
                        text: page.controller.registrarText
                        enabled: !page.controller.registering
                        highlighted: true
                        onClicked: page.controller.RegistrarAbonoBtnClick()
                    }
                    Button {
                        objectName: "CancelarGuAbonoBtn"
                        opacity: enabled ? 1 : 0.5
                        Layout.fillWidth: true
                        text: "Cancelar"
                        enabled: page.controller.formEnabled
                        onClicked: page.controller.CancelarGuAbonoBtnClick()
                    }
                }
            }
        }

        ColumnLayout {
            objectName: "PanelListCob"
            visible: page.controller.listVisible
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0
            RowLayout {
                objectName: "PanelLabelSuma"
                visible: page.controller.sumVisible
                Layout.fillWidth: true
                Layout.leftMargin: 10
                Label {
                    objectName: "LabelSuma"
                    Layout.fillWidth: true
                    text: page.controller.LabelSuma
                    font.pixelSize: page.listFont + 4
                    font.bold: true
                    elide: Text.ElideRight
                }
                ToolButton {
                    objectName: "CompartirPDFFac"
                    visible: listCob.visible
                    icon.source: "qrc:/Korvel/Collections/icons/share.svg"
                    icon.color: "transparent"
                    display: AbstractButton.IconOnly
                    onClicked: page.controller.CompartirPDFFacClick()
                }
            }
            ListView {
                id: listCob
                objectName: "ListCob"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                enabled: page.controller.listEnabled
                opacity: enabled ? 1 : 0.6
                model: page.controller.debts
                delegate: SwipeDelegate {
                    id: row
                    objectName: "ListCobRow" + index
                    width: ListView.view.width
                    height: 80
                    padding: 0
                    onClicked: page.controller.ListCobItemClick(index)
                    background: Rectangle {
                        color: index === page.controller.currentRow ? "#DCEBFF"
                                                                     : (index % 2 ? Theme.panel : "white")
                    }
                    contentItem: RowLayout {
                        spacing: 6
                        CheckBox {
                            visible: page.controller.checkMode
                            checkable: false
                            checked: model.checked
                            focusPolicy: Qt.NoFocus
                            onClicked: page.controller.ListCobItemClick(index)
                        }
                        Label {
                            Layout.fillWidth: true
                            Layout.leftMargin: page.controller.checkMode ? 0 : 10
                            Layout.preferredWidth: row.width - 120
                            text: model.text
                            wrapMode: Text.Wrap
                            maximumLineCount: 3
                            elide: Text.ElideRight
                            font.pixelSize: page.listFont + 1
                            font.bold: true
                        }
                        Label {
                            Layout.rightMargin: 10
                            text: model.detail
                            font.pixelSize: page.listFont + 2
                            color: Theme.accent
                            horizontalAlignment: Text.AlignRight
                        }
                    }
                    swipe.right: Rectangle {
                        width: 110
                        height: row.height
                        anchors.right: parent.right
                        color: Theme.accent
                        Label {
                            anchors.centerIn: parent
                            text: "Ver PDF"
                            color: "white"
                            font.bold: true
                        }
                        TapHandler {
                            onTapped: {
                                row.swipe.close()
                                page.controller.ListCobDeletingItem(index)
                            }
                        }
                    }
                }
            }
        }

        Rectangle {
            objectName: "ToolBarCob"
            visible: page.controller.toolbarVisible
            Layout.fillWidth: true
            implicitHeight: 56
            color: Theme.toolbar
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 6
                anchors.rightMargin: 6
                spacing: 6
                Button {
                    objectName: "CancelarCobranzaBtn"
                    opacity: enabled ? 1 : 0.5
                    text: "Cancelar Cobro"
                    enabled: page.controller.cancelarEnabled
                    onClicked: page.controller.CancelarCobranzaBtnClick()
                }
                Button {
                    objectName: "GenerarCobranzaBtn"
                    opacity: enabled ? 1 : 0.5
                    text: "Generar Cobro"
                    enabled: page.controller.generarEnabled
                    onClicked: page.controller.GenerarCobranzaBtnClick()
                }
                Label {
                    objectName: "LabelCobTotal"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignRight
                    text: page.controller.LabelCobTotal
                    color: "white"
                }
                TextField {
                    objectName: "EditTotalCob"
                    Layout.preferredWidth: 120
                    readOnly: true
                    horizontalAlignment: TextInput.AlignRight
                    text: page.controller.EditTotalCob
                }
            }
        }
    }

    // "¿Desea Cancelar el Cobro?" with Yes and No.
    Item {
        objectName: "ConfirmarCancelarCobro"
        anchors.fill: parent
        visible: page.controller.confirmVisible
        MouseArea { anchors.fill: parent }
        Rectangle { anchors.fill: parent; color: "black"; opacity: 0.3 }
        Rectangle {
            anchors.centerIn: parent
            width: 277
            height: confirm.implicitHeight + 40
            radius: 10
            color: "white"
            ColumnLayout {
                id: confirm
                anchors.fill: parent
                anchors.margins: 20
                spacing: 16
                Label {
                    objectName: "ConfirmarCobroTexto"
                    Layout.fillWidth: true
                    text: page.controller.confirmText
                    font.pixelSize: 18
                    font.bold: true
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    Button {
                        objectName: "CancelarCobroSiBtn"
                        Layout.fillWidth: true
                        text: "Sí"
                        highlighted: true
                        onClicked: page.controller.CancelarCobroRespuesta(true)
                    }
                    Button {
                        objectName: "CancelarCobroNoBtn"
                        Layout.fillWidth: true
                        text: "No"
                        onClicked: page.controller.CancelarCobroRespuesta(false)
                    }
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvel.Shell
import Korvel.Printing

// "Impresora Bluetooth": the printer link, the ticket configuration and the
// label template editor, one panel each in a vertical scroll area.
Item {
    id: page
    objectName: "TabPrinter"
    required property PrinterController controller
    readonly property Settings form: controller.form

    component Panel: Rectangle {
        default property alias content: body.data
        property alias title: heading.text
        Layout.fillWidth: true
        implicitHeight: body.implicitHeight + heading.implicitHeight + 40
        radius: 10
        color: "white"
        border.color: Theme.secondary
        Label {
            id: heading
            x: 14
            y: 12
            width: parent.width - 28
            font.pixelSize: 17
            font.bold: true
            color: Theme.accent
            wrapMode: Text.Wrap
        }
        ColumnLayout {
            id: body
            x: 14
            y: heading.y + heading.implicitHeight + 10
            width: parent.width - 28
            spacing: 6
        }
    }

    component SettingRow: RowLayout {
        property alias label: caption.text
        Layout.fillWidth: true
        spacing: 8
        Label {
            id: caption
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            font.pixelSize: 15
        }
    }

    // The open list readable: dark text on a light highlight.
    component Picker: ComboBox {
        palette.highlightedText: Theme.text
        palette.light: "#D6E9FF"
    }

    // A disabled button wears the window's one disabled look.
    component ActionButton: Button {}

    component WidthBox: SpinBox {
        from: page.controller.minWidth
        to: page.controller.maxWidth
        editable: true
        Layout.preferredWidth: 150
    }

    // A new preview is brought into view.
    Connections {
        target: page.controller
        function onPreviewChanged() {
            if (page.controller.previewVisible)
                Qt.callLater(page.showPreview)
        }
    }
    function showPreview() {
        const top = previewPaper.mapToItem(column, 0, 0).y - 60
        scroll.contentY = Math.max(0, Math.min(top, scroll.contentHeight - scroll.height))
    }

    Flickable {
        id: scroll
        anchors.fill: parent
        contentHeight: column.height + 32
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: 12
            y: 12
            width: page.width - 24
            spacing: 12

            Panel {
                title: "Configurar Impresora Bluetooth"

                Label { text: "Impresora pareada:"; font.bold: true }
                RowLayout {
                    Layout.fillWidth: true
                    Picker {
                        id: devicePicker
                        objectName: "cbxDevices"
                        Layout.fillWidth: true
                        model: page.controller.devices
                        textRole: "text"
                        currentIndex: page.controller.deviceIndex
                        displayText: currentIndex < 0 ? (count > 0 ? "Seleccione una impresora" : "Sin impresoras")
                                                      : currentText
                        onActivated: (index) => page.controller.cbxDevicesChange(index)
                        TapHandler { onDoubleTapped: page.controller.btnListarClick() }
                    }
                    ActionButton {
                        objectName: "btnListar"
                        text: "↻"
                        font.pixelSize: 18
                        Layout.preferredWidth: Theme.touchSize
                        enabled: !page.controller.listing
                        onClicked: page.controller.btnListarClick()
                    }
                }
                Label {
                    objectName: "lblListError"
                    Layout.fillWidth: true
                    visible: page.controller.listError.length > 0
                    text: page.controller.listError
                    color: Theme.secondary
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                }
                ActionButton {
                    objectName: "btnConectar"
                    text: "Conectar"
                    Layout.fillWidth: true
                    enabled: page.controller.conectarEnabled
                    onClicked: page.controller.btnConectarClick()
                }

                Label { text: "Impresora de red:"; font.bold: true }
                RowLayout {
                    Layout.fillWidth: true
                    TextField {
                        id: networkName
                        objectName: "ImpresoraRed"
                        Layout.fillWidth: true
                        placeholderText: "tcp://servidor:9100"
                        inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                        selectByMouse: true
                    }
                    ActionButton {
                        objectName: "AgregarImpresoraRedBtn"
                        text: "Agregar"
                        onClicked: {
                            page.controller.AgregarImpresoraRedClick(networkName.text)
                            networkName.text = ""
                        }
                    }
                    ActionButton {
                        objectName: "QuitarImpresoraRedBtn"
                        text: "Quitar"
                        visible: page.controller.networkSelected
                        onClicked: page.controller.QuitarImpresoraRedClick()
                    }
                }

                Label { text: "Emulación:"; font.bold: true }
                Picker {
                    objectName: "Comando"
                    Layout.fillWidth: true
                    model: page.controller.commandSets
                    currentIndex: page.form.Comando
                    onActivated: (index) => page.controller.ComandoChange(index)
                    TapHandler { onDoubleTapped: page.controller.btnListarClick() }
                }

                SettingRow {
                    label: "Auto conectar al iniciar sesión"
                    Switch {
                        objectName: "SwitchB"
                        checked: page.form.SwitchB
                        onToggled: page.form.SwitchB = checked
                    }
                }
                SettingRow {
                    label: "Reconectar impresora en recibos"
                    Switch {
                        objectName: "SwitchR"
                        checked: page.form.SwitchR
                        onToggled: page.form.SwitchR = checked
                    }
                }
                SettingRow {
                    label: "Estado de Impresora"
                    Label {
                        objectName: "lblStatus"
                        text: page.controller.statusText
                        // The link's red and green, deep enough to read on white.
                        color: Qt.darker(page.controller.statusColor, 1.3)
                        font.pixelSize: 15
                        font.bold: true
                    }
                }
                SettingRow {
                    label: "Prueba de Impresión Barra Codigo"
                    ActionButton {
                        objectName: "btnImprimir"
                        text: "Prueba"
                        enabled: page.controller.pruebaEnabled
                        onClicked: page.controller.btnImprimirClick()
                    }
                }
                SettingRow {
                    label: "Prueba de Impresión"
                    ActionButton {
                        objectName: "btnImprimir2"
                        text: "Prueba"
                        enabled: page.controller.pruebaEnabled
                        onClicked: page.controller.btnImprimir2Click()
                    }
                }
            }

            Panel {
                title: "Configuracion de Ticket (ESC/POS)"

                SettingRow {
                    label: "Personalizar fuentes"
                    Switch {
                        objectName: "PerFont"
                        checked: page.form.PerFont
                        onToggled: page.form.PerFont = checked
                    }
                }
                SettingRow {
                    label: "Caracteres Fuente  Pequeña"
                    WidthBox {
                        objectName: "FImp1"
                        value: page.form.FImp1
                        onValueModified: page.form.FImp1 = value
                    }
                }
                SettingRow {
                    label: "Caracteres Fuente  Normal"
                    WidthBox {
                        objectName: "FImp2"
                        value: page.form.FImp2
                        onValueModified: page.form.FImp2 = value
                    }
                }
                SettingRow {
                    label: "Caracteres Fuente  Grande"
                    WidthBox {
                        objectName: "FImp3"
                        value: page.form.FImp3
                        onValueModified: page.form.FImp3 = value
                    }
                }
                SettingRow {
                    label: "Espacio de Linea (27) (51) (n)"
                    SpinBox {
                        objectName: "LineSp"
                        from: 0
                        to: 255
                        editable: true
                        Layout.preferredWidth: 150
                        value: page.form.LineSp
                        onValueModified: page.form.LineSp = value
                    }
                }
                SettingRow {
                    label: "Código de página"
                    Picker {
                        objectName: "CodigoPagina"
                        Layout.preferredWidth: 150
                        model: page.controller.codePages
                        currentIndex: page.controller.codePageIndex
                        onActivated: (index) => page.controller.CodigoPaginaChange(index)
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    ActionButton {
                        objectName: "Papel50mm"
                        text: "55 mm"
                        Layout.fillWidth: true
                        onClicked: page.controller.Papel50mmClick()
                    }
                    ActionButton {
                        objectName: "Papel80mm"
                        text: "80 mm"
                        Layout.fillWidth: true
                        onClicked: page.controller.Papel80mmClick()
                    }
                }
                SettingRow {
                    label: "Guardar Cambios"
                    ActionButton {
                        objectName: "GuardarImpBtn"
                        text: "Guardar"
                        onClicked: page.controller.GuardarImpBtnClick()
                    }
                }
            }

            Panel {
                title: "Plantilla de Etiqueta"

                TextArea {
                    objectName: "codigo"
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.max(180, implicitHeight)
                    text: page.form.codigo
                    onTextChanged: if (text !== page.form.codigo) page.form.codigo = text
                    font.family: "monospace"
                    font.pixelSize: 14
                    wrapMode: TextEdit.Wrap
                    selectByMouse: true
                    inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                    background: Rectangle {
                        color: Theme.panel
                        radius: 6
                        border.color: parent.activeFocus ? Theme.accent : Theme.secondary
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    Picker {
                        objectName: "Cod"
                        Layout.fillWidth: true
                        model: page.controller.tokens
                        currentIndex: page.controller.tokenIndex
                        displayText: currentIndex < 0 ? "Comando de plantilla" : currentText
                        onActivated: (index) => page.controller.tokenIndex = index
                    }
                    ActionButton {
                        objectName: "ComandoAddBtn"
                        text: "Agregar"
                        enabled: page.controller.tokenIndex >= 0
                        onClicked: page.controller.ComandoAddBtnClick()
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    ActionButton {
                        objectName: "CodeReiniciarBtn"
                        text: "Reiniciar"
                        Layout.fillWidth: true
                        onClicked: page.controller.CodeReiniciarBtnClick()
                    }
                    ActionButton {
                        objectName: "CodeLimpiarBtn"
                        text: "Limpiar"
                        Layout.fillWidth: true
                        onClicked: page.controller.CodeLimpiarBtnClick()
                    }
                    ActionButton {
                        objectName: "CodeGuardarBtn"
                        text: "Guardar"
                        Layout.fillWidth: true
                        onClicked: page.controller.CodeGuardarBtnClick()
                    }
                }
                ActionButton {
                    objectName: "VistaPreviaBtn"
                    text: "Vista previa"
                    Layout.fillWidth: true
                    onClicked: page.controller.VistaPreviaBtnClick()
                }
                Label {
                    visible: page.controller.previewVisible
                    Layout.fillWidth: true
                    text: "Etiqueta de prueba en ESC/POS, papel de " + page.controller.previewPaper
                          + ". Toque la vista para cerrarla."
                    color: Theme.secondary
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                }
                Rectangle {
                    id: previewPaper
                    objectName: "VistaPrevia"
                    visible: page.controller.previewVisible
                    Layout.fillWidth: true
                    implicitHeight: preview.implicitHeight + 2
                    color: "#D0D0D0"
                    onHeightChanged: if (visible) Qt.callLater(page.showPreview)
                    TicketPreviewImage {
                        id: preview
                        x: 1
                        y: 1
                        width: parent.width - 2
                        image: page.controller.previewImage
                    }
                    TapHandler { onTapped: page.controller.CerrarVistaPreviaClick() }
                }
            }
        }
    }
}

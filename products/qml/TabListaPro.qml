import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvel.Shell
import Korvel.Products

// The product list: search kind, text and "Buscar" on top, the products
// found, the capture bar while lines are added, and the bottom bar.
Item {
    id: page
    objectName: "TabListaPro"
    required property ProductSearchController controller
    readonly property var screenState: Shell.navigator.screen

    Connections {
        target: page.controller
        function onFocusFilterRequested() { filtro.forceActiveFocus(); filtro.selectAll() }
        function onFocusListRequested() { lista.forceActiveFocus() }
        function onHideKeyboardRequested() { Qt.inputMethod.hide() }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Pane {
            Layout.fillWidth: true
            padding: 8
            background: Rectangle { color: Theme.panel }
            ColumnLayout {
                anchors.fill: parent
                spacing: 6
                ComboBox {
                    objectName: "LPTipo"
                    Layout.fillWidth: true
                    model: page.controller.searchKinds
                    currentIndex: page.controller.LPTipo
                    onActivated: (index) => page.controller.LPTipoChange(index, true)
                }
                RowLayout {
                    Layout.fillWidth: true
                    TextField {
                        id: filtro
                        objectName: "Filtro"
                        Layout.fillWidth: true
                        placeholderText: page.controller.filterPrompt
                        text: page.controller.Filtro
                        onTextEdited: page.controller.Filtro = text
                        inputMethodHints: page.controller.numericKeypad ? Qt.ImhDigitsOnly : Qt.ImhNoPredictiveText
                        EnterKey.type: Qt.EnterKeySend
                        onAccepted: page.controller.BuscarBtnClick()
                        TapHandler { onDoubleTapped: { filtro.forceActiveFocus(); Qt.inputMethod.show() } }
                    }
                    Button {
                        objectName: "BuscarBtn"
                        text: "Buscar"
                        highlighted: true
                        onClicked: page.controller.BuscarBtnClick()
                    }
                    Button {
                        objectName: "ScanPROBtn"
                        text: "Escanear"
                        visible: page.screenState.scanButtonsVisible
                        onClicked: page.controller.ScanPROBtnClick()
                    }
                }
            }
        }

        Label {
            objectName: "LabelSinConexion"
            Layout.fillWidth: true
            visible: text !== ""
            text: page.controller.LabelSinConexion
            padding: 6
            wrapMode: Text.Wrap
            color: Theme.text
            background: Rectangle { color: "#FFF3CD" }
        }

        ListView {
            id: lista
            objectName: "ListaPro"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            // Hidden while it is refilled, it keeps its room: the search bar above stays put.
            opacity: page.controller.listVisible ? 1 : 0
            enabled: page.controller.listVisible
            model: page.controller.model
            currentIndex: page.controller.currentIndex
            onCurrentIndexChanged: page.controller.currentIndex = currentIndex
            highlightMoveDuration: 0
            highlight: Rectangle { color: Qt.rgba(59 / 255, 153 / 255, 253 / 255, 0.15) }
            ScrollBar.vertical: ScrollBar {}
            delegate: ItemDelegate {
                id: row
                required property int index
                required property var model
                objectName: "ListaProRow" + index
                width: ListView.view.width
                onClicked: page.controller.currentIndex = index
                contentItem: RowLayout {
                    spacing: 10
                    Image {
                        Layout.preferredWidth: 28
                        Layout.preferredHeight: 28
                        Layout.alignment: Qt.AlignTop
                        sourceSize: Qt.size(28, 28)
                        source: row.model.icon.length > 0 ? "qrc:/Korvel/Products/icons/state-" + row.model.icon + ".svg" : ""
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            Layout.fillWidth: true
                            text: row.model.text
                            wrapMode: Text.Wrap
                            font.bold: true
                            font.pixelSize: Shell.session.listFontSize + 2
                            color: Theme.text
                        }
                        Label {
                            Layout.fillWidth: true
                            text: row.model.detail
                            wrapMode: Text.Wrap
                            font.pixelSize: Shell.session.listFontSize + 1
                            color: Theme.detailText
                        }
                    }
                    Button {
                        objectName: "MasBtn" + row.index
                        text: "Mas.."
                        implicitHeight: Theme.touchSize
                        onClicked: page.controller.MasBtnClick(row.index)
                    }
                }
            }
        }

        Pane {
            objectName: "TBCap"
            Layout.fillWidth: true
            visible: page.controller.captureVisible
            padding: 6
            background: Rectangle { color: Theme.toolbar }
            RowLayout {
                anchors.fill: parent
                Label { text: "Captura:"; color: "white"; font.bold: true }
                TextField {
                    objectName: "EditCant"
                    Layout.preferredWidth: 110
                    text: page.controller.EditCant
                    onTextEdited: page.controller.EditCant = text
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    validator: DoubleValidator { bottom: 0; top: 100000; decimals: 4; notation: DoubleValidator.StandardNotation }
                    onActiveFocusChanged: if (activeFocus) selectAll()
                }
                Item { Layout.fillWidth: true }
                Button {
                    objectName: "SelProductoBtn"
                    text: "Agregar"
                    highlighted: true
                    onClicked: page.controller.SelProductoBtnClick()
                }
            }
        }

        Pane {
            Layout.fillWidth: true
            padding: 4
            background: Rectangle { color: Theme.panel }
            Flow {
                anchors.left: parent.left
                anchors.right: parent.right
                spacing: 4
                Button {
                    objectName: "ImprimirBtn"
                    text: "Imprimir"
                    flat: true
                    onClicked: page.controller.ImprimirBtnClick()
                }
                Switch {
                    objectName: "SwitchAC"
                    text: "Auto cerrar"
                    checked: Shell.settings.SwitchAC
                    onToggled: Shell.settings.SwitchAC = checked
                }
                Switch {
                    objectName: "SwitchIN"
                    text: "Auto Insert"
                    checked: Shell.settings.SwitchIN
                    onToggled: Shell.settings.SwitchIN = checked
                }
                Button {
                    objectName: "GuardarPedidoBtn"
                    text: "Guardar"
                    flat: true
                    visible: page.controller.captureVisible
                    onClicked: page.controller.GuardarPedidoBtnClick()
                }
            }
        }
    }
}

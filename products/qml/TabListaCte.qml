import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvel.Shell
import Korvel.Products

// The client list: search field and text on top, the clients found below;
// the toolbar's OK picks the selected client for an order or a collection.
Item {
    id: page
    objectName: "TabListaCte"
    required property ClientSearchController controller
    readonly property var screenState: Shell.navigator.screen

    Connections {
        target: page.controller
        function onFocusFilterRequested() { filtro.forceActiveFocus(); filtro.selectAll() }
        function onFocusListRequested() { lista.forceActiveFocus() }
        function onShowKeyboardRequested() { filtro.forceActiveFocus(); Qt.inputMethod.show() }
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
                    objectName: "LCTipo"
                    Layout.fillWidth: true
                    model: page.controller.searchKinds
                    currentIndex: page.controller.LCTipo
                    onActivated: (index) => page.controller.LCTipoChange(index, true)
                }
                RowLayout {
                    Layout.fillWidth: true
                    TextField {
                        id: filtro
                        objectName: "Filtro2"
                        Layout.fillWidth: true
                        placeholderText: page.controller.filterPrompt
                        text: page.controller.Filtro2
                        onTextEdited: page.controller.Filtro2 = text
                        inputMethodHints: page.controller.numericKeypad ? Qt.ImhDigitsOnly : Qt.ImhNoPredictiveText
                        EnterKey.type: Qt.EnterKeySend
                        onAccepted: page.controller.BuscarCteBtnClick()
                        TapHandler { onDoubleTapped: { filtro.forceActiveFocus(); Qt.inputMethod.show() } }
                    }
                    Button {
                        objectName: "BuscarCteBtn"
                        text: "Buscar"
                        highlighted: true
                        onClicked: page.controller.BuscarCteBtnClick()
                    }
                    Button {
                        objectName: "ScanIDCteBtn"
                        text: "Escanear"
                        visible: page.screenState.scanButtonsVisible
                        onClicked: page.controller.ScanIDCteBtnClick()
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
            objectName: "ListaCte"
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
                objectName: "ListaCteRow" + index
                width: ListView.view.width
                onClicked: page.controller.currentIndex = index
                contentItem: RowLayout {
                    spacing: 10
                    Image {
                        Layout.preferredWidth: 28
                        Layout.preferredHeight: 28
                        Layout.alignment: Qt.AlignTop
                        sourceSize: Qt.size(28, 28)
                        source: "qrc:/Korvel/Products/icons/client.svg"
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            Layout.fillWidth: true
                            text: row.model.name
                            wrapMode: Text.Wrap
                            font.bold: true
                            font.pixelSize: Shell.session.listFontSize + 2
                            color: Theme.text
                        }
                        Label {
                            // The trade name the search may have matched.
                            objectName: "ListaCteComercial" + row.index
                            Layout.fillWidth: true
                            visible: text !== ""
                            text: row.model.trade
                            wrapMode: Text.Wrap
                            font.italic: true
                            font.pixelSize: Shell.session.listFontSize + 1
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
                        objectName: "MasCteBtn" + row.index
                        text: "Mas.."
                        implicitHeight: Theme.touchSize
                        onClicked: page.controller.MasBtnClick(row.index)
                    }
                }
            }
        }
    }
}

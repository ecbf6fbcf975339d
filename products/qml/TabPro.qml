import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvel.Shell
import Korvel.Products

// The product file: keys, description, category, state, stock and sale
// price; the prices panel with one row per unit of sale (and, while lines
// are captured, the letter, quantity, agreed price and add buttons); the
// bottom bar to step through the list, print, scan and open the sheet.
Item {
    id: page
    objectName: "TabPro"
    required property ProductFileController controller
    readonly property var v: controller.view
    readonly property var screenState: Shell.navigator.screen

    component Field: RowLayout {
        property alias caption: captionLabel.text
        property alias value: valueLabel.text
        property alias valueName: valueLabel.objectName
        Layout.fillWidth: true
        spacing: 8
        Label { id: captionLabel; color: Theme.secondary; font.pixelSize: 13; font.bold: true; Layout.preferredWidth: 130 }
        Label { id: valueLabel; Layout.fillWidth: true; font.pixelSize: 15; wrapMode: Text.Wrap; color: Theme.text }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: body.implicitHeight + 24
            clip: true
            ColumnLayout {
                id: body
                x: 12
                y: 12
                width: page.width - 24
                spacing: 8

                Item {
                    objectName: "LayoutProLogo"
                    Layout.fillWidth: true
                    Layout.preferredHeight: photo.visible ? 230 : 100
                    Rectangle {
                        objectName: "LogoCircle"
                        visible: !photo.visible
                        anchors.centerIn: parent
                        width: 84
                        height: 84
                        radius: 42
                        color: "white"
                        border.color: Theme.accent
                        Image {
                            anchors.centerIn: parent
                            source: "qrc:/Korvel/Shell/icons/tile-productos.svg"
                            sourceSize: Qt.size(48, 48)
                        }
                        // The picture button: the photo from the server.
                        MouseArea {
                            objectName: "DesplegarFotoBtn"
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: page.controller.DesplegarFotoBtnClick()
                        }
                    }
                    Image {
                        id: photo
                        objectName: "ImgPro"
                        anchors.fill: parent
                        visible: status === Image.Ready
                        source: page.controller.photo
                        fillMode: Image.PreserveAspectFit
                        asynchronous: true
                        cache: false
                    }
                }
                Label {
                    objectName: "ProHeadline"
                    Layout.fillWidth: true
                    text: page.v.headline
                    font.pixelSize: 20
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WrapAnywhere
                }
                Field { caption: "PRODUCTO"; value: page.v.descripcion; valueName: "ProDescripcion" }
                Field { caption: "CLAVE"; value: page.v.clave; valueName: "ProClave" }
                Field { caption: "CLAVE REMPLAZO"; value: page.v.claveRemplazo; valueName: "ProClaveRemplazo" }
                Field { caption: "CATEGORIA"; value: page.v.categoria; valueName: "ProCategoria" }
                Field { caption: "SUBCATEGORIA"; value: page.v.subcategoria; valueName: "ProSubcategoria" }
                RowLayout {
                    Layout.fillWidth: true
                    Field { caption: "EXISTENCIA"; value: page.v.existencia; valueName: "ProExistencia" }
                    Button {
                        objectName: "ExistenciaBtn"
                        text: "Actualizar"
                        flat: true
                        onClicked: page.controller.ExistenciaBtnClick()
                    }
                }
                Field { caption: "PRECIO DE VENTA"; value: page.v.precioVenta; valueName: "ProPrecioVenta" }
                Field { caption: page.controller.captions[0] + ":"; value: page.v.fabricante; valueName: "LabelPro1" }
                Field { caption: page.controller.captions[1] + ":"; value: page.v.modelo; valueName: "LabelPro2" }
                Field { caption: page.controller.captions[2] + ":"; value: page.v.detalle; valueName: "LabelPro3" }
                Field { caption: "Estado:"; value: page.v.estado; valueName: "ProEstado" }

                Rectangle {
                    objectName: "Rect4"
                    Layout.fillWidth: true
                    visible: page.v.pricesVisible
                    implicitHeight: prices.implicitHeight + 20
                    radius: 8
                    color: "white"
                    border.color: Theme.accent
                    ColumnLayout {
                        id: prices
                        anchors.fill: parent
                        anchors.margins: 10
                        spacing: 6
                        RowLayout {
                            objectName: "LayoutCaptura"
                            visible: page.v.captureVisible
                            Layout.fillWidth: true
                            Label { text: "PRECIO A DAR:"; font.bold: true }
                            ComboBox {
                                objectName: "CbLetra"
                                Layout.preferredWidth: 110
                                model: page.controller.letters
                                currentIndex: page.controller.letterIndex
                                enabled: page.controller.letters.length > 1
                                onActivated: (index) => page.controller.LetraChange(index)
                            }
                            Label { text: "CANTIDAD:"; font.bold: true }
                            TextField {
                                objectName: "EditCantPro"
                                Layout.fillWidth: true
                                text: page.controller.quantity
                                onTextEdited: page.controller.quantity = text
                                inputMethodHints: Qt.ImhFormattedNumbersOnly
                                validator: DoubleValidator { bottom: 0; top: 100000; decimals: 4; notation: DoubleValidator.StandardNotation }
                                onActiveFocusChanged: if (activeFocus) selectAll()
                            }
                        }
                        RowLayout {
                            objectName: "LayoutPacto"
                            visible: page.v.agreedVisible
                            Layout.fillWidth: true
                            Label { text: "Precio Pactado:"; font.bold: true }
                            TextField {
                                objectName: "EditPacto"
                                Layout.fillWidth: true
                                text: page.controller.EditPacto
                                onTextEdited: page.controller.EditPacto = text
                                inputMethodHints: Qt.ImhFormattedNumbersOnly
                                horizontalAlignment: Text.AlignRight
                                onActiveFocusChanged: if (activeFocus) selectAll()
                            }
                            Label { text: page.v.agreedLabel }
                        }
                        Repeater {
                            model: page.controller.units
                            delegate: RowLayout {
                                id: unitRow
                                required property int index
                                required property var model
                                readonly property string suffix: index === 0 ? "" : String(index + 1)
                                Layout.fillWidth: true
                                visible: model.shown
                                opacity: model.unitEnabled ? 1 : 0
                                enabled: model.unitEnabled
                                TextField {
                                    objectName: "EditPG" + unitRow.suffix
                                    Layout.preferredWidth: 130
                                    text: unitRow.model.price
                                    readOnly: !page.v.pricesEditable
                                    horizontalAlignment: Text.AlignRight
                                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                                    onTextEdited: page.controller.EditPGChange(unitRow.index + 1, text)
                                    onActiveFocusChanged: if (activeFocus) selectAll()
                                }
                                Label {
                                    objectName: "LabelUnidad" + unitRow.suffix
                                    Layout.fillWidth: true
                                    visible: !page.v.captureVisible
                                    text: unitRow.model.label
                                    wrapMode: Text.Wrap
                                }
                                Button {
                                    objectName: "Add" + (unitRow.index + 1)
                                    Layout.fillWidth: true
                                    visible: page.v.captureVisible
                                    text: unitRow.model.addText
                                    onClicked: page.controller.AddBtnClick(unitRow.index + 1)
                                }
                            }
                        }
                        Label {
                            objectName: "LabelInfoPrecio"
                            Layout.fillWidth: true
                            text: page.v.info
                            color: Theme.secondary
                            font.pixelSize: 12
                        }
                    }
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
                Button { objectName: "AnteriorBtn"; text: "‹ Anterior"; flat: true; onClicked: page.controller.AnteriorBtnClick() }
                Button { objectName: "SiguienteBtn"; text: "Siguiente ›"; flat: true; onClicked: page.controller.SiguienteBtnClick() }
                Button { objectName: "ImprimirProBtn"; text: "Imprimir"; flat: true; onClicked: page.controller.ImprimirBtnClick() }
                Button {
                    objectName: "ScanBtn"
                    text: "ESCANEAR"
                    flat: true
                    visible: page.screenState.scanButtonsVisible
                    onClicked: page.controller.ScanBtnClick()
                }
                Button {
                    objectName: "CteHistoriaCompraBtn"
                    icon.source: "qrc:/Korvel/Shell/icons/tile-historia.svg"
                    icon.color: Theme.accent
                    flat: true
                    visible: page.v.historyVisible
                    onClicked: page.controller.CteHistoriaCompraBtnClick()
                }
                Button {
                    objectName: "FichaBtn"
                    text: "Ficha"
                    flat: true
                    visible: page.v.fichaVisible
                    onClicked: page.controller.FichaBtnClick()
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import Korvel.Shell

// `MonedaForm`: asks pesos or dollars; modal, and it stays until one is
// tapped (no backdrop tap, no Escape).
Popup {
    id: popup
    objectName: "MonedaFormPopup"
    parent: Overlay.overlay
    z: 102
    width: Math.min(277, parent ? parent.width - 16 : 277)
    height: Math.min(322, parent ? parent.height - 16 : 322)
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    padding: 0
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    visible: Shell.messages.monedaVisible
    Overlay.modal: Rectangle { color: Theme.scrim }
    background: null
    onOpened: { turnIn.restart(); mxn.forceActiveFocus() }

    contentItem: Item {
        id: layer
        objectName: "MonedaForm"
        transform: Rotation { id: rotation; origin.x: layer.width / 2; origin.y: layer.height / 2 }
        NumberAnimation { id: turnIn; target: rotation; property: "angle"; from: 45; to: 0; duration: 300; easing.type: Easing.InOutQuad }

        Rectangle {
            anchors.fill: parent
            radius: 10
            color: Theme.surface
            border.color: "#d0d4d8"
            Column {
                anchors.fill: parent
                anchors.margins: 20
                spacing: 12
                Label {
                    width: parent.width
                    text: "Seleccione Moneda"
                    color: Theme.text
                    font.pixelSize: 20
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                }
                Label {
                    objectName: "LabelMonMs"
                    width: parent.width
                    text: Shell.messages.monedaMessage
                    color: Theme.text
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                }
                Button {
                    id: mxn
                    objectName: "MXNBtn"
                    width: parent.width
                    height: 70
                    text: "$ MXN  Pesos"
                    font.pixelSize: 18
                    onClicked: Shell.messages.MXNBtnClick()
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    KeyNavigation.down: usd
                }
                Button {
                    id: usd
                    objectName: "USDBtn"
                    width: parent.width
                    height: 70
                    text: "US$ USD  Dólares"
                    font.pixelSize: 18
                    onClicked: Shell.messages.USDBtnClick()
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    KeyNavigation.up: mxn
                }
            }
        }
    }
}

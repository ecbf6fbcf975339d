import QtQuick
import QtQuick.Controls
import Korvel.Shell

// `EsperaMsg`: black at 80 % over the whole window, header included; it
// blocks every tap and key. When the activity dialog shows too, the dialog
// carries the one text and the long-wait controls.
Popup {
    id: popup
    objectName: "EsperaMsgPopup"
    readonly property var msg: Shell.messages
    parent: Overlay.overlay
    z: 100
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    modal: true
    dim: false
    focus: true
    closePolicy: Popup.NoAutoClose
    visible: msg.esperaVisible
    background: Rectangle { color: Qt.rgba(0, 0, 0, 0.8) }

    contentItem: Item {
        objectName: "EsperaMsg"
        Column {
            anchors.centerIn: parent
            width: parent.width - 40
            spacing: 16
            visible: !popup.msg.activityVisible
            Label {
                objectName: "LabelEsperaMsg"
                width: parent.width
                text: popup.msg.esperaText
                color: "white"
                font.pixelSize: 20
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
            WaitControls {
                width: parent.width
                textColor: "white"
            }
        }
    }
}

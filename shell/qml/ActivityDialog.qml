import QtQuick
import QtQuick.Controls
import Korvel.Shell

// `fgActivityDialog`: the in-window progress dialog shown while a task runs,
// modal like the other overlays; after a while it tells how long the answer
// has been awaited and, for a task that only reads, offers "Cancelar".
Popup {
    id: popup
    objectName: "fgActivityDialogPopup"
    parent: Overlay.overlay
    z: 101
    width: parent ? Math.min(parent.width - 40, 360) : 320
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    padding: 16
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    visible: Shell.messages.activityVisible
    Overlay.modal: Rectangle { color: Shell.messages.esperaVisible ? "transparent" : Theme.scrim }
    background: Rectangle {
        radius: 8
        color: Theme.surface
        border.color: "#c8ccd0"
    }

    contentItem: Column {
        objectName: "fgActivityDialog"
        spacing: 12
        Row {
            width: parent.width
            spacing: 14
            BusyIndicator {
                objectName: "activityIndicator"
                running: popup.visible
                width: 48
                height: 48
            }
            Column {
                width: parent.width - 62
                anchors.verticalCenter: parent.verticalCenter
                Label { text: "Korvel"; font.bold: true; font.pixelSize: 16; color: Theme.text }
                Label {
                    objectName: "activityMessage"
                    width: parent.width
                    text: Shell.messages.activityMessage
                    color: Theme.text
                    wrapMode: Text.Wrap
                }
            }
        }
        WaitControls { width: parent.width }
    }
}

import QtQuick
import QtQuick.Controls

// A 48 x 48 button of the header toolbar; Tab reaches it, a white ring
// shows the keyboard focus.
ToolButton {
    id: button
    property url iconSource
    implicitWidth: 48
    implicitHeight: 48
    icon.source: iconSource
    icon.color: "white"
    icon.width: 26
    icon.height: 26
    display: AbstractButton.IconOnly
    focusPolicy: Qt.TabFocus
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    background: Rectangle {
        color: button.down ? Qt.rgba(1, 1, 1, 0.25) : "transparent"
        radius: 4
        border.width: button.visualFocus ? 2 : 0
        border.color: "white"
    }
}

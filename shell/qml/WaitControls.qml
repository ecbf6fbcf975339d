import QtQuick
import QtQuick.Controls
import Korvel.Shell

// What a long wait adds to the busy overlay or the activity dialog: how long
// the answer has been awaited and, for a task that only reads, "Cancelar"
// (a save that may go on in the background offers that instead).
Column {
    id: controls
    property color textColor: Theme.text
    spacing: 8
    visible: Shell.tasks.longWait
    Label {
        objectName: "LabelEsperaTiempo"
        width: controls.width
        text: Shell.tasks.waitNote
        color: controls.textColor
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: 14
    }
    Button {
        objectName: "CancelarEsperaBtn"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: Shell.tasks.canCancel
        text: Shell.tasks.cancelText
        font.pixelSize: 16
        implicitHeight: Theme.touchSize
        implicitWidth: Math.max(120, implicitContentWidth + leftPadding + rightPadding)
        onClicked: Shell.tasks.cancel()
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        onVisibleChanged: if (visible) forceActiveFocus()
    }
}

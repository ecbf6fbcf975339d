import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvel.Shell
import Korvel.History

// A row of a history list. Headers and footers show their title; an item
// shows its currency icon, its title and, at the right in blue and wrapped,
// its detail, and its button when it has one ("ListaSucCBtn2").
Item {
    id: row
    required property int index
    required property int kind
    required property string text
    required property string detail
    required property string button
    required property bool hasButton
    required property int icon
    property string listName
    property int rowHeight: 70
    readonly property int fontSize: Shell.session.listFontSize
    signal buttonClicked(int row)

    width: ListView.view ? ListView.view.width : implicitWidth
    implicitHeight: kind === 1 ? Math.max(rowHeight, itemRow.implicitHeight + 12) : plain.implicitHeight

    Label {
        id: plain
        visible: row.kind !== 1
        width: parent.width
        padding: 8
        text: row.text
        font.pixelSize: row.kind === 0 ? row.fontSize + 6 : row.fontSize + 4
        font.bold: true
        color: row.kind === 0 ? Theme.toolbar : Theme.secondary
        wrapMode: Text.Wrap
        background: Rectangle { color: row.kind === 0 ? Qt.rgba(0, 0.776, 0.976, 0.18) : "transparent" }
    }

    RowLayout {
        id: itemRow
        visible: row.kind === 1
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 6
        spacing: 8
        Rectangle {
            visible: row.icon !== 0
            Layout.preferredWidth: 34
            Layout.preferredHeight: 34
            radius: 17
            // RowIcon: 6 pesos, 7 dollars.
            color: row.icon === 7 ? "#00A884" : Theme.accent
            Label {
                anchors.centerIn: parent
                text: row.icon === 7 ? "US" : "$"
                color: "white"
                font.bold: true
            }
        }
        Label {
            Layout.fillWidth: true
            text: row.text
            font.pixelSize: row.fontSize + 2
            font.bold: true
            wrapMode: Text.Wrap
        }
        Label {
            Layout.maximumWidth: 170
            visible: text.length > 0
            text: row.detail
            font.pixelSize: row.fontSize + 2
            color: Theme.accent
            horizontalAlignment: Text.AlignRight
            wrapMode: Text.Wrap
        }
        Button {
            objectName: row.listName + "Btn" + row.index
            visible: row.hasButton
            text: row.button
            onClicked: row.buttonClicked(row.index)
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Qt.rgba(0, 0, 0, 0.08)
    }
}

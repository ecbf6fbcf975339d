import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvel.Shell
import Korvel.Statistics

// A row of a statistics list. Headers (list font + 6) and footers (list
// font + 4) show their text; an item shows its icon, its text over its
// second line (as wide as the list minus `widthReserve`), its detail at the
// right in blue and, when it has one, its button. The button is named after
// the list and the row ("ListaSucBtn3"), so scripts find each one.
Item {
    id: row
    required property int index
    required property int kind
    required property string text
    required property string secondLine
    required property string detail
    required property string button
    required property bool hasButton
    required property int icon
    property string listName
    property int widthReserve: 120
    readonly property int fontSize: Shell.session.listFontSize
    readonly property var iconGlyphs: ["", "S", "Σ", "C", "P", "$"]
    readonly property var iconColors: ["transparent", Theme.accent, "#2B2A38", "#00A884", "#F39C12", "#74838A"]
    signal buttonClicked(int row)

    width: ListView.view ? ListView.view.width : implicitWidth
    implicitHeight: kind === 1 ? Math.max(62, itemColumn.implicitHeight + 16) : plain.implicitHeight

    Label {
        id: plain
        visible: row.kind !== 1
        width: parent.width
        padding: 8
        text: row.secondLine.length > 0 ? row.text + "\n" + row.secondLine : row.text
        font.pixelSize: row.kind === 0 ? row.fontSize + 6 : row.fontSize + 4
        font.bold: row.kind === 0
        color: row.kind === 0 ? Theme.toolbar : Theme.secondary
        wrapMode: Text.Wrap
        horizontalAlignment: row.kind === 2 ? Text.AlignRight : Text.AlignLeft
        background: Rectangle { color: row.kind === 0 ? Qt.rgba(0, 0.776, 0.976, 0.18) : "transparent" }
    }

    RowLayout {
        visible: row.kind === 1
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 6
        spacing: 8
        Rectangle {
            Layout.preferredWidth: 34
            Layout.preferredHeight: 34
            radius: 17
            color: row.iconColors[row.icon] || "transparent"
            Label {
                anchors.centerIn: parent
                text: row.iconGlyphs[row.icon] || ""
                color: "white"
                font.bold: true
                font.pixelSize: 16
            }
        }
        Column {
            id: itemColumn
            Layout.fillWidth: true
            Layout.maximumWidth: Math.max(80, row.width - row.widthReserve)
            spacing: 2
            Label {
                width: parent.width
                text: row.text
                font.pixelSize: row.fontSize + 2
                font.bold: true
                wrapMode: Text.Wrap
            }
            Label {
                width: parent.width
                visible: text.length > 0
                text: row.secondLine
                font.pixelSize: row.fontSize
                color: Theme.secondary
                wrapMode: Text.Wrap
            }
        }
        Label {
            Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
            text: row.detail
            font.pixelSize: row.fontSize + 1
            font.bold: true
            color: Theme.accent
            horizontalAlignment: Text.AlignRight
        }
        Button {
            objectName: row.listName + "Btn" + row.index
            visible: row.hasButton
            text: row.button
            Layout.preferredWidth: 58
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

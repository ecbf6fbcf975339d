import QtQuick
import QtQuick.Controls
import Korvel.Shell

// The row every list shows: text (list font + 2, bold) over detail (list
// font + 1), both as wide as the list minus 120. Tab reaches it, the arrow
// keys move to the row above or below, Return or Space taps it; the row
// with the keyboard focus wears a ring.
ItemDelegate {
    id: row
    property string itemText
    property string itemDetail
    property int detailExtra: 1
    property int widthReserve: 120
    readonly property int fontSize: Shell.session.listFontSize
    width: ListView.view ? ListView.view.width : implicitWidth
    focusPolicy: Qt.TabFocus

    function moveFocus(step) {
        const view = ListView.view
        if (!view)
            return
        const here = view.indexAt(row.x + 1, row.y + 1)
        const next = here + step
        if (here < 0 || next < 0 || next >= view.count)
            return
        view.currentIndex = next
        view.positionViewAtIndex(next, ListView.Contain)
        const item = view.itemAtIndex(next)
        if (item)
            item.forceActiveFocus(step > 0 ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Keys.onDownPressed: moveFocus(1)
    Keys.onUpPressed: moveFocus(-1)

    background: Rectangle {
        color: row.down ? "#DCE7F2" : row.highlighted ? "#E4EEFA" : row.visualFocus ? "#EAF2FC" : "transparent"
        border.width: row.visualFocus ? 2 : 0
        border.color: Theme.focus
    }
    contentItem: Column {
        spacing: 2
        Label {
            width: row.width - row.widthReserve
            text: row.itemText
            color: Theme.text
            font.pixelSize: row.fontSize + 2
            font.bold: true
            elide: Text.ElideRight
        }
        Label {
            width: row.width - row.widthReserve
            text: row.itemDetail
            font.pixelSize: row.fontSize + row.detailExtra
            color: Theme.secondaryText
            elide: Text.ElideRight
            visible: text.length > 0
        }
    }
}

import QtQuick
import QtQuick.Controls
import Korvel.Statistics

// A statistics list filling its place; `rowButtonClicked` reports the row
// whose button was tapped. Rows are kept alive well beyond the screen, so a
// year's 53 weeks and their sum row stay reachable.
ListView {
    id: list
    property int widthReserve: 120
    signal rowButtonClicked(int row)
    clip: true
    cacheBuffer: 4000
    boundsBehavior: Flickable.StopAtBounds
    reuseItems: false
    delegate: StatListRow {
        listName: list.objectName
        widthReserve: list.widthReserve
        onButtonClicked: (row) => list.rowButtonClicked(row)
    }
    ScrollIndicator.vertical: ScrollIndicator {}
}

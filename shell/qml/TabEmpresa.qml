import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvel.Shell

// The main menu: company name and trade name over a two-column grid of the
// tiles the user's grants allow, packed without gaps. Every cell is half the
// width, so a lone tile keeps its shape. Tab and the arrow keys move between
// tiles, Return or Space opens one; the focused tile wears a ring.
Item {
    id: page
    objectName: "TabEmpresa"
    readonly property var menu: Shell.navigator.menu
    readonly property var icons: ["cobranza", "pedido", "productos", "clientes", "inventario",
                                  "estadistica", "historia", "entrega", "revision", "autoriza"]
    readonly property int rowHeight: 120

    // Arriving at the menu puts the keyboard on its first tile (no ring
    // until a key is used); never while an overlay holds the keys.
    function focusFirstTile() {
        if (!visible || Shell.messages.modalVisible || Shell.navigator.drawerOpen)
            return
        const first = tiles.itemAt(menu.firstTile())
        if (first)
            first.forceActiveFocus()
    }
    onVisibleChanged: if (visible) Qt.callLater(focusFirstTile)
    Component.onCompleted: if (visible) Qt.callLater(focusFirstTile) // created as it is first shown
    Connections {
        target: page.menu
        function onChanged() { Qt.callLater(page.focusFirstTile) }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 12
        spacing: 4
        Label {
            objectName: "LabelNombre"
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            text: Shell.session.companyName.length > 0 ? Shell.session.companyName : "Nombre de la Empresa"
            color: Theme.text
            font.pixelSize: 20
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Label {
            objectName: "LabelComercial"
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            text: Shell.session.tradeName.length > 0 ? Shell.session.tradeName : "Nombre Comercial"
            font.pixelSize: 16
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: Theme.secondaryText
        }
        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: grid.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Item {
                id: grid
                objectName: "MenuGridPanelLayout"
                width: parent.width
                height: (page.menu.revision >= 0 ? page.menu.rowCount() : 0) * page.rowHeight
                Repeater {
                    id: tiles
                    model: page.menu.count
                    delegate: AbstractButton {
                        id: cell
                        required property int index
                        readonly property int revision: page.menu.revision
                        objectName: page.menu.layoutName(index)
                        visible: revision >= 0 && page.menu.tileVisible(index)
                        x: (revision >= 0 ? Math.max(0, page.menu.column(index)) : 0) * grid.width / 2
                        y: (revision >= 0 ? Math.max(0, page.menu.row(index)) : 0) * page.rowHeight
                        width: grid.width / 2
                        height: page.rowHeight
                        // The tile is the rectangle inside the cell's margins.
                        leftInset: 15
                        rightInset: 15
                        topInset: 5
                        bottomInset: 5
                        leftPadding: 19
                        rightPadding: 19
                        topPadding: 15
                        bottomPadding: 13
                        focusPolicy: Qt.TabFocus
                        text: page.menu.caption(index)
                        onClicked: Shell.navigator.MenuTileClick(index)
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                        Keys.onPressed: (event) => {
                            const moves = {[Qt.Key_Left]: [0, -1], [Qt.Key_Right]: [0, 1], [Qt.Key_Up]: [-1, 0], [Qt.Key_Down]: [1, 0]}
                            const move = moves[event.key]
                            if (!move)
                                return
                            const next = tiles.itemAt(page.menu.neighbour(index, move[0], move[1]))
                            if (next)
                                next.forceActiveFocus(Qt.TabFocusReason)
                            event.accepted = true
                        }

                        background: Rectangle {
                            radius: 8
                            color: Qt.rgba(0, 198 / 255, 249 / 255, cell.down ? 0.8 : 0.6)
                            border.width: cell.visualFocus ? 3 : 0
                            border.color: Theme.toolbar
                        }
                        contentItem: Item {
                            Rectangle {
                                id: circle
                                width: 58
                                height: 58
                                radius: 29
                                color: "white"
                                opacity: 0.85
                                anchors.horizontalCenter: parent.horizontalCenter
                                anchors.top: parent.top
                            }
                            Image {
                                anchors.centerIn: circle
                                source: "qrc:/Korvel/Shell/icons/tile-" + page.icons[cell.index] + ".svg"
                                sourceSize.width: 40
                                sourceSize.height: 40
                            }
                            Label {
                                anchors.bottom: parent.bottom
                                width: parent.width
                                text: cell.text
                                horizontalAlignment: Text.AlignHCenter
                                font.bold: true
                                font.pixelSize: 14
                                // A narrow window shrinks the caption instead of spilling it.
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: 9
                                color: Theme.tileText
                            }
                        }
                    }
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvel.Shell
import Korvel.Authorization

// "Autorización de Precios": the requests of a kind (and of a day for the
// decided ones); a pending one is approved with "Autoriza" and denied by
// swiping it away. Pulling the list down loads it again.
Item {
    id: page
    objectName: "TabAuth"
    required property PriceAuthorizationController controller
    readonly property var icons: ["pending", "denied", "approved"]

    Connections {
        target: page.controller
        function onCurrentRowChanged() {
            if (page.controller.currentRow >= 0)
                listAuth.positionViewAtIndex(page.controller.currentRow, ListView.Contain)
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "ToolBar5"
            Layout.fillWidth: true
            implicitHeight: Theme.toolbarHeight + 8
            color: Theme.panel
            RowLayout {
                anchors.fill: parent
                anchors.margins: 6
                ComboBox {
                    objectName: "AuthTipo"
                    Layout.preferredWidth: 160
                    model: ["Requieren", "Denegados", "Autorizados"]
                    currentIndex: page.controller.AuthTipo
                    onActivated: (index) => page.controller.AuthTipo = index
                }
                Item { Layout.fillWidth: true }
                RowLayout {
                    objectName: "AuthFechaBox"
                    visible: page.controller.fechaVisible
                    spacing: 2
                    ToolButton {
                        objectName: "AuthFechaPrev"
                        text: "‹"
                        font.pixelSize: 22
                        onClicked: page.controller.moveAuthFecha(-1)
                    }
                    TextField {
                        objectName: "AuthFecha"
                        Layout.preferredWidth: 120
                        text: page.controller.authFechaText
                        inputMask: "99/99/9999"
                        horizontalAlignment: Text.AlignHCenter
                        inputMethodHints: Qt.ImhDigitsOnly
                        onEditingFinished: if (text !== page.controller.authFechaText) page.controller.setAuthFechaText(text)
                    }
                    ToolButton {
                        objectName: "AuthFechaNext"
                        text: "›"
                        font.pixelSize: 22
                        onClicked: page.controller.moveAuthFecha(1)
                    }
                }
            }
        }

        ListView {
            id: listAuth
            objectName: "ListAuth"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            // Hidden while it is refilled, it keeps its room: the search bar above stays put.
            opacity: page.controller.listVisible ? 1 : 0
            enabled: page.controller.listVisible
            model: page.controller.requests
            currentIndex: page.controller.currentRow
            readonly property bool pulled: contentY < originY - 70
            onDragEnded: if (pulled) page.controller.ListAuthPullRefresh()
            header: Item {
                width: ListView.view.width
                height: listAuth.pulled ? 40 : 0
                BusyIndicator {
                    anchors.centerIn: parent
                    visible: listAuth.pulled
                    running: visible
                    width: 32
                    height: 32
                }
            }
            delegate: SwipeDelegate {
                id: row
                required property int index
                required property var model
                objectName: "ListAuth_" + index
                width: ListView.view.width
                height: Math.max(90, contentItem.implicitHeight + topPadding + bottomPadding)
                swipe.enabled: page.controller.pending
                highlighted: ListView.isCurrentItem
                onClicked: page.controller.currentRow = index
                contentItem: RowLayout {
                    spacing: 8
                    Image {
                        Layout.alignment: Qt.AlignVCenter
                        source: "qrc:/Korvel/Authorization/icons/" + page.icons[page.controller.listKind] + ".svg"
                        sourceSize.width: 30
                        sourceSize.height: 30
                    }
                    Column {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 100 // what the icon and the button leave, so texts wrap
                        spacing: 2
                        Label {
                            width: parent.width
                            text: row.model.text
                            font.pixelSize: Shell.session.listFontSize + 1
                            font.bold: true
                            wrapMode: Text.Wrap
                            maximumLineCount: 5
                            elide: Text.ElideRight
                        }
                        Label {
                            width: parent.width
                            text: row.model.detail
                            font.pixelSize: Shell.session.listFontSize + 2
                            color: Theme.accent
                            wrapMode: Text.Wrap
                            maximumLineCount: 4
                            elide: Text.ElideRight
                        }
                    }
                    Button {
                        objectName: "AutorizaBtn_" + row.index
                        visible: page.controller.pending
                        text: "Autoriza"
                        highlighted: true
                        onClicked: page.controller.ListAuthButtonClick(row.index)
                    }
                }
                swipe.right: Button {
                    objectName: "DenegarBtn"
                    text: "Denegar"
                    height: row.height
                    anchors.right: parent.right
                    palette.button: "#D9363E"
                    onClicked: page.controller.ListAuthDeleteItem(row.index)
                }
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !listAuth.visible
        }

        Rectangle {
            objectName: "ToolBar3"
            Layout.fillWidth: true
            implicitHeight: Theme.toolbarHeight + 8
            color: Theme.panel
            RowLayout {
                anchors.fill: parent
                anchors.margins: 6
                Switch {
                    objectName: "Regresa"
                    checked: page.controller.Regresa
                    onToggled: page.controller.Regresa = checked
                }
                Label {
                    Layout.fillWidth: true
                    text: "Regresar a Captura pedido al Denegar precio"
                    wrapMode: Text.Wrap
                }
            }
        }
    }

    // The question before approving: both prices, then "Autorizar" or "Cancelar".
    Item {
        objectName: "AutorizarPregunta"
        anchors.fill: parent
        visible: page.controller.confirmVisible
        z: 50
        MouseArea { anchors.fill: parent; hoverEnabled: true }
        Rectangle { anchors.fill: parent; color: "black"; opacity: 0.35 }
        Rectangle {
            width: Math.min(parent.width - 32, 420)
            height: question.implicitHeight + 40
            anchors.centerIn: parent
            radius: 10
            color: "white"
            border.color: Theme.secondary
            ColumnLayout {
                id: question
                anchors.fill: parent
                anchors.margins: 20
                spacing: 18
                Label {
                    objectName: "AutorizarTexto"
                    Layout.fillWidth: true
                    text: page.controller.confirmText
                    wrapMode: Text.Wrap
                    font.pixelSize: 17
                    color: Theme.text
                }
                RowLayout {
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 16
                    Button {
                        objectName: "AutorizarNoBtn"
                        text: "Cancelar"
                        Layout.preferredWidth: 130
                        Layout.preferredHeight: 48
                        onClicked: page.controller.AutorizarNoBtnClick()
                    }
                    Button {
                        objectName: "AutorizarSiBtn"
                        text: "Autorizar"
                        highlighted: true
                        Layout.preferredWidth: 130
                        Layout.preferredHeight: 48
                        onClicked: page.controller.AutorizarSiBtnClick()
                    }
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import Korvel.Shell

// `msgForm`: a modal box over the whole window, the header and the side menu
// included; nothing behind it takes a tap or a key and the window behind it
// is dimmed. A tap on the picture, Back/Escape, Return (the window's key
// filter) or a tap on the dimmed backdrop dismisses it. Turns in from 45
// degrees when shown. A tap that began before the box opened, or within
// `settleMs` of it (the second tap of a double tap on the button whose
// answer it shows), leaves it open: only a press on the backdrop closes it,
// and only once the box has settled.
Popup {
    id: popup
    objectName: "msgFormPopup"
    readonly property var msg: Shell.messages
    parent: Overlay.overlay
    z: 103
    width: Math.min(277, parent ? parent.width - 16 : 277)
    height: Math.min(322, parent ? parent.height - 16 : 322)
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    padding: 0
    modal: true
    focus: true
    closePolicy: settled ? Popup.CloseOnEscape | Popup.CloseOnPressOutside : Popup.NoAutoClose
    Overlay.modal: Rectangle { color: Theme.scrim }
    background: null

    readonly property int settleMs: 300
    property bool settled: false
    Timer {
        id: settle
        interval: popup.settleMs
        onTriggered: popup.settled = true
    }
    onAboutToShow: {
        settled = false
        showingDetails = false
        settle.restart()
    }

    function sync() {
        if (msg.msgVisible)
            open()
        else
            close()
    }
    Component.onCompleted: sync()
    Connections {
        target: popup.msg
        function onMsgChanged() { popup.sync() }
    }
    // Closed by a tap on the backdrop (or Escape reaching the box itself).
    onClosed: if (msg.msgVisible) msg.MsgImg1Click()
    onOpened: turnIn.restart()
    // "Detalles" swaps the message for the technical text behind it.
    property bool showingDetails: false

    contentItem: Item {
        id: layer
        objectName: "msgForm"
        transform: Rotation {
            id: rotation
            origin.x: layer.width / 2
            origin.y: layer.height / 2
            axis { x: 0; y: 0; z: 1 }
        }
        NumberAnimation {
            id: turnIn
            target: rotation
            property: "angle"
            from: 45
            to: 0
            duration: 300
            easing.type: Easing.InOutQuad
        }

        Rectangle {
            id: panel
            anchors.fill: parent
            radius: 10
            color: Theme.surface
            border.color: "#d0d4d8"

            Column {
                anchors.fill: parent
                anchors.margins: Math.min(30, panel.width / 10)
                spacing: 12
                Label {
                    id: title
                    objectName: "msgTitulo"
                    width: parent.width
                    text: popup.msg.msgTitulo
                    color: Theme.text
                    font.pixelSize: 20
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
                Label {
                    objectName: "msgCaption"
                    width: parent.width
                    height: Math.max(0, parent.height - 75 - title.height - (parent.spacing + detailsButton.height) * (detailsButton.visible ? 1 : 0) - 2 * parent.spacing)
                    visible: !popup.showingDetails
                    text: popup.msg.msgCaption
                    color: Theme.text
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: 15
                    fontSizeMode: Text.VerticalFit
                    minimumPixelSize: 10
                    elide: Text.ElideRight
                }
                ScrollView {
                    objectName: "msgDetails"
                    visible: popup.showingDetails
                    width: parent.width
                    height: Math.max(0, parent.height - 75 - title.height - detailsButton.height - 3 * parent.spacing)
                    clip: true
                    Label {
                        width: parent.width
                        text: popup.msg.msgDetails
                        color: Theme.text
                        wrapMode: Text.WrapAnywhere
                        font.pixelSize: 12
                    }
                }
                Button {
                    id: detailsButton
                    objectName: "msgDetallesBtn"
                    visible: popup.msg.msgDetails !== ""
                    anchors.horizontalCenter: parent.horizontalCenter
                    flat: true
                    text: popup.showingDetails ? "Ocultar detalles" : "Detalles"
                    onClicked: popup.showingDetails = !popup.showingDetails
                }
                Item {
                    width: parent.width
                    height: 75
                    MsgPicture { objectName: "MsgImg2"; source: "qrc:/Korvel/Shell/icons/msg-error.svg"; visible: popup.msg.msgKind === 0; spins: true; dismisses: popup.settled }
                    MsgPicture { objectName: "MsgImg1"; source: "qrc:/Korvel/Shell/icons/msg-ok.svg"; visible: popup.msg.msgKind === 1; spins: true; dismisses: popup.settled }
                    MsgPicture { objectName: "MsgImg3"; source: "qrc:/Korvel/Shell/icons/msg-warning.svg"; visible: popup.msg.msgKind === 2; dismisses: popup.settled }
                }
            }
        }
    }
}

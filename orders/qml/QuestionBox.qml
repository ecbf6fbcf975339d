import QtQuick
import QtQuick.Controls
import Korvel.Shell
import Korvel.Orders

// A yes/no question over the page; nothing behind it can be touched until
// it is answered.
Item {
    id: layer
    required property OrderQuestion question
    anchors.fill: parent
    visible: question.visible
    z: 50
    MouseArea { anchors.fill: parent; hoverEnabled: true }
    Rectangle { anchors.fill: parent; color: "black"; opacity: 0.35 }
    Rectangle {
        width: 300
        height: column.implicitHeight + 40
        anchors.centerIn: parent
        radius: 10
        color: "white"
        border.color: Theme.secondary
        Column {
            id: column
            anchors.fill: parent
            anchors.margins: 20
            spacing: 18
            Label {
                objectName: "PreguntaTexto"
                width: parent.width
                text: layer.question.text
                wrapMode: Text.Wrap
                font.pixelSize: 18
                horizontalAlignment: Text.AlignHCenter
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 16
                Button {
                    objectName: "PreguntaSiBtn"
                    text: "Sí"
                    width: 110
                    onClicked: layer.question.SiBtnClick()
                }
                Button {
                    objectName: "PreguntaNoBtn"
                    text: "No"
                    width: 110
                    onClicked: layer.question.NoBtnClick()
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtMultimedia
import Korvel.Shell
import Korvel.Scanning

// `LayoutBarCode`: the camera scanner over the whole window, header included
// (nothing of the page under it can be tapped), hidden until a scan button
// starts it. A top bar with the settings button `SettingsCam`,
// the title and the stop button `StopCam`; the camera image `Image` filling
// `PanelBC`, with an aiming frame; the hint at the bottom. Without a camera
// (or after `SettingsCam`) a panel reads a picture file or the clipboard.
Rectangle {
    id: overlay
    objectName: "LayoutBarCode"
    required property ScannerController controller
    parent: Overlay.overlay
    anchors.fill: parent
    color: "black"
    visible: controller.visible

    Binding {
        target: overlay.controller
        property: "previewSink"
        value: preview.videoSink
    }

    // Nothing under the overlay takes a tap or a scroll.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        onWheel: (wheel) => wheel.accepted = true
    }

    ToolBar {
        id: bar
        objectName: "ToolBarCam"
        anchors { top: parent.top; left: parent.left; right: parent.right }
        height: Theme.toolbarHeight
        padding: 0
        background: Rectangle { color: Theme.toolbar }
        ToolbarButton {
            objectName: "SettingsCam"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            iconSource: "qrc:/Korvel/Scanning/icons/settings.svg"
            onClicked: overlay.controller.SettingsCamClick()
        }
        Label {
            objectName: "LabelCamTitulo"
            anchors.centerIn: parent
            width: parent.width - 2 * 52
            text: "Lector de Código de Barras"
            color: "white"
            font.pixelSize: 18
            font.bold: true
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
        }
        ToolbarButton {
            objectName: "StopCam"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            iconSource: "qrc:/Korvel/Scanning/icons/stop.svg"
            onClicked: overlay.controller.StopCamClick()
        }
    }

    Rectangle {
        id: panel
        objectName: "PanelBC"
        anchors { top: bar.bottom; left: parent.left; right: parent.right; bottom: hint.top }
        color: "black"
        clip: true

        VideoOutput {
            id: preview
            objectName: "Image"
            anchors.fill: parent
            fillMode: VideoOutput.PreserveAspectCrop
        }

        // Where to hold the code.
        Rectangle {
            objectName: "AimBC"
            anchors.centerIn: parent
            width: parent.width * 0.8
            height: Math.min(parent.height * 0.35, width * 0.6)
            color: "transparent"
            border.color: Theme.accent
            border.width: 3
            radius: 8
            visible: !pictures.visible
        }

        Rectangle {
            id: pictures
            objectName: "PanelImagenBC"
            anchors.centerIn: parent
            width: parent.width - 48
            height: picturesColumn.implicitHeight + 40
            radius: 10
            color: "white"
            visible: overlay.controller.picturesVisible

            Column {
                id: picturesColumn
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: 20 }
                spacing: 14
                Label {
                    objectName: "LabelSinCamara"
                    width: parent.width
                    visible: text !== ""
                    text: overlay.controller.cameraError
                    font.pixelSize: 17
                    font.bold: true
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                }
                Label {
                    width: parent.width
                    text: "Lea el código de una imagen o del portapapeles."
                    font.pixelSize: 15
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                }
                Button {
                    objectName: "AbrirImagenBtn"
                    width: parent.width
                    height: 56
                    text: "Abrir imagen"
                    font.pixelSize: 17
                    enabled: !overlay.controller.busy
                    onClicked: picker.open()
                }
                Button {
                    objectName: "PegarBtn"
                    width: parent.width
                    height: 56
                    text: "Pegar"
                    font.pixelSize: 17
                    enabled: !overlay.controller.busy
                    onClicked: overlay.controller.PegarBtnClick()
                }
                BusyIndicator {
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: running
                    running: overlay.controller.busy
                }
                Label {
                    objectName: "LabelEstadoBC"
                    width: parent.width
                    visible: text !== ""
                    text: overlay.controller.statusText
                    color: "#C01C28"
                    font.pixelSize: 15
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                }
            }
        }
    }

    Label {
        id: hint
        objectName: "LabelHintBC"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 64
        text: "Coloque la camara cerca de la barra de código"
        color: "white"
        font.pixelSize: 16
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        background: Rectangle { color: Theme.toolbar }
    }

    FileDialog {
        id: picker
        title: "Imagen con un código"
        nameFilters: ["Imágenes (*.png *.jpg *.jpeg *.bmp *.gif *.webp)", "Todos los archivos (*)"]
        onAccepted: overlay.controller.AbrirImagen(selectedFile.toString())
    }
}

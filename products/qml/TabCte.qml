import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvel.Shell
import Korvel.Products

// The client file: every field of the selected client, read-only, grouped
// in four panels, with the credit status beside the balance.
Item {
    id: page
    objectName: "TabCte"
    required property ClientFileController controller
    readonly property var v: controller.view
    readonly property var screenState: Shell.navigator.screen

    component Field: ColumnLayout {
        property alias caption: captionLabel.text
        property alias value: valueLabel.text
        property alias valueName: valueLabel.objectName
        Layout.fillWidth: true
        spacing: 1
        Label { id: captionLabel; color: Theme.secondary; font.pixelSize: 12 }
        Label {
            id: valueLabel
            Layout.fillWidth: true
            font.pixelSize: 16
            color: Theme.text
            wrapMode: Text.Wrap
        }
    }
    component Panel: Rectangle {
        default property alias content: column.data
        Layout.fillWidth: true
        implicitHeight: column.implicitHeight + 24
        radius: 8
        color: Theme.panel
        border.color: Theme.accent
        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.margins: 12
            spacing: 8
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: body.implicitHeight + 24
        clip: true
        ColumnLayout {
            id: body
            x: 12
            y: 12
            width: page.width - 24
            spacing: 10

            Panel {
                objectName: "RectC1"
                Field { caption: "Folio"; value: page.v.folio; valueName: "CteFolio" }
                Field { caption: "RFC"; value: page.v.rfc; valueName: "CteRFC" }
                Field { caption: "Nombre o Razón Social"; value: page.v.nombre; valueName: "CteNombre" }
                Field { caption: "Nombre Comercial"; value: page.v.comercial; valueName: "CteComercial" }
            }
            Panel {
                objectName: "RectC2"
                RowLayout {
                    Layout.fillWidth: true
                    Field { caption: "Saldo Actual"; value: page.v.saldo; valueName: "CteSaldo" }
                    Button {
                        objectName: "EstatusCreditoBtn"
                        text: "Crédito"
                        visible: page.screenState.build20170Visible
                        onClicked: page.controller.EstatusCreditoBtnClick()
                    }
                }
                Field { caption: "Límite de Crédito"; value: page.v.limite; valueName: "CteLimite" }
            }
            Panel {
                objectName: "RectC3"
                Field { caption: "Telefono"; value: page.v.telefono; valueName: "CteTelefono" }
                Field { caption: "Correo Electrónico:"; value: page.v.email; valueName: "CteEmail" }
            }
            Panel {
                objectName: "RectC4"
                GridLayout {
                    Layout.fillWidth: true
                    columns: 2
                    columnSpacing: 12
                    Field { caption: "Número Exterior"; value: page.v.numero; valueName: "CteNumero" }
                    Field { caption: "Número Interno"; value: page.v.interior; valueName: "CteInterior" }
                    Field { caption: "C.P."; value: page.v.cp; valueName: "CteCP" }
                    Field { caption: "Calle"; value: page.v.calle; valueName: "CteCalle" }
                    Field { caption: "Colonia"; value: page.v.colonia; valueName: "CteColonia" }
                    Field { caption: "Ciudad"; value: page.v.ciudad; valueName: "CteCiudad" }
                    Field { caption: "Estado"; value: page.v.estado; valueName: "CteEstado" }
                    Field { caption: "Pais"; value: page.v.pais; valueName: "CtePais" }
                    Field { caption: "Latitud"; value: page.v.latitud; valueName: "CteLatitud" }
                    Field { caption: "Logitud"; value: page.v.longitud; valueName: "CteLongitud" }
                }
            }
        }
    }
}

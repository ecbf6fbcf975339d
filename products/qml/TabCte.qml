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
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: bottomBar.top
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
                RowLayout {
                    Layout.fillWidth: true
                    Field { caption: "Telefono"; value: page.v.telefono; valueName: "CteTelefono" }
                    ToolButton {
                        objectName: "LlamarBtn"
                        icon.source: "qrc:/Korvel/Products/icons/phone.svg"
                        icon.color: "transparent"
                        onClicked: page.controller.HablarBtnClick()
                    }
                }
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
            Panel {
                objectName: "PanelReportes"
                Label { text: "REPORTES"; color: Theme.secondary; font.pixelSize: 13; font.bold: true }
                GridLayout {
                    Layout.fillWidth: true
                    columns: 2
                    columnSpacing: 12
                    Label { text: "Destino del Reporte"; color: Theme.text }
                    ToolButton {
                        objectName: "DestinoReporteBtn"
                        icon.source: "qrc:/Korvel/Products/icons/report-"
                                     + ["share", "mail", "open"][page.controller.reportDestination] + ".svg"
                        icon.color: "transparent"
                        onClicked: page.controller.DestinoReporteBtnClick()
                    }
                    Label { text: "Moneda del Reporte"; color: Theme.text }
                    ToolButton {
                        objectName: "MonedaReporteBtn"
                        icon.source: page.controller.reportCurrency === 2
                                     ? "qrc:/Korvel/Products/icons/currency-dollar.svg"
                                     : "qrc:/Korvel/Products/icons/currency-peso.svg"
                        icon.color: "transparent"
                        onClicked: page.controller.MonedaReporteBtnClick()
                    }
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    Button {
                        objectName: "AntiguedadSaldosBtn"
                        text: "Antiguedad de Saldos"
                        onClicked: page.controller.AntiguedadSaldosBtnClick()
                    }
                    Button {
                        objectName: "EstadoCuentaBtn"
                        text: "Estado de Cuenta"
                        onClicked: page.controller.EstadoCuentaBtnClick()
                    }
                }
            }
        }
    }

    Pane {
        id: bottomBar
        objectName: "ToolBarCte"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        padding: 4
        background: Rectangle { color: Theme.panel }
        Flow {
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 4
            Button {
                objectName: "Mapa1Btn"
                text: "1"
                icon.source: "qrc:/Korvel/Products/icons/map.svg"
                icon.color: "transparent"
                flat: true
                onClicked: page.controller.MapaBtnClick(true)
            }
            Button {
                objectName: "Mapa2Btn"
                text: "2"
                visible: false
                onClicked: page.controller.MapaBtnClick(false)
            }
            Button { objectName: "HablarBtn"; text: "Hablar"; flat: true; onClicked: page.controller.HablarBtnClick() }
            Button {
                objectName: "HistoriaFacturasBtn"
                text: "Doctos"
                flat: true
                visible: page.screenState.build20170Visible
                onClicked: page.controller.HistoriaFacturasBtnClick()
            }
            Button {
                objectName: "HistoriaPagosBtn"
                text: "Pagos"
                flat: true
                visible: page.screenState.build20170Visible
                onClicked: page.controller.HistoriaPagosBtnClick()
            }
        }
    }
}

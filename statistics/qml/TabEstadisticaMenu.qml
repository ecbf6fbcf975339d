import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvel.Shell
import Korvel.Statistics

// The statistics menu: its title, the tiles of the company status, the day,
// the weekly and the monthly views, the product filter and the type picker,
// and the panel of the filter applied.
Item {
    id: page
    objectName: "TabEstadisticaMenu"
    required property StatisticsMenuController controller

    component Tile: Rectangle {
        id: tile
        property string caption
        property string glyph
        signal tapped()
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Layout.preferredHeight: 120
        radius: 8
        color: Qt.rgba(0, 198 / 255, 249 / 255, 0.6)
        Rectangle {
            id: circle
            width: 54
            height: 54
            radius: 27
            color: "white"
            opacity: 0.85
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.topMargin: 12
        }
        Label {
            anchors.centerIn: circle
            text: tile.glyph
            font.pixelSize: 24
            font.bold: true
            color: Theme.toolbar
        }
        Label {
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 12
            width: parent.width
            text: tile.caption
            horizontalAlignment: Text.AlignHCenter
            font.bold: true
            font.pixelSize: 14
            color: Theme.toolbar
            wrapMode: Text.Wrap
        }
        TapHandler { onTapped: tile.tapped() }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 14
        spacing: 12
        Label {
            objectName: "LabelEstadistica"
            Layout.fillWidth: true
            text: page.controller.menuTitle
            font.pixelSize: 22
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        GridLayout {
            Layout.fillWidth: true
            columns: 2
            rowSpacing: 10
            columnSpacing: 10
            Tile {
                objectName: "EstatusEmpresaRect"
                caption: "ESTATUS EMPRESA"
                glyph: "E"
                onTapped: page.controller.EstatusEmpresaRectClick()
            }
            Tile {
                objectName: "MovtosDelDiaRect"
                caption: "DEL DIA"
                glyph: "D"
                onTapped: page.controller.MovtosDelDiaRectClick()
            }
            Tile {
                objectName: "SemanalRect"
                caption: "SEMANAL"
                glyph: "S"
                onTapped: page.controller.SemanalRectClick()
            }
            Tile {
                objectName: "MensualRect"
                caption: "MENSUAL"
                glyph: "M"
                onTapped: page.controller.MensualRectClick()
            }
            Tile {
                objectName: "FiltroXProdcutoRect"
                caption: "FILTRO X PRODUCTO"
                glyph: "F"
                onTapped: page.controller.FiltroXProdcutoRectClick()
            }
            Rectangle {
                objectName: "TipoEstadisticaRect"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.preferredHeight: 120
                radius: 8
                color: Qt.rgba(0, 198 / 255, 249 / 255, 0.6)
                ColumnLayout {
                    anchors.fill: parent
                    anchors.margins: 10
                    Label {
                        Layout.fillWidth: true
                        text: "TIPO DE ESTADISTICA"
                        horizontalAlignment: Text.AlignHCenter
                        font.bold: true
                        font.pixelSize: 14
                        color: Theme.toolbar
                        wrapMode: Text.Wrap
                    }
                    ComboBox {
                        objectName: "TipoEsta"
                        Layout.fillWidth: true
                        model: ["Ventas", "Compras"]
                        currentIndex: page.controller.tipoIndex
                        onActivated: (index) => page.controller.TipoEstaChange(index)
                    }
                }
            }
        }
        Item { Layout.fillHeight: true }
        Rectangle {
            objectName: "PanelFiltro"
            visible: page.controller.filterVisible
            Layout.fillWidth: true
            Layout.preferredHeight: filterRow.implicitHeight + 20
            radius: 6
            color: Theme.panel
            border.color: Theme.accent
            RowLayout {
                id: filterRow
                anchors.fill: parent
                anchors.margins: 10
                ColumnLayout {
                    Layout.fillWidth: true
                    Label {
                        text: "Filtro Aplicado"
                        font.bold: true
                        color: Theme.secondary
                    }
                    Label {
                        objectName: "LabelFiltro"
                        Layout.fillWidth: true
                        text: page.controller.filterText
                        wrapMode: Text.Wrap
                        font.pixelSize: 15
                    }
                }
                Button {
                    objectName: "CleanFiltroBtn"
                    text: "Limpiar"
                    onClicked: page.controller.CleanFiltroBtnClick()
                }
            }
        }
    }
}

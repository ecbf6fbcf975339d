import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvel.Shell
import Korvel.Statistics

// The fiscal year: the branches, the weeks or months of a branch's year, or
// the categories of a period fill the screen; the period bar of the
// all-branches charts shows over them when asked; below, the previous
// button, the label and the next button.
Item {
    id: page
    objectName: "TabEjer"
    required property YearViewController controller

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        Rectangle {
            objectName: "SelMes"
            visible: page.controller.periodBarVisible
            Layout.fillWidth: true
            Layout.preferredHeight: barColumn.implicitHeight + 16
            color: Theme.panel
            ColumnLayout {
                id: barColumn
                anchors.fill: parent
                anchors.margins: 8
                RowLayout {
                    Label {
                        objectName: "LabelMesG"
                        text: page.controller.periodBarLabel
                        font.bold: true
                    }
                    ComboBox {
                        objectName: "MesG"
                        Layout.fillWidth: true
                        model: page.controller.periodItems
                        currentIndex: page.controller.periodIndex
                        onActivated: (index) => page.controller.MesGChange(index)
                    }
                }
                RowLayout {
                    Button {
                        objectName: "GraficarXSuc"
                        Layout.fillWidth: true
                        text: "Por Mes"
                        onClicked: page.controller.GraficarXSucClick()
                    }
                    Button {
                        objectName: "GraficarXSucXCat"
                        Layout.fillWidth: true
                        text: "Categoría"
                        onClicked: page.controller.GraficarXSucXCatClick()
                    }
                }
            }
        }
        StatList {
            objectName: "ListaSucE"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: page.controller.shownList === YearViewController.Sucursales
            model: page.controller.sucursales
            onRowButtonClicked: (row) => page.controller.ListaSucEButtonClick(row)
        }
        StatList {
            objectName: "ListaPer"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: page.controller.shownList === YearViewController.Periodos
            model: page.controller.periodos
            onRowButtonClicked: (row) => page.controller.ListaPerButtonClick(row)
        }
        StatList {
            objectName: "ListaEje"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: page.controller.shownList === YearViewController.Categorias
            model: page.controller.categorias
        }
        Item {
            Layout.fillHeight: true
            visible: page.controller.shownList === YearViewController.NoList
        }
        ToolBar {
            objectName: "ToolEjer"
            Layout.fillWidth: true
            background: Rectangle { color: Theme.toolbar }
            RowLayout {
                anchors.fill: parent
                anchors.margins: 4
                ToolButton {
                    objectName: "PriorEjerBtn"
                    text: "◀"
                    font.pixelSize: 20
                    visible: page.controller.periodButtonsVisible
                    onClicked: page.controller.PriorEjerBtnClick()
                }
                Label {
                    objectName: "LabelEjer"
                    Layout.fillWidth: true
                    text: page.controller.labelEjer
                    color: "white"
                    font.pixelSize: 17
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                }
                ToolButton {
                    objectName: "NextEjerBtn"
                    text: "▶"
                    font.pixelSize: 20
                    visible: page.controller.periodButtonsVisible
                    onClicked: page.controller.NextEjerBtnClick()
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvel.Shell
import Korvel.Statistics

// The day view: the branches of the day, the categories of one of them or
// the company status of a branch fill the screen; below, the previous-day
// button, the date picker and the next-day button.
Item {
    id: page
    objectName: "TabEstadistica"
    required property DayViewController controller

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        StatList {
            objectName: "ListaSuc"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: page.controller.shownList === DayViewController.Sucursales
            model: page.controller.sucursales
            onRowButtonClicked: (row) => page.controller.ListaSucButtonClick(row)
        }
        StatList {
            objectName: "ListaCat"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: page.controller.shownList === DayViewController.Categorias
            model: page.controller.categorias
        }
        StatList {
            objectName: "ListEst"
            Layout.fillWidth: true
            Layout.fillHeight: true
            widthReserve: 135
            visible: page.controller.shownList === DayViewController.Estatus
            model: page.controller.estatus
        }
        Item {
            Layout.fillHeight: true
            visible: page.controller.shownList === DayViewController.NoList
        }
        ToolBar {
            objectName: "ToolFecha"
            Layout.fillWidth: true
            visible: page.controller.dayButtonsVisible
            background: Rectangle { color: Theme.toolbar }
            RowLayout {
                anchors.fill: parent
                anchors.margins: 4
                ToolButton {
                    objectName: "PriorFechaBtn"
                    text: "◀"
                    font.pixelSize: 20
                    onClicked: page.controller.PriorFechaBtnClick()
                }
                TextField {
                    objectName: "CalFecha"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: 18
                    text: page.controller.fechaText
                    placeholderText: "dd/mm/aaaa"
                    inputMethodHints: Qt.ImhDate
                    validator: RegularExpressionValidator { regularExpression: /[0-9]{0,2}\/?[0-9]{0,2}\/?[0-9]{0,4}/ }
                    onActiveFocusChanged: if (activeFocus) page.controller.CalFechaEnter()
                    onEditingFinished: page.controller.CalFechaChange(text)
                }
                ToolButton {
                    objectName: "NextFechaBtn"
                    text: "▶"
                    font.pixelSize: 20
                    onClicked: page.controller.NextFechaBtnClick()
                }
            }
        }
    }
}

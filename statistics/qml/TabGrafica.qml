import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvel.Shell
import Korvel.Statistics

// The chart page: the chart (`Chart1`, drawn with Qt Charts; its bars in
// 3-D with Qt Data Visualization where the window draws with OpenGL) over
// the display controls.
Item {
    id: page
    objectName: "TabGrafica"
    required property ChartController controller
    // Qt Data Visualization needs OpenGL: without it the 2-D chart stays.
    readonly property bool openGL: GraphicsInfo.api === GraphicsInfo.OpenGL

    component ChartButton: Button {
        Layout.fillWidth: true
        font.pixelSize: 13
        padding: 6
    }
    component Track: RowLayout {
        property alias name: slider.objectName
        property alias caption: label.text
        property alias from: slider.from
        property alias to: slider.to
        property int value
        signal moved(int value)
        Layout.fillWidth: true
        Label {
            id: label
            Layout.preferredWidth: 100
            font.pixelSize: 13
        }
        Slider {
            id: slider
            Layout.fillWidth: true
            stepSize: 1
            value: parent.value
            onMoved: parent.moved(Math.round(value))
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            ChartCanvas {
                objectName: "Chart1"
                anchors.fill: parent
                controller: page.controller
                visible: !bars3D.active
            }
            Loader {
                id: bars3D
                anchors.fill: parent
                active: page.openGL && page.controller.view3D
                source: "ChartBars3D.qml"
                onLoaded: item.controller = page.controller
            }
        }
        // The legend, as many rows as its names need (scrolled past a third of the page).
        Rectangle {
            objectName: "ChartLegend"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(legendFlow.implicitHeight + 12, page.height / 3)
            visible: page.controller.legendVisible && !bars3D.active && legendRepeater.count > 0 // 3-D bars are coloured by height
            color: "#2B2A38"
            Flickable {
                id: legendFlick
                anchors.fill: parent
                anchors.margins: 6
                clip: true
                contentHeight: legendFlow.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                Flow {
                    id: legendFlow
                    width: legendFlick.width
                    spacing: 14
                    Repeater {
                        id: legendRepeater
                        model: page.controller.legend
                        delegate: Row {
                            required property var modelData
                            required property int index
                            spacing: 6
                            Rectangle {
                                width: 12
                                height: 12
                                anchors.verticalCenter: parent.verticalCenter
                                color: modelData.color
                            }
                            Label {
                                objectName: "ChartLegend_" + index
                                text: modelData.text
                                color: "white"
                                font.pixelSize: 13
                            }
                        }
                    }
                }
            }
        }
        Pane {
            Layout.fillWidth: true
            padding: 6
            background: Rectangle { color: Theme.panel }
            ColumnLayout {
                anchors.fill: parent
                spacing: 4
                RowLayout {
                    Layout.fillWidth: true
                    ChartButton {
                        objectName: "ChartLeyendasBtn"
                        text: "Leyenda"
                        checkable: true
                        checked: page.controller.legendVisible
                        onClicked: page.controller.ChartLeyendasBtnClick()
                    }
                    ChartButton {
                        objectName: "SpeedButton2"
                        text: "Pastel"
                        highlighted: page.controller.seriesType === 2
                        onClicked: page.controller.SpeedButton2Click()
                    }
                    ChartButton {
                        objectName: "SpeedButton3"
                        text: "Barras"
                        highlighted: page.controller.seriesType === 1
                        onClicked: page.controller.SpeedButton3Click()
                    }
                    ChartButton {
                        objectName: "SpeedButton4"
                        text: "Líneas"
                        highlighted: page.controller.seriesType === 3
                        onClicked: page.controller.SpeedButton4Click()
                    }
                    ChartButton {
                        objectName: "Chart3DBtn"
                        text: "3D"
                        visible: page.openGL
                        enabled: page.controller.canShow3D
                        checkable: true
                        checked: page.controller.view3D
                        onClicked: page.controller.view3D = checked
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    ComboBox {
                        objectName: "EstiloMarca"
                        Layout.fillWidth: true
                        model: page.controller.markStyles
                        currentIndex: page.controller.markStyle
                        onActivated: (index) => page.controller.EstiloMarcaChange(index)
                    }
                    ChartButton {
                        objectName: "RowLegendBtn"
                        Layout.fillWidth: false
                        text: "Marcas"
                        checkable: true
                        checked: page.controller.marksVisible
                        onClicked: page.controller.RowLegendBtnClick()
                    }
                }
                Track {
                    name: "ChartZoom"
                    caption: "Zoom"
                    from: 20
                    to: 200
                    value: page.controller.zoom
                    onMoved: (value) => page.controller.ChartZoomChange(value)
                }
                Track {
                    name: "ChartPerspectiva"
                    caption: "Perspectiva"
                    from: 0
                    to: 100
                    value: page.controller.perspective
                    onMoved: (value) => page.controller.ChartPerspectivaChange(value)
                }
                Track {
                    name: "ChartElevation"
                    caption: "Elevación"
                    from: 0
                    to: 360
                    value: page.controller.elevation
                    onMoved: (value) => page.controller.ChartElevationChange(value)
                }
                Track {
                    name: "PieRotate"
                    caption: "Rotación"
                    from: 0
                    to: 359
                    value: page.controller.rotation
                    onMoved: (value) => page.controller.PieRotateChange(value)
                }
            }
        }
    }
}

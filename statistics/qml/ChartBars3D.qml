import QtQuick
import QtDataVisualization
import Korvel.Statistics

// The chart's bars in 3-D: one row per series, one column per category.
// Created only where the window draws with OpenGL (Bars3D cannot exist
// without it).
Bars3D {
    id: bars
    objectName: "Chart3D"
    property ChartController controller
    shadowQuality: AbstractGraph3D.ShadowQualityNone
    orthoProjection: controller ? controller.orthographic : false
    // A narrow (phone) window sees the same chart from a little farther, so
    // the value labels at both ends stay inside it.
    scene.activeCamera.zoomLevel: (controller ? controller.cameraZoom : 100) * Math.min(1, width / 640)
    scene.activeCamera.xRotation: controller ? controller.cameraXRotation : 0
    scene.activeCamera.yRotation: controller ? controller.cameraYRotation : 30
    theme: Theme3D {
        type: Theme3D.ThemeEbony
        backgroundColor: "#2B2A38"
        windowColor: "#2B2A38"
        labelTextColor: "white"
        labelBackgroundEnabled: false
        font.pointSize: 28
        gridLineColor: "#6A6977"
    }
    Bar3DSeries {
        colorStyle: Theme3D.ColorStyleRangeGradient
        baseGradient: ColorGradient {
            ColorGradientStop { position: 0.0; color: "#0099CC" }
            ColorGradientStop { position: 0.5; color: "#99CC00" }
            ColorGradientStop { position: 1.0; color: "#FF8800" }
        }
        itemLabelFormat: "@colLabel: @valueLabel"
        ItemModelBarDataProxy {
            itemModel: bars.controller ? bars.controller.bars : null
            rowRole: "series"
            columnRole: "category"
            valueRole: "value"
        }
    }
}

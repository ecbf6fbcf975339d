import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvel.Shell
import Korvel.OfflineCatalogue

// The catalogue download while it runs: what is being read ("Productos
// 12,000 de 20,000"), a bar, and "Cancelar", which keeps the previous catalogue.
Rectangle {
    id: banner
    objectName: "CatalogoDescarga"
    required property CatalogueController controller
    visible: controller.downloading
    implicitHeight: visible ? row.implicitHeight + 12 : 0
    color: Theme.panel
    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 6
        ColumnLayout {
            Layout.fillWidth: true
            Label {
                objectName: "CatalogoProgresoLabel"
                Layout.fillWidth: true
                text: banner.controller.progressText
                color: Theme.text
                elide: Text.ElideRight
            }
            ProgressBar {
                objectName: "CatalogoProgreso"
                Layout.fillWidth: true
                from: 0
                to: 1
                value: Math.max(0, banner.controller.progress)
                indeterminate: banner.controller.progress < 0
            }
        }
        Button {
            objectName: "CancelarCatalogoBtn"
            text: "Cancelar"
            onClicked: banner.controller.CancelarDescargaBtnClick()
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvel.Shell
import Korvel.Deliveries

// "Revision de Cuenta": the folio of the sale; once listed, its lines, each
// product code typed or scanned checks its line off.
Item {
    id: page
    objectName: "TabRevisa"
    required property SaleReviewController controller
    readonly property var screen: Shell.navigator.screen
    readonly property bool current: Shell.navigator.pageName === objectName

    component ScanImage: ToolButton {
        icon.source: "qrc:/Korvel/Deliveries/icons/scan.svg"
        icon.color: "transparent"
        icon.width: 32
        icon.height: 32
        focusPolicy: Qt.NoFocus
        visible: page.screen.scanButtonsVisible
    }

    // The field a hardware scanner types into takes the focus back.
    function focusScanField() {
        if (!page.current)
            return
        if (layoutBCta.visible)
            folioCta.forceActiveFocus()
        else if (layoutRevisa.visible)
            folioRev.forceActiveFocus()
    }
    onCurrentChanged: if (current) Qt.callLater(focusScanField)
    Component.onCompleted: if (current) Qt.callLater(focusScanField) // created as it is first shown
    Connections {
        target: Shell.messages
        function onMessageDismissed() { page.focusScanField() }
    }
    Connections {
        target: page.controller
        function onFocusFolioCtaRequested() { Qt.callLater(page.focusScanField) }
        function onFocusFolioRevRequested() { Qt.callLater(page.focusScanField) }
        function onCurrentRowChanged() {
            if (page.controller.currentRow >= 0)
                listRev.positionViewAtIndex(page.controller.currentRow, ListView.Contain)
        }
    }

    Rectangle {
        id: layoutBCta
        objectName: "LayoutBCta"
        visible: !page.controller.reviewing
        x: 16
        y: 16
        width: page.width - 32
        height: searchColumn.implicitHeight + 28
        radius: 10
        color: "white"
        border.color: Theme.secondary
        ColumnLayout {
            id: searchColumn
            anchors.fill: parent
            anchors.margins: 14
            spacing: 10
            Label {
                text: "Folio de Cuenta del Cliente"
                font.pixelSize: 18
                font.bold: true
            }
            RowLayout {
                Layout.fillWidth: true
                TextField {
                    id: folioCta
                    objectName: "FolioCta"
                    maximumLength: 2000
                    Layout.fillWidth: true
                    placeholderText: "Numero de Cuenta"
                    text: page.controller.FolioCta
                    inputMethodHints: Qt.ImhPreferNumbers | Qt.ImhNoPredictiveText
                    font.pixelSize: 18
                    onTextEdited: page.controller.FolioCta = text
                    onAccepted: page.controller.BuscarCtaBtnClick()
                }
                ScanImage {
                    objectName: "ScanRevisaBtn"
                    onClicked: page.controller.ScanRevisaBtnClick()
                }
            }
            Image {
                objectName: "ImageLogoRev"
                visible: page.controller.logoVisible
                Layout.alignment: Qt.AlignHCenter
                source: "qrc:/Korvel/Deliveries/icons/review.svg"
                sourceSize.width: 120
                sourceSize.height: 120
            }
            Button {
                objectName: "BuscarCtaBtn"
                Layout.fillWidth: true
                text: "Buscar"
                highlighted: true
                focusPolicy: Qt.NoFocus
                onClicked: page.controller.BuscarCtaBtnClick()
            }
        }
    }

    ColumnLayout {
        id: layoutRevisa
        objectName: "LayoutRevisa"
        visible: page.controller.reviewing
        anchors.fill: parent
        anchors.margins: 8
        spacing: 6
        RowLayout {
            Layout.fillWidth: true
            Image {
                objectName: "ImagenRev"
                source: "qrc:/Korvel/Deliveries/icons/review.svg"
                sourceSize.width: 56
                sourceSize.height: 56
                TapHandler { onTapped: page.controller.ImagenRevClick() }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    objectName: "LabelTituloCta"
                    Layout.fillWidth: true
                    text: page.controller.LabelTituloCta
                    font.bold: true
                    visible: text.length > 0
                }
                Label { text: "LISTA DE PRODUCTOS"; font.bold: true; font.pixelSize: 16 }
                Label {
                    objectName: "LabelRes"
                    Layout.fillWidth: true
                    text: page.controller.LabelRes
                    color: Theme.accent
                    font.pixelSize: 15
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            TextField {
                id: folioRev
                objectName: "FolioRev"
                maximumLength: 2000
                Layout.fillWidth: true
                placeholderText: "Codigo de Barras"
                text: page.controller.FolioRev
                inputMethodHints: Qt.ImhPreferNumbers | Qt.ImhNoPredictiveText
                font.pixelSize: 18
                onTextEdited: page.controller.FolioRev = text
                onAccepted: page.controller.BuscarProdRevBtnClick()
            }
            ScanImage {
                objectName: "ScanRevisa2Btn"
                onClicked: page.controller.ScanRevisa2BtnClick()
            }
            Button {
                objectName: "BuscarProdRevBtn"
                highlighted: true
                display: AbstractButton.IconOnly
                icon.source: "qrc:/Korvel/Shell/icons/search.svg"
                icon.color: "white"
                focusPolicy: Qt.NoFocus
                onClicked: page.controller.BuscarProdRevBtnClick()
            }
        }
        ListView {
            id: listRev
            objectName: "ListRev"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: page.controller.lines
            currentIndex: page.controller.currentRow
            delegate: ItemDelegate {
                id: row
                required property int index
                required property var model
                objectName: "ListRev_" + index
                width: ListView.view.width
                highlighted: ListView.isCurrentItem
                contentItem: RowLayout {
                    spacing: 10
                    Image {
                        source: row.model.checked ? "qrc:/Korvel/Deliveries/icons/checked.svg"
                                                  : "qrc:/Korvel/Deliveries/icons/line.svg"
                        sourceSize.width: 30
                        sourceSize.height: 30
                    }
                    Column {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 100 // what the icon leaves
                        spacing: 2
                        Label {
                            width: parent.width
                            text: row.model.text
                            font.pixelSize: Shell.session.listFontSize + 2
                            font.bold: true
                            elide: Text.ElideRight
                        }
                        Label {
                            width: parent.width
                            text: row.model.detail
                            font.pixelSize: Shell.session.listFontSize + 1
                            color: Theme.secondary
                            elide: Text.ElideRight
                        }
                    }
                }
            }
            footer: ListFooter {
                objectName: "ListRevFooter"
                text: page.controller.footerText
            }
        }
    }
}

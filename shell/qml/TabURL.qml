import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvel.Shell

// "Configurar": the service address (typed, or composed from a host in
// `DNS`) and the switches and sizes of the app. The toolbar OK saves.
Item {
    id: page
    objectName: "TabURL"
    readonly property Settings settings: Shell.settings
    readonly property SettingsScreen form: Shell.settingsScreen

    // A label with its switch or spin box right after it (the labels keep
    // one width, so the controls line up in a column).
    component SettingRow: RowLayout {
        property alias label: caption.text
        Layout.fillWidth: true
        spacing: 12
        Label {
            id: caption
            Layout.fillWidth: true
            Layout.maximumWidth: 280
            wrapMode: Text.Wrap
            font.pixelSize: 15
            color: Theme.text
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.height + 32
        clip: true
        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: page.width - 32
            spacing: 14

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: address.implicitHeight + 28
                radius: 10
                color: "white"
                border.color: Theme.secondary
                ColumnLayout {
                    id: address
                    anchors.fill: parent
                    anchors.margins: 14
                    spacing: 6
                    Label { text: "URL de WebService:"; font.bold: true }
                    TextField {
                        implicitHeight: Theme.touchSize
                        objectName: "URLWSDL"
                        Layout.fillWidth: true
                        text: page.settings.URLWSDL
                        onTextEdited: page.settings.URLWSDL = text
                        inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                        selectByMouse: true
                    }
                    Label { text: "Por Ejemplo:"; color: Theme.secondaryText }
                    Label {
                        Layout.fillWidth: true
                        text: page.settings.exampleURL
                        color: Theme.secondaryText
                        wrapMode: Text.WrapAnywhere
                    }
                    Label { text: "DNS:"; font.bold: true }
                    TextField {
                        implicitHeight: Theme.touchSize
                        objectName: "DNS"
                        Layout.fillWidth: true
                        text: page.form.DNS
                        onTextEdited: page.form.DNS = text
                        inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                        TapHandler {
                            onDoubleTapped: { parent.forceActiveFocus(); Qt.inputMethod.show() }
                        }
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: rows.implicitHeight + 28
                radius: 10
                color: "white"
                border.color: Theme.secondary
                ColumnLayout {
                    id: rows
                    anchors.fill: parent
                    anchors.margins: 14
                    spacing: 4
                    SettingRow {
                        label: "Recordar Usuario y Contraseña"
                        Switch {
                            implicitHeight: Theme.touchSize
                            objectName: "SwitchUser"
                            checked: page.settings.SwitchUser
                            onToggled: page.settings.SwitchUser = checked
                        }
                    }
                    SettingRow {
                        objectName: "LayDarkMode"
                        visible: page.form.rowsVisible
                        label: "Usar Modo Obscuro"
                        Switch {
                            implicitHeight: Theme.touchSize
                            objectName: "DarkMode"
                            checked: page.settings.DarkMode
                            enabled: page.settings.DarkModeEnabled
                            onToggled: page.settings.DarkMode = checked
                        }
                    }
                    SettingRow {
                        objectName: "LayFuente1"
                        visible: page.form.rowsVisible
                        label: "Fuente de Listados"
                        SpinBox {
                            implicitHeight: Theme.touchSize
                            objectName: "Fuente1"
                            from: 6
                            to: 40
                            value: page.settings.Fuente1
                            onValueModified: page.settings.Fuente1 = value
                        }
                    }
                    SettingRow {
                        objectName: "LayFuente2"
                        visible: page.form.rowsVisible
                        label: "Fuente de Titulos"
                        SpinBox {
                            implicitHeight: Theme.touchSize
                            objectName: "Fuente2"
                            from: 6
                            to: 40
                            value: page.settings.Fuente2
                            onValueModified: page.settings.Fuente2 = value
                        }
                    }
                    SettingRow {
                        objectName: "LayImpuestos"
                        visible: page.form.rowsVisible
                        label: "Sin Impuestos en Estadísticas"
                        Switch {
                            implicitHeight: Theme.touchSize
                            objectName: "Con_Impuestos"
                            checked: page.settings.Con_Impuestos
                            onToggled: page.settings.Con_Impuestos = checked
                        }
                    }
                    SettingRow {
                        objectName: "LayCopiaPedido"
                        visible: page.form.rowsVisible
                        label: "Copia de seguridad en Pedidos"
                        Switch {
                            implicitHeight: Theme.touchSize
                            objectName: "CopiaPedido"
                            checked: page.settings.CopiaPedido
                            onToggled: page.settings.CopiaPedido = checked
                        }
                    }
                    SettingRow {
                        label: "Lector Barra Codigo"
                        Switch {
                            implicitHeight: Theme.touchSize
                            objectName: "ReadBC"
                            checked: page.settings.ReadBC
                            enabled: page.settings.ReadBCEnabled
                            onToggled: page.settings.ReadBC = checked
                        }
                    }
                    SettingRow {
                        label: "Buscar imagen al abrir Expediente"
                        Switch {
                            implicitHeight: Theme.touchSize
                            objectName: "ImageExp"
                            checked: page.settings.ImageExp
                            onToggled: page.settings.ImageExp = checked
                        }
                    }
                    SettingRow {
                        label: "Actualizar catálogo al entrar si tiene más de un día"
                        Switch {
                            implicitHeight: Theme.touchSize
                            objectName: "CatalogoAutoSw"
                            checked: page.settings.CatalogoAuto
                            onToggled: page.settings.CatalogoAuto = checked
                        }
                    }
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvel.Shell

// The start screen: the welcome card ("Ingresar") or the sign-in card
// (company, user, password, "INICIAR"); only one shows at a time.
Item {
    id: page
    objectName: "TabItem1"
    readonly property Login login: Shell.login
    readonly property StartScreen start: login.start

    // The two links: a whole finger high, with room around the words.
    component Link: Label {
        id: link
        signal activated()
        Layout.preferredHeight: Theme.touchSize
        Layout.minimumWidth: Theme.touchSize
        leftPadding: 4
        rightPadding: 4
        color: Theme.link
        font.pixelSize: 16
        font.underline: true
        verticalAlignment: Text.AlignVCenter
        TapHandler { onTapped: link.activated() }
    }

    // The user field takes the focus after "Ingresar" and a failed login;
    // while an overlay holds the keys the request waits until it closes.
    property bool focusUserPending: false
    function focusUser() {
        if (Shell.messages.modalVisible) {
            focusUserPending = true
            return
        }
        focusUserPending = false
        iUser.forceActiveFocus()
        iUser.selectAll()
    }
    Connections {
        target: page.start
        function onFocusUserRequested() { page.focusUser() }
    }
    Connections {
        target: Shell.messages
        function onModalChanged() {
            if (page.focusUserPending && !Shell.messages.modalVisible)
                Qt.callLater(page.focusUser)
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.height + 40
        clip: true
        ColumnLayout {
            id: column
            width: Math.min(page.width - 40, 440)
            x: (page.width - width) / 2
            y: 24
            spacing: 18

            Image {
                Layout.alignment: Qt.AlignHCenter
                source: "qrc:/Korvel/Shell/icons/logo.svg"
                sourceSize.width: 96
                sourceSize.height: 96
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: "BIENVENIDO"
                font.pixelSize: 24
                font.bold: true
                color: Theme.text
            }

            Rectangle {
                objectName: "StarRect"
                visible: page.start.welcomeVisible
                Layout.fillWidth: true
                implicitHeight: welcome.implicitHeight + 40
                radius: 12
                color: "white"
                border.color: Theme.secondary
                ColumnLayout {
                    id: welcome
                    anchors.fill: parent
                    anchors.margins: 20
                    spacing: 16
                    Label {
                        Layout.fillWidth: true
                        text: "Ingresar a una Empresa vía Web Service con Korvel"
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                        font.pixelSize: 17
                    }
                    Button {
                        objectName: "IngresarBtn"
                        Layout.fillWidth: true
                        text: "Ingresar"
                        implicitHeight: Theme.touchSize
                        enabled: page.start.ingresarEnabled
                        highlighted: true
                        onClicked: page.login.IngresarBtnClick()
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                    }
                }
            }

            Rectangle {
                objectName: "SignInRect"
                visible: page.start.signInVisible
                Layout.fillWidth: true
                implicitHeight: signIn.implicitHeight + 40
                radius: 12
                color: "white"
                border.color: Theme.secondary
                ColumnLayout {
                    id: signIn
                    anchors.fill: parent
                    anchors.margins: 20
                    spacing: 12
                    ComboBox {
                        id: empresa
                        objectName: "Empresa"
                        Layout.fillWidth: true
                        implicitHeight: Theme.touchSize
                        visible: page.start.pickerVisible
                        model: page.start.companies
                        currentIndex: page.start.Empresa
                        onActivated: (index) => page.start.Empresa = index
                        // A long company name ends in "…" instead of being cut.
                        contentItem: Label {
                            leftPadding: 12
                            text: empresa.displayText
                            font: empresa.font
                            color: empresa.palette.buttonText
                            elide: Text.ElideRight
                            verticalAlignment: Text.AlignVCenter
                        }
                    }
                    TextField {
                        implicitHeight: Theme.touchSize
                        id: iUser
                        objectName: "iUser"
                        Layout.fillWidth: true
                        placeholderText: "Usuario"
                        text: page.start.iUser
                        onTextEdited: page.start.iUser = text
                        onAccepted: iPass.forceActiveFocus()
                        inputMethodHints: Qt.ImhNoAutoUppercase
                    }
                    TextField {
                        implicitHeight: Theme.touchSize
                        id: iPass
                        objectName: "iPass"
                        Layout.fillWidth: true
                        placeholderText: "Contraseña"
                        echoMode: TextInput.Password
                        text: page.start.iPass
                        onTextEdited: page.start.iPass = text
                        onAccepted: page.login.LoginBtnClick()
                    }
                    Button {
                        objectName: "SignInRectBTN"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 52
                        text: "INICIAR"
                        font.bold: true
                        highlighted: true
                        onClicked: page.login.LoginBtnClick()
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Link {
                    objectName: "CreateAccountText"
                    text: "Crear Cuenta"
                    onActivated: page.login.CreateAccountTextClick()
                }
                Item { Layout.fillWidth: true }
                Link {
                    objectName: "NeedHelpText"
                    text: "¿Necesita Ayuda?"
                    onActivated: page.login.NeedHelpTextClick()
                }
            }
            Label {
                Layout.fillWidth: true
                text: "Autentíquese para iniciar sesión en su sistema empresarial seguro y disfrute de la experiencia."
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: Theme.text
            }
            Label {
                objectName: "LabelVer"
                Layout.alignment: Qt.AlignHCenter
                text: page.start.labelVer
                color: Theme.secondaryText
            }
        }
    }
}

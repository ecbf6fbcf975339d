import QtQuick
import QtQuick.Controls.Basic as Basic

Basic.TextArea {
    implicitHeight: Math.max(48, implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
}

import QtQuick
import QtQuick.Controls.Basic as Basic
import Korvel.Shell

Basic.TextArea {
    implicitHeight: Math.max(Theme.touchSize, implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
}

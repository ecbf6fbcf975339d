import QtQuick
import QtQuick.Controls.Basic as Basic
import Korvel.Shell

// The minus and plus buttons are a finger wide.
Basic.SpinBox {
    implicitHeight: Math.max(Theme.touchSize, implicitContentHeight + topPadding + bottomPadding,
                             implicitBackgroundHeight, up.implicitIndicatorHeight, down.implicitIndicatorHeight)
    up.indicator.implicitWidth: Theme.touchSize
    up.indicator.implicitHeight: Theme.touchSize
    down.indicator.implicitWidth: Theme.touchSize
    down.indicator.implicitHeight: Theme.touchSize
}

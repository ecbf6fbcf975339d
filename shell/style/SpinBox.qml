import QtQuick
import QtQuick.Controls.Basic as Basic

// The minus and plus buttons are a finger wide.
Basic.SpinBox {
    implicitHeight: Math.max(48, implicitContentHeight + topPadding + bottomPadding,
                             implicitBackgroundHeight, up.implicitIndicatorHeight, down.implicitIndicatorHeight)
    up.indicator.implicitWidth: 48
    up.indicator.implicitHeight: 48
    down.indicator.implicitWidth: 48
    down.indicator.implicitHeight: 48
}

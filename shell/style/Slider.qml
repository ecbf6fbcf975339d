import QtQuick
import QtQuick.Controls.Basic as Basic
import Korvel.Shell

// The groove stays thin; the control around it is what the finger hits.
Basic.Slider {
    implicitWidth: Math.max(horizontal ? 0 : Theme.touchSize, implicitBackgroundWidth + leftInset + rightInset,
                            implicitHandleWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(horizontal ? Theme.touchSize : 0, implicitBackgroundHeight + topInset + bottomInset,
                             implicitHandleHeight + topPadding + bottomPadding)
}

import QtQuick
import QtQuick.Controls.Basic as Basic

// The groove stays thin; the control around it is what the finger hits.
Basic.Slider {
    implicitWidth: Math.max(horizontal ? 0 : 48, implicitBackgroundWidth + leftInset + rightInset,
                            implicitHandleWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(horizontal ? 48 : 0, implicitBackgroundHeight + topInset + bottomInset,
                             implicitHandleHeight + topPadding + bottomPadding)
}

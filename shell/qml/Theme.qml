pragma Singleton
import QtQuick

// The light theme: the only one the window shows. Every colour that may
// carry text is chosen against the backgrounds it is drawn on to reach a
// contrast of at least 4.5:1 (tests/app/tst_contrast.cpp measures every
// page as rendered). The accent and the secondary grey of the original
// theme (59, 153, 253 and 116, 123, 130) read at 2.3-2.9:1 and 3.4-3.9:1
// as text, and pages draw details and captions in them, so both are the
// deeper tones of the same hue here; outlines and marks gain from it too.
QtObject {
    readonly property color toolbar: "#2B2A38"
    readonly property color toolbarText: "white"
    readonly property color text: "black"
    readonly property color secondary: "#5C636A"
    // Secondary text (details, hints, the trade name): the secondary grey,
    // darkened until it reads on the lightest and darkest backgrounds.
    readonly property color secondaryText: "#545B62"
    readonly property color accent: "#1A5FB4"
    readonly property color accentStrong: "#1460B8"
    readonly property color textOnAccent: "white"
    readonly property color link: "#1460B8"
    // Keyboard focus rings and text selection: at least 3:1 against white,
    // and black text on it still reads.
    readonly property color focus: "#2A7FD6"
    readonly property color disabledText: "#9AA0A6"
    // Every disabled control, in one look: a flat grey face with pale text
    // (buttons), grey text (flat buttons, menu entries).
    readonly property color disabledButton: "#C4C9CE"
    readonly property color disabledButtonText: "#6B7178"
    readonly property color panel: Qt.rgba(243 / 255, 243 / 255, 243 / 255, 1)
    readonly property color invoiceList: Qt.rgba(95 / 255, 106 / 255, 114 / 255, 1)
    readonly property color productSheet: Qt.rgba(63 / 255, 69 / 255, 75 / 255, 1)
    readonly property color tile: "#00C6F9"
    readonly property color tileText: "#2B2A38"
    readonly property color detailText: "#1A5FB4" // the blue detail line of list rows
    readonly property color background: "#EEF3F8"
    readonly property color backgroundTop: "#F4F8FC"
    readonly property color backgroundBottom: "#DCE7F2"
    readonly property color surface: "white"
    // What dims the window behind a dialog or the side menu.
    readonly property color scrim: Qt.rgba(0, 0, 0, 0.45)
    readonly property int toolbarHeight: 48
    // Wider than this the window counts as a desktop one: the menu button
    // shows and the content keeps a readable width.
    readonly property int desktopWidth: 600
    // The least a finger can hit on a phone (the size of every control of
    // the window's style, shell/style).
    readonly property int touchSize: 48
    readonly property int contentMaxWidth: 600
}

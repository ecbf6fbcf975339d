pragma Singleton
import QtQuick

// The light theme: the only one the window shows. Every text colour is
// chosen against the background it is drawn on to reach a contrast of at
// least 4.5:1 (tests/app/tst_contrast.cpp measures them); the accent keeps
// its blue for outlines and marks, and a deeper blue of the same hue carries
// white text (buttons, the chosen picker) and links.
QtObject {
    readonly property color toolbar: "#2B2A38"
    readonly property color toolbarText: "white"
    readonly property color text: "black"
    readonly property color secondary: Qt.rgba(116 / 255, 123 / 255, 130 / 255, 1)
    // Secondary text (details, hints, the trade name): the secondary grey,
    // darkened until it reads on the lightest and darkest backgrounds.
    readonly property color secondaryText: "#545B62"
    readonly property color accent: Qt.rgba(59 / 255, 153 / 255, 253 / 255, 1)
    readonly property color accentStrong: "#1460B8"
    readonly property color textOnAccent: "white"
    readonly property color link: "#1460B8"
    // Keyboard focus rings and text selection: at least 3:1 against white,
    // and black text on it still reads.
    readonly property color focus: "#2A7FD6"
    readonly property color disabledText: "#9AA0A6"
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
    readonly property int contentMaxWidth: 600
}

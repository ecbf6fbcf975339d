#pragma once
// The common refresh (`Validar`): the side-menu entries and toolbar buttons
// every page shares, derived from the page and the session. The pure common
// part is computeScreenState(); the page's controller then adds its part
// (PageController::contribute) and the back slot width follows. The QML
// binds to the result.

#include "shell/Pages.h"

#include <QObject>

namespace korvel {

class Session;

struct ScreenState {
    Q_GADGET
    // Side menu
    Q_PROPERTY(bool mainMenuEnabled MEMBER mainMenuEnabled)
    Q_PROPERTY(bool cerrarSesionEnabled MEMBER cerrarSesionEnabled)
    Q_PROPERTY(bool configurarEnabled MEMBER configurarEnabled)
    Q_PROPERTY(bool printerSetupEnabled MEMBER printerSetupEnabled)
    // Toolbar
    Q_PROPERTY(bool okVisible MEMBER okVisible)
    Q_PROPERTY(bool backVisible MEMBER backVisible)
    Q_PROPERTY(int backSlotWidth MEMBER backSlotWidth)
    Q_PROPERTY(bool collectVisible MEMBER collectVisible)
    Q_PROPERTY(bool nuevoVisible MEMBER nuevoVisible)
    Q_PROPERTY(bool chartVisible MEMBER chartVisible)
    // Every page
    Q_PROPERTY(bool scanButtonsVisible MEMBER scanButtonsVisible)
    Q_PROPERTY(bool build20170Visible MEMBER build20170Visible)

public:
    bool mainMenuEnabled = false;
    bool cerrarSesionEnabled = false;
    bool configurarEnabled = true;
    bool printerSetupEnabled = false;

    bool okVisible = false;
    bool backVisible = false;
    int backSlotWidth = 0; // `BackBtnShow`: 64 while back shows, else 0
    bool collectVisible = false;
    bool nuevoVisible = false;
    bool chartVisible = false;

    bool scanButtonsVisible = false; // the barcode switch `ReadBC` is on
    bool build20170Visible = false;  // the service build is at least 20170

    bool operator==(const ScreenState&) const = default;
};

// The common part: side menu, OK on the start and settings screens, the back
// button by page, the scan buttons and the build gate.
ScreenState computeScreenState(Page page, const Session& session, bool readBC);

// The back slot follows the back button (`BackBtnShow`).
inline void showBackSlot(ScreenState& state)
{
    state.backSlotWidth = state.backVisible ? 64 : 0;
}

} // namespace korvel

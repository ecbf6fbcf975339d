#include "shell/ScreenState.h"

#include "shell/Session.h"

namespace korvel {

ScreenState computeScreenState(Page page, const Session& s, bool readBC)
{
    using namespace Pages;
    ScreenState st;
    const bool logged = s.isLogged();

    st.mainMenuEnabled = logged;
    st.cerrarSesionEnabled = logged;
    st.configurarEnabled = true;
    st.printerSetupEnabled = logged;

    st.okVisible = page == TabItem1 || page == TabURL;

    switch (page) {
    case TabPro:
    case TabCte:
    case TabListaCte:
    case TabListaPro:
    case TabCompra:
    case TabEjer:
    case TabTI:
    case TabEstadisticaMenu:
    case TabEstadistica:
    case TabListaPedido:
    case TabPedido:
    case TabCobranza:
    case TabEntrega:
    case TabFacturas:
    case TabPrinter:
    case TabAuth:
    // No page is a dead end: the settings, the charts and the sale review
    // have a way back too.
    case TabURL:
    case TabGrafica:
    case TabRevisa: st.backVisible = true; break;
    default: // start screen, main menu, TabPDF
        st.backVisible = false;
        break;
    }

    st.scanButtonsVisible = readBC;
    st.build20170Visible = s.versionServicio() >= 20170;
    showBackSlot(st);
    return st;
}

} // namespace korvel

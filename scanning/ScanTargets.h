#pragma once
// Where a scanned code goes. A scan button prepares its screen and sets a scan
// target; the decoded text is then written into that screen's field and its
// search runs (`ConsultarBarcode`). Pure rules: the scanner applies the
// folio rule; the screens receiving the code do the rest.

#include "shell/Codes.h"

#include <QString>

#include <chrono>

namespace korvel {

// The target of a stored number; a number that is no target is None.
ScanTarget scanTargetFromNumber(int number);

enum class ScanButton {
    ScanPROBtn,     // product list
    ScanBtn,        // product file
    ScanIDCteBtn,   // client search
    ScanTIBtn,      // inventory count
    ScanTIBtn2,     // inventory count
    ScanEntregaBtn, // delivery, beside the folio
    ScanRevisaBtn,  // sale review, beside the sale folio
    ScanRevisa2Btn, // sale review, beside the product code
};

// Search kinds selected before a scan.
inline constexpr int kLPTipoClaveAlpha = 0; // product search kind "Clave Alpha"
inline constexpr int kLCTipoFolio = 4;      // client search kind "Folio"
// `TimerHideKB`: the on-screen keyboard is hidden again this long after a scan starts.
inline constexpr std::chrono::milliseconds kHideKeyboardDelay{300};

// What a scan button does before the scanner starts (after hiding the keyboard;
// then the target is set, the scanner's last-code memory cleared and the scanner started).
struct ScanPreparation {
    ScanTarget target = ScanTarget::None;
    int productSearchKind = -1;              // `LPTipo` position to select; -1 leaves it
    bool runSearchKindChange = true;         // false: select it without running its change handler
    int clientSearchKind = -1;               // `LCTipo` position to select; -1 leaves it
    bool openInventoryProductSearch = false; // open the product search for counted lines
    friend bool operator==(const ScanPreparation&, const ScanPreparation&) = default;
};

ScanPreparation scanPreparation(ScanButton button);

// The field a decoded text is written into.
enum class ScanField { None, Filtro, Filtro2, FolioOpera, FolioCta, FolioRev };

// The search run once the field is filled.
enum class ScanSearch {
    None,
    ProductSearch,    // `BuscarBtnClick`
    ClientSearch,     // `BuscarCteBtnClick`
    DeliverySearch,   // `BuscarOperaBtnClick`
    SaleSearch,       // `BuscarCtaBtnClick`
    SaleProductCheck, // `BuscarProdRevBtnClick`
};

// What `ConsultarBarcode` does with a decoded text, in this order: open the
// product list when asked, fill the field, run the search, fill the field
// again when asked (the product search clears its filter), show the inventory
// count when asked, hide the on-screen keyboard.
struct ScanAction {
    ScanField field = ScanField::None;
    QString text;
    bool openProductList = false;
    ScanSearch search = ScanSearch::None;
    bool refillAfterSearch = false;
    bool showInventoryCount = false;
    bool hideKeyboard = false;

    bool isNone() const { return field == ScanField::None; }
    friend bool operator==(const ScanAction&, const ScanAction&) = default;
};

// The action for a text decoded while `target` is set. Target None, an unknown
// target or an empty text: nothing at all.
ScanAction scanAction(ScanTarget target, const QString& text);

// The folio a delivery or sale code designates: in a link with an ID parameter
// ("?ID=" or "&ID="), everything after that parameter's "=", further
// parameters included ("ABC&ID=7&X=1" gives "7&X=1"); any other text as it is.
QString scanFolio(const QString& text);

} // namespace korvel

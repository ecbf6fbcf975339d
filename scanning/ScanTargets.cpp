/*
 * Maps scan buttons and numeric target codes to a ScanTarget and the preparation each one needs.
 * It then turns a decoded text into a ScanAction that names the field to fill, the text to put in
 * it and the search to run. scanFolio cuts the value of the ID parameter out of a text for the two
 * folio targets.
 */
#include "scanning/ScanTargets.h"

#include <QStringView>

namespace korvel {

ScanTarget scanTargetFromNumber(int number)
{
    // Numbers not listed, including 4 to 9, give ScanTarget::None.
    switch (number) {
    case 1: return ScanTarget::ProductSearch;
    case 2: return ScanTarget::ClientSearch;
    case 3: return ScanTarget::CountProduct;
    case 10: return ScanTarget::DeliveryFolio;
    case 11: return ScanTarget::SaleFolio;
    case 12: return ScanTarget::SaleProduct;
    default: return ScanTarget::None;
    }
}

ScanPreparation scanPreparation(ScanButton button)
{
    ScanPreparation p;
    // Fields that a case does not set keep their ScanPreparation defaults. The two review buttons
    // set only the target.
    switch (button) {
    case ScanButton::ScanPROBtn:
    case ScanButton::ScanBtn:
        p.target = ScanTarget::ProductSearch;
        p.productSearchKind = kLPTipoClaveAlpha;
        break;
    case ScanButton::ScanIDCteBtn:
        p.target = ScanTarget::ClientSearch;
        p.clientSearchKind = kLCTipoFolio;
        break;
    case ScanButton::ScanTIBtn:
    case ScanButton::ScanTIBtn2:
        p.target = ScanTarget::CountProduct;
        p.openInventoryProductSearch = true;
        p.productSearchKind = kLPTipoClaveAlpha;
        break;
    case ScanButton::ScanEntregaBtn:
        p.target = ScanTarget::DeliveryFolio;
        p.productSearchKind = kLPTipoClaveAlpha;
        p.runSearchKindChange = false;
        break;
    case ScanButton::ScanRevisaBtn: p.target = ScanTarget::SaleFolio; break;
    case ScanButton::ScanRevisa2Btn: p.target = ScanTarget::SaleProduct; break;
    }
    return p;
}

ScanAction scanAction(ScanTarget target, const QString& text)
{
    ScanAction a;
    // Empty text leaves every field at its default, so nothing is filled or searched.
    if (text.isEmpty())
        return a;
    switch (target) {
    case ScanTarget::ProductSearch:
    case ScanTarget::CountProduct:
        a.field = ScanField::Filtro;
        a.text = text;
        a.openProductList = true;
        a.search = ScanSearch::ProductSearch;
        a.refillAfterSearch = true;
        // Product search and inventory count share one action; they differ only in this flag.
        a.showInventoryCount = target == ScanTarget::CountProduct;
        break;
    case ScanTarget::ClientSearch:
        a.field = ScanField::Filtro2;
        a.text = text;
        a.search = ScanSearch::ClientSearch;
        break;
    case ScanTarget::DeliveryFolio:
        a.field = ScanField::FolioOpera;
        a.text = scanFolio(text);
        a.search = ScanSearch::DeliverySearch;
        break;
    case ScanTarget::SaleFolio:
        a.field = ScanField::FolioCta;
        a.text = scanFolio(text);
        a.search = ScanSearch::SaleSearch;
        break;
    case ScanTarget::SaleProduct:
        a.field = ScanField::FolioRev;
        a.text = text;
        a.search = ScanSearch::SaleProductCheck;
        break;
    case ScanTarget::None:
    default: // a number that is no target
        return a;
    }
    // Reached only for recognised targets, because None and unknown values return earlier.
    a.hideKeyboard = true;
    return a;
}

QString scanFolio(const QString& text)
{
    // The "=" of the ID parameter itself, not the first "=" of the text: in
    // "...?emp=2&ID=5501" the folio is 5501, not "2&ID=5501".
    qsizetype marker = -1;
    for (QStringView parameter : {QStringView(u"?ID="), QStringView(u"&ID=")}) {
        const qsizetype at = text.indexOf(parameter);
        // Keeps the earliest of the two markers. Both are four characters long, hence the +4
        // below. For example, "x?ID=7" gives "7".
        if (at >= 0 && (marker < 0 || at < marker))
            marker = at;
    }
    // A text with no ID parameter is taken whole as the folio.
    if (marker < 0)
        return text;
    return text.mid(marker + 4);
}

} // namespace korvel

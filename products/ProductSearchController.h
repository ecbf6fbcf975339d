#pragma once
// The product list (`TabListaPro`): searches by key, numeric key or barcode,
// description or model (and the supplier's catalogue page), lists the result
// (`ProductosBuscados`) and is the product picker: it shows what the pick
// request says (title, prices, quantity capture, OK) and hands the chosen
// product to the request's reply, never knowing who asked. Opened from the
// main menu it is a plain look-up.

#include "IkorvelRecords.h"
#include "products/ProductEntry.h"
#include "products/ProductListModel.h"
#include "shell/Codes.h"
#include "shell/PageContext.h"
#include "shell/PageController.h"
#include "shell/PickRequest.h"

#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace korvel {

class OfflineCatalogue;

// What the product file adds to a line when one of its unit buttons adds it.
struct FileLineInput {
    int unitLevel = 1;   // the unit of the button, 1 to 5
    QString letter;      // the letter selector ("Default" or a letter)
    QString typedPrice;  // the price field of that unit
    QString agreedPrice; // the agreed-price field
};

class ProductSearchController : public PageController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the application")
    Q_PROPERTY(QStringList searchKinds READ searchKinds NOTIFY searchKindsChanged)
    Q_PROPERTY(int LPTipo READ searchKind NOTIFY searchKindChanged)
    Q_PROPERTY(QString Filtro READ filterText WRITE setFilterText NOTIFY filterTextChanged)
    Q_PROPERTY(QString filterPrompt READ filterPrompt NOTIFY searchKindChanged)
    Q_PROPERTY(bool numericKeypad READ numericKeypad NOTIFY searchKindChanged)
    Q_PROPERTY(korvel::ProductListModel* model READ model CONSTANT)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(int count READ count NOTIFY resultsChanged)
    Q_PROPERTY(bool listVisible READ listVisible NOTIFY listVisibleChanged)
    Q_PROPERTY(bool captureVisible READ captureVisible NOTIFY captureVisibleChanged)
    Q_PROPERTY(QString EditCant READ quantity WRITE setQuantity NOTIFY quantityChanged)
    // "Sin conexión · catálogo del 13/12 09:40" while the list is answered by
    // the local catalogue; empty while it comes from the server.
    Q_PROPERTY(QString LabelSinConexion READ offlineNote NOTIFY offlineNoteChanged)

public:
    static constexpr auto kSupplierHost = "https://www.truper.com";

    explicit ProductSearchController(const PageContext& context, QObject* parent = nullptr);

    QList<Page> pages() const override { return {Pages::TabListaPro}; }
    // Opened by a request, or for a plain look-up (a menu tile).
    void prepare(Page) override;
    void resume(Page) override;
    bool back(Page) override;
    bool ok(Page) override;
    void contribute(Page, ScreenState& state) const override;

    QStringList searchKinds() const { return m_kinds; }
    int searchKind() const { return int(m_kind); }
    QString filterText() const { return m_filter; }
    void setFilterText(const QString& text);
    QString filterPrompt() const;
    bool numericKeypad() const { return m_kind == ProductSearchKind::ClaveNum; }
    ProductListModel* model() { return &m_model; }
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    int count() const { return int(m_results.ArrayProducto.size()); }
    bool listVisible() const { return m_listVisible; }
    bool captureVisible() const;
    QString quantity() const { return m_quantity; }
    void setQuantity(const QString& text);
    QString offlineNote() const { return m_offlineNote; }

    // Where searches are answered when the server cannot be reached (none:
    // such a search fails as any other).
    void setCatalogue(const OfflineCatalogue* catalogue) { m_catalogue = catalogue; }

    // `ProductosBuscados` and its selected entry (nullptr when none).
    const TListaProducto& ProductosBuscados() const { return m_results; }
    const TProducto* selectedProduct() const;
    // `UFiltro`: the upper-cased text of the last search.
    const QString& uFiltro() const { return m_uFiltro; }

    // A feature asks for a product: the list opens (module check) and shows
    // what the request says until the next request; a refused opening drops it.
    void pick(const ProductPickRequest& request);
    const ProductPickRequest& request() const { return m_request; }
    // The prices a plain look-up shows: those of the order in progress.
    void setLookupPricing(std::function<OrderPricing()> pricing) { m_lookupPricing = std::move(pricing); }

    // After a login: the supplier's catalogue joins the search kinds and the
    // current kind takes effect.
    void afterLogin();
    // The search-kind selector changed (by the user, or by a scan button / login).
    Q_INVOKABLE void LPTipoChange(int index, bool byUser = true);
    // "Buscar" or Enter in `Filtro`.
    Q_INVOKABLE void BuscarBtnClick();
    // "Agregar": the selected product goes to the requester as a line (an
    // order line or a counted line), at the quantity typed.
    Q_INVOKABLE void SelProductoBtnClick();
    // A unit button of the product file: the same, for that unit.
    void addFromProductFile(const FileLineInput& input, const QString& quantityText);
    // "Imprimir": the product label of the selected product.
    Q_INVOKABLE void ImprimirBtnClick();
    // The save button of the bottom bar: the draft order is written at once.
    Q_INVOKABLE void GuardarPedidoBtnClick();
    // "Escanear": the next decoded code searches by key.
    Q_INVOKABLE void ScanPROBtnClick();
    // "Mas..": the product file of a row.
    Q_INVOKABLE void MasBtnClick(int row);
    // Previous and next product of the list for the product file.
    bool step(int delta);
    // A decoded code for a product scan: the list (opened again from the
    // product file) searches it by key.
    void codeScanned(ScanTarget target, const QString& text);

signals:
    void searchKindsChanged();
    void searchKindChanged();
    void filterTextChanged();
    void currentIndexChanged();
    void resultsChanged();
    void listVisibleChanged();
    void captureVisibleChanged();
    void quantityChanged();
    void offlineNoteChanged();
    // Focus requests for the page.
    void focusFilterRequested();
    void focusListRequested();
    void hideKeyboardRequested();
    // A search ended (the product file resets its letter selector).
    void searched();
    // The product file of the selected product is to be shown.
    void productFileRequested();
    // The requester took a line: the quantities go back to 1.
    void lineAccepted();

private:
    struct Search {
        QString typed;
        ProductSearchKind kind = ProductSearchKind::Descripcion;
        ProductPickPurpose purpose = ProductPickPurpose::Lookup;
        bool scanned = false;
    };
    // Starts the search of `Filtro`; false when none starts.
    bool startSearch();
    void fillList(const Search& search, TListaProducto&& products, bool fromCatalogue);
    void setOfflineNote(const QString& note);
    void endSearch(const Search& search, bool found);
    void add(int requestedUnit, const FileLineInput* fileInput);
    void adopt(ProductPickRequest request);
    bool openList(const ProductPickRequest& request);
    void lineAdded(const PickedProduct& line);
    void setListVisible(bool visible);
    void clearResults();

    PageContext m_ctx;
    QStringList m_kinds{QStringLiteral("Clave Alpha"), QStringLiteral("Clave Num"), QStringLiteral("Descripción"),
                        QStringLiteral("Modelo")};
    ProductSearchKind m_kind = ProductSearchKind::Descripcion;
    ProductSearchKind m_listedKind = ProductSearchKind::Descripcion;
    QString m_filter;
    QString m_uFiltro;
    QString m_quantity = QStringLiteral("1");
    TListaProducto m_results;
    bool m_resultsFromCatalogue = false; // answered by the local catalogue
    ProductListModel m_model;
    int m_current = -1;
    bool m_listVisible = true;
    ScanTarget m_scanTarget = ScanTarget::None;
    QString m_lastClientLetter;
    const OfflineCatalogue* m_catalogue = nullptr;
    QString m_offlineNote;
    ProductPickRequest m_request;
    std::optional<ProductPickRequest> m_opening; // the request the list is being opened for
    QMetaObject::Connection m_accepted;          // the current request's reply
    std::function<OrderPricing()> m_lookupPricing;
};

} // namespace korvel

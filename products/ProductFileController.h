#pragma once
// The product file (`TabPro`): the selected product of the last search in
// full, with its unit prices at the effective letters or at a letter chosen
// by hand, a live stock query, the supplier's sheet, the web photo, and one
// add button per unit while lines are being captured.

#include "products/ProductFileView.h"
#include "products/UnitRowsModel.h"
#include "shell/PageContext.h"
#include "shell/PageController.h"

#include <QStringList>
#include <QUrl>

#include <QtQml/qqmlregistration.h>
#include <memory>

namespace korvel {

class HttpTransport;
class ProductSearchController;

class ProductFileController : public PageController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the application")
    Q_PROPERTY(korvel::ProductFileView view READ view NOTIFY viewChanged)
    Q_PROPERTY(korvel::UnitRowsModel* units READ units CONSTANT)
    Q_PROPERTY(QStringList letters READ letters NOTIFY lettersChanged)
    Q_PROPERTY(int letterIndex READ letterIndex NOTIFY lettersChanged)
    Q_PROPERTY(QString quantity READ quantity WRITE setQuantity NOTIFY quantityChanged)
    Q_PROPERTY(QString EditPacto READ agreedPrice WRITE setAgreedPrice NOTIFY agreedPriceChanged)
    Q_PROPERTY(QStringList captions READ captions NOTIFY viewChanged)
    Q_PROPERTY(QUrl photo READ photo NOTIFY photoChanged)

public:
    static constexpr auto kSupplierHost = "https://www.truper.com";

    ProductFileController(const PageContext& context, ProductSearchController& search, QObject* parent = nullptr);
    ~ProductFileController() override;

    QList<Page> pages() const override { return {Pages::TabPro}; }
    // Opening the file of the selected product.
    void prepare(Page) override;
    // Back to the product list, titled by its request.
    bool back(Page) override;

    const ProductFileView& view() const { return m_view; }
    UnitRowsModel* units() { return &m_units; }
    QStringList letters() const { return m_letters; }
    int letterIndex() const { return m_letterIndex; }
    QString quantity() const { return m_quantity; }
    void setQuantity(const QString& text);
    QString agreedPrice() const { return m_agreed; }
    void setAgreedPrice(const QString& text);
    QStringList captions() const;
    QUrl photo() const { return m_photo; }

    // The letter selector: prices at that letter ("Default": the effective letters).
    Q_INVOKABLE void LetraChange(int index);
    // A unit's price field was edited.
    Q_INVOKABLE void EditPGChange(int unit, const QString& text);
    // The add button of a unit (1 to 5).
    Q_INVOKABLE void AddBtnClick(int unit);
    // Previous and next product of the list.
    Q_INVOKABLE void AnteriorBtnClick();
    Q_INVOKABLE void SiguienteBtnClick();
    // The stock of the product in the user's warehouse, asked now.
    Q_INVOKABLE void ExistenciaBtnClick();
    // The supplier's product sheet in the browser.
    Q_INVOKABLE void FichaBtnClick();
    // "Imprimir": the product label.
    Q_INVOKABLE void ImprimirBtnClick();
    // "ESCANEAR": the next decoded code searches the product list by key.
    Q_INVOKABLE void ScanBtnClick();
    // The picture button: the product's photo and technical sheet from the server.
    Q_INVOKABLE void DesplegarFotoBtnClick();
    // What the order's client bought of the product.
    Q_INVOKABLE void CteHistoriaCompraBtnClick();

signals:
    void viewChanged();
    void lettersChanged();
    void quantityChanged();
    void agreedPriceChanged();
    void photoChanged();

private:
    void open();
    void fill(const QString& letter);
    void loadPhotoFromWeb(const QString& key);

    PageContext m_ctx;
    ProductSearchController& m_search;
    ProductFileView m_view;
    UnitRowsModel m_units;
    QStringList m_letters{QStringLiteral("Default")};
    int m_letterIndex = 0;
    QString m_quantity = QStringLiteral("1");
    QString m_agreed;
    QUrl m_photo;
    int m_photoRevision = 0;
    std::unique_ptr<HttpTransport> m_web; // the company's photo server
};

} // namespace korvel

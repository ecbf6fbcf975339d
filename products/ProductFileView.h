#pragma once
// What the product file (`TabPro`) shows of a product: its labels, the
// price and captions of each unit of sale, which units are offered, and the
// price letters the user may choose by hand. Built by a pure function so
// every rule can be checked without a window.

#include "IkorvelRecords.h"
#include "products/Pricing.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>

namespace korvel {

struct UnitRow {
    QString price;   // two decimals with thousands separators
    QString label;   // unit name and " (model)" when the unit has one
    QString addText; // quantity + " " + label
    bool enabled = true;
    bool shown = true;
    bool operator==(const UnitRow&) const = default;
};

struct ProductFileView {
    Q_GADGET
    Q_PROPERTY(QString headline MEMBER headline)
    Q_PROPERTY(QString descripcion MEMBER descripcion)
    Q_PROPERTY(QString clave MEMBER clave)
    Q_PROPERTY(QString claveRemplazo MEMBER claveRemplazo)
    Q_PROPERTY(QString categoria MEMBER categoria)
    Q_PROPERTY(QString subcategoria MEMBER subcategoria)
    Q_PROPERTY(QString existencia MEMBER existencia)
    Q_PROPERTY(QString precioVenta MEMBER precioVenta)
    Q_PROPERTY(QString fabricante MEMBER fabricante)
    Q_PROPERTY(QString modelo MEMBER modelo)
    Q_PROPERTY(QString detalle MEMBER detalle)
    Q_PROPERTY(QString estado MEMBER estado)
    Q_PROPERTY(QString info MEMBER info)
    Q_PROPERTY(QString agreedLabel MEMBER agreedLabel)
    Q_PROPERTY(bool captureVisible MEMBER captureVisible)
    Q_PROPERTY(bool agreedVisible MEMBER agreedVisible)
    Q_PROPERTY(bool pricesVisible MEMBER pricesVisible)
    Q_PROPERTY(bool fichaVisible MEMBER fichaVisible)
    Q_PROPERTY(bool historyVisible MEMBER historyVisible)
    Q_PROPERTY(bool pricesEditable MEMBER pricesEditable)

public:
    QString headline; // ID | Barcode1
    QString descripcion, clave, claveRemplazo, categoria, subcategoria;
    QString existencia;  // stock and unit
    QString precioVenta; // "$ " unit-1 price, currency and " con impuestos"
    QString fabricante, modelo, detalle, estado;
    QString info = QStringLiteral("Precios en Pesos con Impuestos");
    QString agreedLabel;
    bool captureVisible = false;
    bool agreedVisible = false;
    bool pricesVisible = false;
    bool fichaVisible = false;
    bool historyVisible = false;
    bool pricesEditable = false;
    std::array<UnitRow, 5> units;

    bool operator==(const ProductFileView&) const = default;
};

// The letters the user may choose by hand: "Default", then every letter of
// `NivelPrecios` from "A" to "T" whose price for the product is above 0.
QStringList letterChoices(const TProducto& product, const QString& nivelPrecios);

// `LlenarExpedientePro` with the letter chosen ("Default" or a letter): the
// whole view of the product. `capture` is whether lines are being added
// (the request captures a quantity); `quantity` the text of the file's quantity box.
ProductFileView LlenarExpedientePro(const TProducto& product, const QString& letter, const PricingContext& context,
                                    bool capture, const QString& quantity);

// The add buttons of units 1 to 4 read the new quantity.
void applyQuantity(ProductFileView& view, const QString& quantity);

// The agreed price typed: when it reads above 0, the price fields of units 1
// to 4 show it times the unit's factor; the unit-5 field does not change.
void applyAgreedPrice(ProductFileView& view, const TProducto& product, const QString& agreedText);

// The supplier's sheet code: the key, or `Barcode1` when the key has a "-",
// without blanks or commas, as a whole number (0 when it is not one).
int supplierSheetCode(const TProducto& product);

} // namespace korvel

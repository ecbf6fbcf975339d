#pragma once
// Whether a product picked for the order may become a line: blocked and new
// products are not sold, and a product sold by one unit only refuses the
// others.

#include "IkorvelRecords.h"

#include <QString>

#include <optional>

namespace korvel {

// The message a refused line shows.
struct LineRefusal {
    QString title;
    QString text;
    bool operator==(const LineRefusal&) const = default;
};

// `requestedUnit` is the unit of the product file's button (1 to 5), or 0 for
// "Agregar" of the list, which is held to the base unit whatever unit its
// barcode chose. Nothing when the line may be added.
std::optional<LineRefusal> lineRefusal(const TProducto& product, int requestedUnit);

} // namespace korvel

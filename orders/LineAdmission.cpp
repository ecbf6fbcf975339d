/*
 * Decides whether a picked product may become an order line and returns the refusal to show.
 * Blocked and new products are refused first, then a unit that the product's single allowed unit
 * excludes.
 */
#include "orders/LineAdmission.h"

namespace korvel {

namespace {
constexpr int kBlocked = 2;
constexpr int kNew = 3;
} // namespace

std::optional<LineRefusal> lineRefusal(const TProducto& product, int requestedUnit)
{
    if (product.NuEstado == kBlocked)
        return LineRefusal{QStringLiteral("Error"), QStringLiteral("El Producto esta Bloqueado y no puede venderse")};
    if (product.NuEstado == kNew)
        return LineRefusal{QStringLiteral("Error"), QStringLiteral("El Producto es Nuevo y aún No esta en Venta")};
    // `OP_UNIDADDEVENTA` 0: every unit; 1 to 5: that unit only.
    const int only = product.OP_UNIDADDEVENTA;
    // A requested unit of 0 or 1 (or below) counts as unit 1. For example, "Agregar" (0) on a
    // product with OP_UNIDADDEVENTA 3 gives unit 1, and 1 ≠ 3 refuses it.
    const int unit = requestedUnit >= 2 ? requestedUnit : 1;
    if (only != 0 && only != unit)
        return LineRefusal{QStringLiteral("Unidad"),
                           QStringLiteral("No esta permitido la Venta por la Unidad elegida")};
    return std::nullopt;
}

} // namespace korvel

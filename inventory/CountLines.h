#pragma once
// The rows of a count list and the unit a counted line is recorded in.

#include "IkorvelRecords.h"

#include <QList>
#include <QString>

#include <optional>

namespace korvel {

// One row of `ListTI`: a counted line, or a deleted one ("Eliminado", no
// movement number).
struct CountRow {
    QString text;
    QString detail;
    std::optional<int> movement; // `NuListaInv_Mov`; absent on deleted lines
    bool operator==(const CountRow&) const = default;
};

// The unit a line is counted in: `NUMEDIDA`, `UXC` and the unit's text.
struct CountUnit {
    int nuMedida = 0;
    double uxc = 1;
    QString unidad;
    bool operator==(const CountUnit&) const = default;
};

// Level 1 is the base unit with a factor of 1; levels 2 to 5 are the
// product's alternative units with their factors. Any other level counts as 1.
CountUnit countUnit(const TProducto& product, int level);

// Detail of a counted row: the quantity in money format, a space, the unit.
QString countDetail(double quantity, const QString& unidad);

// The rows of a list as the server sent them, in its order: a line whose
// movement number is negative is a deleted one. At most `Count` lines are read.
QList<CountRow> countRows(const TListaTomaInv& list);

} // namespace korvel

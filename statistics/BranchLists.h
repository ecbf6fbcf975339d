#pragma once
// The branch list of the statistics (GM_ListaSucursales) and the branch
// chooser built from it: for the company status, the weekly and the monthly
// views. A branch travels to the service as its position in the list.

#include "statistics/StatRow.h"

#include "IkorvelRecords.h"

#include <optional>

namespace korvel {

// The name of the branch at `position`, or nothing when there is none.
std::optional<QString> branchNameAt(const TListaDBS& branches, int position);
// The number of branches the list really carries (Count, bounded by its array).
int branchCount(const TListaDBS& branches);

enum class BranchChooser : quint8 { Status, Weekly, Monthly };

// Header, one row per branch (upper-case name, values position / name / Suc)
// and, for the weekly and monthly views with more than one branch, the sum
// row for all branches and the filter footer.
ListRows branchChooserRows(const TListaDBS& branches, BranchChooser chooser, const ProductFilter& filter);

} // namespace korvel

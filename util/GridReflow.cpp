/*
 * Gives each visible control the next free cell of a two-column grid in reading order, while
 * hidden controls take no cell.
 */
#include "util/GridReflow.h"

namespace korvel {

QList<std::optional<GridCell>> reflowGrid(const QList<bool>& visible)
{
    QList<std::optional<GridCell>> cells;
    cells.reserve(visible.size());
    GridCell next;
    for (bool shown : visible) {
        if (!shown) {
            cells.append(std::nullopt);
            continue;
        }
        cells.append(next);
        // Fills column 0, then column 1 of the same row; e.g. {true,false,true,true} gives (0,0),
        // none, (0,1), (1,0).
        if (next.column == 0) {
            next.column = 1;
        } else {
            next.column = 0;
            ++next.row;
        }
    }
    return cells;
}

} // namespace korvel

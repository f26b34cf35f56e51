/*
 * Lays out the columns from both ends of a row, leaving the spare width after the warehouse.
 */
#include "details/ui/StockTableColumns.h"

namespace tivora {

std::array<QRect, 5> StockTableColumns::cells(const QRect& row) {
    std::array<QRect, 5> cells;
    cells[0] = QRect(row.left(), row.top(), warehouseWidth, row.height());
    // right() is the last pixel inside, hence + 1. For a row 0 to 449 this gives 402, so available
    // starts at 342 and stock at 138.
    int right = row.right() + 1 - lastWidth - spacing;
    for (int i = 4; i >= 1; --i) {
        cells[i] = QRect(right - numberWidth, row.top(), numberWidth, row.height());
        right -= numberWidth + spacing;
    }
    return cells;
}

} // namespace tivora

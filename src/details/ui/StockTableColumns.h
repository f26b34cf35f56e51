#pragma once

#include <QRect>
#include <array>

namespace tivora {

// The stock table's columns, shared by its header row and its rows: the warehouse 130 wide at the
// left, flexible space, stock, order, coming and available 60 wide each, and a clear column 40 wide at
// the right, 8 apart.
class StockTableColumns {
public:
    static constexpr int warehouseWidth = 130;
    static constexpr int numberWidth = 60;
    static constexpr int lastWidth = 40;
    static constexpr int spacing = 8;

    // The five columns' rectangles (warehouse, stock, order, coming, available) in a row `row`.
    static std::array<QRect, 5> cells(const QRect& row);
};

} // namespace tivora

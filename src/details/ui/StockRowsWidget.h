#pragma once

#include "models/StockAvailability.h"
#include "ui/HoverFade.h"

#include <QWidget>
#include <array>
#include <optional>
#include <vector>

namespace tivora {

// The stock table's rows, painted: warehouse name, stock in blue, order in orange, coming in purple and
// the available quantity (green from 1, plain at 0, red below, the row then tinted red). The row under
// the pointer is tinted grey, fading in and out, and shows the pointing hand; rows take no click in this
// version.
class StockRowsWidget : public QWidget {
    Q_OBJECT

public:
    explicit StockRowsWidget(QWidget* parent = nullptr);

    void setRows(std::vector<StockAvailability> rows);
    const std::vector<StockAvailability>& rows() const { return m_rows; }

    // The row under `pos` (the painter and the hover share it).
    std::optional<std::size_t> rowAt(const QPoint& pos) const;
    QRect rowRect(std::size_t row) const;
    std::optional<std::size_t> hoveredRow() const { return m_hovered; }
    const HoverFade& hoverFade() const { return *m_fade; }

    // The whole text of the cell at `pos` when the row shows it cut short (a long warehouse name, a
    // figure too wide for its column): what the cell's tool tip shows. None where nothing is cut.
    std::optional<QString> cutTextAt(const QPoint& pos) const;

    // The height `count` rows take, with the gaps between them.
    int heightOf(int count) const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int rowHeight() const;
    // The texts of a row's five cells: the name, stock, order, coming and the available quantity.
    static std::array<QString, 5> cellTexts(const StockAvailability& line);
    std::array<QRect, 5> cellsOf(std::size_t row) const;
    void setHovered(std::optional<std::size_t> row);

    std::vector<StockAvailability> m_rows;
    std::optional<std::size_t> m_hovered;
    HoverFade* m_fade = nullptr;
};

} // namespace tivora

#pragma once

#include "details/StockOverviewState.h"

#include <QWidget>

namespace tivora {

// The stock table's header: one sort button per column (symbol, the sort chevron on the current
// column, the caption), on a light grey rounded band. A click on a column asks to sort by it.
class StockHeaderRow : public QWidget {
    Q_OBJECT

public:
    explicit StockHeaderRow(QWidget* parent = nullptr);

    void setSort(StockOverviewState::SortField field, StockOverviewState::SortOrder order);
    // The column under `pos`, if any (the painter and the clicks share it).
    std::optional<StockOverviewState::SortField> fieldAt(const QPoint& pos) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void sortFieldClicked(StockOverviewState::SortField field);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    static QColor columnColor(StockOverviewState::SortField field, const QPalette& palette);

    StockOverviewState::SortField m_field = StockOverviewState::SortField::warehouse;
    StockOverviewState::SortOrder m_order = StockOverviewState::SortOrder::ascending;
};

} // namespace tivora

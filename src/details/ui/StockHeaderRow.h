#pragma once

#include "details/StockOverviewState.h"

#include <QWidget>

namespace tivora {

// The stock table's header: one sort button per column (symbol, the sort chevron on the current
// column, the caption), on a light grey rounded band. A click on a column asks to sort by it. Every
// title stays inside its own column: where a title is wider than its column (a long translation), the
// titles share a smaller caption font, and only a title too long even for that is shortened.
class StockHeaderRow : public QWidget {
    Q_OBJECT

public:
    explicit StockHeaderRow(QWidget* parent = nullptr);

    void setSort(StockOverviewState::SortField field, StockOverviewState::SortOrder order);
    // The column under `pos`, if any (the painter and the clicks share it).
    std::optional<StockOverviewState::SortField> fieldAt(const QPoint& pos) const;
    // The font the titles are drawn in, and a column's title as drawn (shortened when it is cut).
    QFont titleFont() const;
    QString shownTitle(StockOverviewState::SortField field) const;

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
    struct Title {
        QRect rect;
        QString text;
    };
    // Where the title of the column at `index` is drawn in `cell`, and its text as drawn.
    static Title title(std::size_t index, const QRect& cell, bool current, const QFont& font);
    static QColor columnColor(StockOverviewState::SortField field, const QPalette& palette);

    StockOverviewState::SortField m_field = StockOverviewState::SortField::warehouse;
    StockOverviewState::SortOrder m_order = StockOverviewState::SortOrder::ascending;
};

} // namespace tivora

/*
 * Paints stock lines as rows of five cells and tracks which row is under the pointer. Painting,
 * hit testing and tool tips all derive their geometry from rowRect and cellsOf, so what is drawn
 * and what reacts stay aligned. setRows replaces the data and clears the hover state; after that,
 * mouse moves go through rowAt to setHovered, which passes the row's warehouse name to the fade.
 * The fade's changed signal triggers repaints, and paintEvent reads the current tint strength back
 * from it.
 */
#include "details/ui/StockRowsWidget.h"

#include "details/StockOverviewState.h"
#include "details/ui/StockTableColumns.h"
#include "ui/Colors.h"
#include "ui/TextStyles.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>
#include <QToolTip>

namespace tivora {

namespace {
constexpr int inset = 4;
constexpr int rowSpacing = 4;
} // namespace

StockRowsWidget::StockRowsWidget(QWidget* parent)
    : QWidget(parent)
    , m_fade(new HoverFade(this)) {
    // Without tracking, Qt sends move events only while a button is held, and plain hovering would
    // go unnoticed.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(m_fade, &HoverFade::changed, this, qOverload<>(&QWidget::update));
}

// The hovered index refers to the old list, so it is dropped together with the fade before
// anything repaints. The height depends on the row count, hence the geometry update and the new
// minimum height.
void StockRowsWidget::setRows(std::vector<StockAvailability> rows) {
    m_rows = std::move(rows);
    m_hovered.reset();
    m_fade->reset();
    updateGeometry();
    setMinimumHeight(sizeHint().height());
    update();
}

int StockRowsWidget::rowHeight() const {
    return fontMetrics().height() + 2 * inset;
}

QRect StockRowsWidget::rowRect(std::size_t row) const {
    return QRect(0, int(row) * (rowHeight() + rowSpacing), width(), rowHeight());
}

std::optional<std::size_t> StockRowsWidget::rowAt(const QPoint& pos) const {
    if (pos.y() < 0 || pos.x() < 0 || pos.x() >= width()) {
        return std::nullopt;
    }
    // The division also assigns the gap below a row to that row, so rowRect has the last word.
    // With rows 24 high and gaps of 4, y = 25 gives row 0, whose rectangle ends at 23, and the
    // result is none.
    const std::size_t row = std::size_t(pos.y() / (rowHeight() + rowSpacing));
    if (row < m_rows.size() && rowRect(row).contains(pos)) {
        return row;
    }
    return std::nullopt;
}

std::array<QString, 5> StockRowsWidget::cellTexts(const StockAvailability& line) {
    return {line.warehouse, StockOverviewState::integerText(line.stock),
            StockOverviewState::integerText(line.order), StockOverviewState::integerText(line.coming),
            StockOverviewState::integerText(StockOverviewState::available(line))};
}

std::array<QRect, 5> StockRowsWidget::cellsOf(std::size_t row) const {
    return StockTableColumns::cells(rowRect(row).adjusted(0, inset, 0, -inset));
}

std::optional<QString> StockRowsWidget::cutTextAt(const QPoint& pos) const {
    const auto row = rowAt(pos);
    if (!row) {
        return std::nullopt;
    }
    const auto cells = cellsOf(*row);
    const auto texts = cellTexts(m_rows[*row]);
    // The same font metrics and cell widths as in paintEvent decide here whether a text is cut, so
    // the two must change together.
    const QFontMetrics metrics = fontMetrics();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Across the row's whole height: the inset above and below belongs to the cell too.
        if (pos.x() >= cells[i].left() && pos.x() <= cells[i].right() &&
            metrics.horizontalAdvance(texts[i]) > cells[i].width()) {
            return texts[i];
        }
    }
    return std::nullopt;
}

bool StockRowsWidget::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // cutTextAt gives a text only over a row, so the second rowAt below has a value. Passing
        // the row's rectangle makes Qt hide the tip once the pointer leaves that row.
        if (const auto text = cutTextAt(help->pos())) {
            // Data text: shown as it stands, never read as markup.
            QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(*text), this,
                               rowRect(*rowAt(help->pos())));
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        // Handled in both cases, so QWidget's own tool tip handling does not run.
        return true;
    }
    return QWidget::event(event);
}

// There is one gap fewer than rows: three rows of 24 take 3 * 24 + 2 * 4 = 80. No rows take 0, not
// a negative gap.
int StockRowsWidget::heightOf(int count) const {
    return count <= 0 ? 0 : count * rowHeight() + (count - 1) * rowSpacing;
}

QSize StockRowsWidget::sizeHint() const {
    const int height = heightOf(int(m_rows.size()));
    // 130 + 4 * (60 + 8) + 40 + 8 = 450, the width at which the gap between the warehouse and
    // stock columns is exactly 8.
    return {StockTableColumns::warehouseWidth +
                4 * (StockTableColumns::numberWidth + StockTableColumns::spacing) +
                StockTableColumns::lastWidth + StockTableColumns::spacing,
            height};
}

// Each row is painted from back to front: the grey hover tint, the red tint for a negative
// available quantity, then the texts. Rows outside the exposed area are skipped.
void StockRowsWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    const QFontMetrics metrics = fontMetrics();
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const QRect row = rowRect(i);
        if (!row.intersects(event->rect())) {
            continue;
        }
        const StockAvailability& line = m_rows[i];
        const std::int64_t available = StockOverviewState::available(line);
        // The fade is keyed by warehouse name, not by index, so lines with equal names get the
        // same tint.
        if (const double hover = m_fade->amount(line.warehouse); hover > 0) {
            painter.fillRect(row, Colors::withOpacity(Colors::color(Colors::Name::gray, pal), 0.15 * hover));
        }
        if (available < 0) {
            QPainterPath tint;
            tint.addRoundedRect(QRectF(row), 4, 4);
            painter.fillPath(tint, Colors::withOpacity(Colors::color(Colors::Name::red, pal), 0.1));
        }
        const auto cells = cellsOf(i);
        const auto texts = cellTexts(line);
        painter.setPen(Colors::color(Colors::Name::primary, pal));
        painter.drawText(cells[0], Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(texts[0], Qt::ElideRight, cells[0].width()));
        // Entry f colours cell f + 1, because cell 0 holds the name and is drawn above in the
        // primary colour.
        const QColor colours[] = {
            Colors::color(Colors::Name::blue, pal),
            Colors::color(Colors::Name::orange, pal),
            Colors::color(Colors::Name::purple, pal),
            [&] {
                switch (StockOverviewState::tone(available)) {
                case StockOverviewState::Tone::positive:
                    return Colors::color(Colors::Name::green, pal);
                case StockOverviewState::Tone::negative:
                    return Colors::color(Colors::Name::red, pal);
                case StockOverviewState::Tone::neutral:
                    break;
                }
                return Colors::color(Colors::Name::primary, pal);
            }(),
        };
        for (int f = 0; f < 4; ++f) {
            painter.setPen(colours[f]);
            // Figures are cut at the left, which keeps their last digits in line with the column's
            // right edge.
            painter.drawText(cells[f + 1], Qt::AlignRight | Qt::AlignVCenter,
                             metrics.elidedText(texts[f + 1], Qt::ElideLeft, cells[f + 1].width()));
        }
    }
}

// `row` must be a current index, as rowAt returns, since it is used to read m_rows. The early
// return keeps moves within one row from restarting the fade or repainting.
void StockRowsWidget::setHovered(std::optional<std::size_t> row) {
    if (row == m_hovered) {
        return;
    }
    m_hovered = row;
    m_fade->setHovered(row ? std::optional<QString>(m_rows[*row].warehouse) : std::nullopt);
    if (row) {
        setCursor(Qt::PointingHandCursor);
    } else {
        unsetCursor();
    }
    update();
}

void StockRowsWidget::mouseMoveEvent(QMouseEvent* event) {
    setHovered(rowAt(event->position().toPoint()));
}

void StockRowsWidget::leaveEvent(QEvent*) {
    setHovered(std::nullopt);
}

} // namespace tivora

#include "details/ui/StockHeaderRow.h"

#include "details/ui/StockTableColumns.h"
#include "ui/Colors.h"
#include "ui/Icons.h"
#include "ui/TextStyles.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace tivora {

namespace {

constexpr int inset = 4;
constexpr int symbolSize = 16;
constexpr int chevronSize = 10;
constexpr int lineGap = 2;

QFont titleFont() {
    return TextStyles::font(TextStyles::Style::caption, 1.0, QFont::DemiBold);
}

} // namespace

StockHeaderRow::StockHeaderRow(QWidget* parent)
    : QWidget(parent) {
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void StockHeaderRow::setSort(StockOverviewState::SortField field, StockOverviewState::SortOrder order) {
    m_field = field;
    m_order = order;
    update();
}

std::optional<StockOverviewState::SortField> StockHeaderRow::fieldAt(const QPoint& pos) const {
    const auto cells = StockTableColumns::cells(rect());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].contains(pos)) {
            return StockOverviewState::sortFields()[i];
        }
    }
    return std::nullopt;
}

QSize StockHeaderRow::sizeHint() const {
    const QFontMetrics metrics(titleFont());
    return {StockTableColumns::warehouseWidth +
                4 * (StockTableColumns::numberWidth + StockTableColumns::spacing) +
                StockTableColumns::lastWidth + StockTableColumns::spacing,
            inset + symbolSize + lineGap + metrics.height() + inset};
}

QSize StockHeaderRow::minimumSizeHint() const {
    return sizeHint();
}

QColor StockHeaderRow::columnColor(StockOverviewState::SortField field, const QPalette& palette) {
    using F = StockOverviewState::SortField;
    switch (field) {
    case F::warehouse:
        return Colors::color(Colors::Name::primary, palette);
    case F::stock:
        return Colors::color(Colors::Name::blue, palette);
    case F::order:
        return Colors::color(Colors::Name::orange, palette);
    case F::coming:
        return Colors::color(Colors::Name::purple, palette);
    case F::available:
        return Colors::color(Colors::Name::green, palette);
    }
    return {};
}

void StockHeaderRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath band;
    band.addRoundedRect(QRectF(rect()), 4, 4);
    painter.fillPath(band, Colors::withOpacity(Colors::color(Colors::Name::gray, palette()), 0.1));

    const QFont font = titleFont();
    const QFontMetrics metrics(font);
    painter.setFont(font);
    const auto cells = StockTableColumns::cells(rect().adjusted(0, inset, 0, -inset));
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const auto field = StockOverviewState::sortFields()[i];
        const QColor color = columnColor(field, palette());
        const QRect cell = cells[i];
        const bool current = field == m_field;
        const QString title = StockOverviewState::title(field);
        // Each label is a small centred column; the warehouse's sits at the leading edge of its
        // column, the figures' at the trailing edge, as their rows' values do.
        const int iconsWidth = symbolSize + (current ? 2 + chevronSize : 0);
        const int labelWidth = std::min(cell.width() + StockTableColumns::spacing,
                                        std::max(iconsWidth, metrics.horizontalAdvance(title) + 2));
        const int labelLeft =
            field == StockOverviewState::SortField::warehouse ? cell.left() : cell.right() + 1 - labelWidth;
        const int iconsLeft = labelLeft + (labelWidth - iconsWidth) / 2;
        Icons::paint(&painter, QRectF(iconsLeft, cell.top(), symbolSize, symbolSize),
                     StockOverviewState::iconName(field), color);
        if (current) {
            const QString chevron = m_order == StockOverviewState::SortOrder::ascending
                                        ? QStringLiteral("chevron.up")
                                        : QStringLiteral("chevron.down");
            Icons::paint(&painter,
                         QRectF(iconsLeft + symbolSize + 2, cell.top() + (symbolSize - chevronSize) / 2.0,
                                chevronSize, chevronSize),
                         chevron, color);
        }
        // Only the symbols take the column's colour; the titles read as text.
        painter.setPen(Colors::color(Colors::Name::primary, palette()));
        const QRect titleRect(labelLeft, cell.top() + symbolSize + lineGap, labelWidth, metrics.height());
        painter.drawText(titleRect, Qt::AlignHCenter | Qt::AlignVCenter,
                         metrics.elidedText(title, Qt::ElideRight, titleRect.width()));
    }
}

void StockHeaderRow::mouseMoveEvent(QMouseEvent* event) {
    setCursor(fieldAt(event->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void StockHeaderRow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    if (const auto field = fieldAt(event->position().toPoint())) {
        Q_EMIT sortFieldClicked(*field);
    }
}

void StockHeaderRow::leaveEvent(QEvent*) {
    unsetCursor();
}

} // namespace tivora

#include "details/ui/StockHeaderRow.h"

#include "details/ui/StockTableColumns.h"
#include "ui/Colors.h"
#include "ui/Icons.h"
#include "ui/TextStyles.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <algorithm>

namespace tivora {

namespace {

constexpr int inset = 4;
constexpr int symbolSize = 16;
constexpr int chevronSize = 10;
constexpr int lineGap = 2;

// A title may take a smaller font than the caption's, down to this part of it, to fit its column.
constexpr qreal smallestTitleScale = 0.8;

QFont captionFont() {
    return TextStyles::font(TextStyles::Style::caption, 1.0, QFont::DemiBold);
}

int columnWidth(std::size_t index) {
    return index == 0 ? StockTableColumns::warehouseWidth : StockTableColumns::numberWidth;
}

// The width of a title's symbols: the column's symbol, and the sort chevron beside it in the current one.
int iconsWidthOf(bool current) {
    return symbolSize + (current ? 2 + chevronSize : 0);
}

// A text's width rounded up, so that a text given that width is never cut by a fraction of a pixel.
int textWidth(const QFont& font, const QString& text) {
    return qCeil(QFontMetricsF(font).horizontalAdvance(text));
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

QFont StockHeaderRow::titleFont() const {
    QFont font = captionFont();
    const auto& fields = StockOverviewState::sortFields();
    const auto fits = [&fields](const QFont& candidate) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (textWidth(candidate, StockOverviewState::title(fields[i])) > columnWidth(i)) {
                return false;
            }
        }
        return true;
    };
    // One size for all titles, so that the header reads as one line of captions.
    const qreal full = font.pointSizeF();
    for (qreal size = full; !fits(font) && size - 0.25 >= full * smallestTitleScale;) {
        size -= 0.25;
        font.setPointSizeF(size);
    }
    return font;
}

StockHeaderRow::Title StockHeaderRow::title(std::size_t index, const QRect& cell, bool current,
                                            const QFont& font) {
    const auto field = StockOverviewState::sortFields()[index];
    const QString text = StockOverviewState::title(field);
    // Each label is a small centred column; the warehouse's sits at the leading edge of its column,
    // the figures' at the trailing edge, as their rows' values do. It never reaches past its column.
    const int iconsWidth = iconsWidthOf(current);
    const int labelWidth = std::min(cell.width(), std::max(iconsWidth, textWidth(font, text)));
    const int labelLeft = index == 0 ? cell.left() : cell.right() + 1 - labelWidth;
    // The caption's line, whatever size the title takes in it.
    const int lineHeight = QFontMetrics(captionFont()).height();
    const QRect rect(labelLeft, cell.top() + symbolSize + lineGap, labelWidth, lineHeight);
    return {rect, QFontMetrics(font).elidedText(text, Qt::ElideRight, rect.width())};
}

QString StockHeaderRow::shownTitle(StockOverviewState::SortField field) const {
    const auto& fields = StockOverviewState::sortFields();
    const auto found = std::find(fields.begin(), fields.end(), field);
    const auto index = static_cast<std::size_t>(found - fields.begin());
    const auto cells = StockTableColumns::cells(rect().adjusted(0, inset, 0, -inset));
    return title(index, cells[index], field == m_field, titleFont()).text;
}

QSize StockHeaderRow::sizeHint() const {
    // As high as the caption's line, whatever size the titles take.
    const QFontMetrics metrics(captionFont());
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
    painter.setFont(font);
    const auto cells = StockTableColumns::cells(rect().adjusted(0, inset, 0, -inset));
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const auto field = StockOverviewState::sortFields()[i];
        const QColor color = columnColor(field, palette());
        const QRect cell = cells[i];
        const bool current = field == m_field;
        const Title label = title(i, cell, current, font);
        const int iconsWidth = iconsWidthOf(current);
        const int iconsLeft = label.rect.left() + (label.rect.width() - iconsWidth) / 2;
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
        painter.drawText(label.rect, Qt::AlignHCenter | Qt::AlignVCenter, label.text);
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

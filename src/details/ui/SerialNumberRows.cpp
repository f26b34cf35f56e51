/*
 * Paints the serial-number rows by hand in one widget and turns pointer positions back into rows.
 * refresh() copies the sorted list from the state; painting, sizing and hit tests then work from
 * that copy and share the same row geometry. Pointer moves, clicks and leaving the widget are
 * passed to the state, and what they change is picked up by the next refresh().
 */
#include "details/ui/SerialNumberRows.h"

#include "ui/Colors.h"
#include "ui/TextStyles.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tivora {

namespace {
constexpr int inset = 4;
constexpr int rowSpacing = 4;

QFont monospacedBody() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(TextStyles::font(TextStyles::Style::body).pointSizeF());
    return font;
}
} // namespace

SerialNumberRows::SerialNumberRows(SerialNumbersState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_fade(new HoverFade(this)) {
    // Without tracking, Qt sends move events just while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    setFont(monospacedBody());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(m_fade, &HoverFade::changed, this, qOverload<>(&QWidget::update));
}

// Has to run after a state change for the rows to follow it. The copy comes first because
// sizeHint() counts its entries; the minimum height then makes a surrounding scroll area scroll
// instead of squeezing the rows.
void SerialNumberRows::refresh() {
    m_sorted = m_state.sortedSerialNumbers();
    m_fade->setHovered(m_state.hoveredSerialNumber());
    setMinimumHeight(sizeHint().height());
    updateGeometry();
    update();
}

int SerialNumberRows::rowHeight() const {
    return fontMetrics().height() + 2 * inset;
}

// Rows lie one height plus the gap apart. With a font height of 17 a row is 25 high, and row 2
// starts at 2 * 29 = 58. The index isn't checked against the list.
QRect SerialNumberRows::rowRect(std::size_t row) const {
    return QRect(0, int(row) * (rowHeight() + rowSpacing), width(), rowHeight());
}

QRect SerialNumberRows::serialCell(std::size_t row) const {
    const QRect r = rowRect(row);
    return QRect(r.left(), r.top(), std::max(0, r.width() - dateWidth - 8), r.height());
}

// Division finds the candidate row and contains() rejects the gap below it. At 29 per row, y = 40
// gives row 1, which covers 29 to 53, while y = 27 gives row 0, which ends at 24, so nothing is
// hit.
std::optional<std::size_t> SerialNumberRows::rowAt(const QPoint& pos) const {
    if (pos.y() < 0 || pos.x() < 0 || pos.x() >= width()) {
        return std::nullopt;
    }
    const std::size_t row = std::size_t(pos.y() / (rowHeight() + rowSpacing));
    if (row < m_sorted.size() && rowRect(row).contains(pos)) {
        return row;
    }
    return std::nullopt;
}

QSize SerialNumberRows::sizeHint() const {
    const int count = int(m_sorted.size());
    // Gaps lie between rows, so three rows of 25 need 75 + 8 = 83. An empty list is handled apart
    // because the formula would give -4.
    return {300, count == 0 ? 0 : count * rowHeight() + (count - 1) * rowSpacing};
}

void SerialNumberRows::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    const QFontMetrics metrics = fontMetrics();
    const QLocale locale;
    for (std::size_t i = 0; i < m_sorted.size(); ++i) {
        const SerialNumber& unit = m_sorted[i];
        const QRect row = rowRect(i);
        // The fade is looked up by serial number and not by index, so the tint stays with its unit
        // when sorting moves it.
        if (const double hover = m_fade->amount(unit.serialNumber); hover > 0) {
            QPainterPath tint;
            tint.addRoundedRect(QRectF(row), 4, 4);
            painter.fillPath(tint, Colors::withOpacity(Colors::color(Colors::Name::gray, pal), 0.1 * hover));
        }
        const QRect serial = serialCell(i);
        if (m_state.copiedSerialNumber() == unit.serialNumber) {
            painter.setPen(Colors::color(Colors::Name::green, pal));
            painter.drawText(
                serial, Qt::AlignLeft | Qt::AlignVCenter,
                QCoreApplication::translate("SerialNumbersView", "Copied", "Clipboard copy confirmation"));
        } else {
            painter.setPen(Colors::color(Colors::Name::primary, pal));
            painter.drawText(serial, Qt::AlignLeft | Qt::AlignVCenter,
                             metrics.elidedText(unit.serialNumber, Qt::ElideRight, serial.width()));
        }
        painter.setPen(Colors::color(Colors::Name::primary, pal));
        // QRect::right() is left + width - 1, hence the + 1. At a width of 300 the date starts at
        // 180 and the serial cell is 172 wide, which leaves the gap of 8.
        const QRect date(row.right() + 1 - dateWidth, row.top(), dateWidth, row.height());
        painter.drawText(date, Qt::AlignRight | Qt::AlignVCenter,
                         SerialNumbersState::inDateText(unit.inDate, locale));
    }
}

void SerialNumberRows::mouseMoveEvent(QMouseEvent* event) {
    const auto row = rowAt(event->position().toPoint());
    m_state.setHoveredSerialNumber(row ? std::optional<QString>(m_sorted[*row].serialNumber) : std::nullopt);
    const bool overSerial = row && serialCell(*row).contains(event->position().toPoint());
    setCursor(overSerial ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void SerialNumberRows::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const auto row = rowAt(event->position().toPoint());
    if (!row || !serialCell(*row).contains(event->position().toPoint())) {
        return;
    }
    // Held as a copy because the state call below may lead to refresh(), which replaces m_sorted.
    const QString serial = m_sorted[*row].serialNumber;
    // Asked before the clipboard is touched, so a refused copy leaves its contents alone.
    if (!m_state.acceptsCopy(serial)) {
        return;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(serial);
    m_state.copySerialNumber(serial);
}

void SerialNumberRows::leaveEvent(QEvent*) {
    // No move event arrives once the pointer is outside, so the hover has to be cleared here.
    m_state.setHoveredSerialNumber(std::nullopt);
    unsetCursor();
}

} // namespace tivora

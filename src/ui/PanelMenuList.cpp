/*
 * Lays out, paints and hit-tests the rows of a menu inside one widget. Sizes, painted rows and
 * clickable areas agree because they all come from entryHeight and px. Mouse moves set m_hovered,
 * which paintEvent reads. A press stores its row in m_pressed, and a release on the same row goes
 * through chooseEntry and actionAt to the m_choose callback. The entries are set in the
 * constructor and do not change after it.
 */
#include "ui/PanelMenuList.h"

#include "ui/Colors.h"
#include "ui/Icons.h"
#include "ui/PanelMenuListAccessible.h"
#include "ui/TextStyles.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <algorithm>

namespace tivora {

namespace {

// Sizes in points, times the content scale.
constexpr qreal listPadding = 5;
constexpr qreal rowHeight = 22;
constexpr qreal rowPadding = 6;
constexpr qreal rowSpacing = 6;
constexpr qreal trailingSpace = 12;
constexpr qreal dividerPadding = 4;
constexpr qreal dividerInset = 8;
constexpr qreal hoverRadius = 4;

} // namespace

PanelMenuList::PanelMenuList(PanelMenuEntries entries, qreal scale, Choose choose, QWidget* parent)
    : QWidget(parent)
    , m_entries(std::move(entries))
    , m_scale(scale)
    , m_choose(std::move(choose)) {
    // Without tracking, move events arrive only while a button is held, and a plain hover would
    // light up no row.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    updateFonts();
    // A static initialiser runs once per process, so the factory is installed with the first list
    // and not again for each later one.
    static const bool accessibleRows = [] {
        QAccessible::installFactory(&PanelMenuListAccessible::create);
        return true;
    }();
    Q_UNUSED(accessibleRows);
}

void PanelMenuList::updateFonts() {
    m_titleFont = TextStyles::font(TextStyles::Style::body, m_scale);
    m_checkFont = TextStyles::font(TextStyles::Style::caption, m_scale, QFont::DemiBold);
}

void PanelMenuList::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange) {
        updateFonts();
        // The row width follows the title font, so the parent layout has to ask for sizeHint
        // again.
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

int PanelMenuList::entryHeight(const PanelMenuEntry& entry) const {
    // The line stays one pixel thick at any scale; only the padding grows: 2 * 4 + 1 = 9 at scale
    // 1, 2 * 6 + 1 = 13 at scale 1.5.
    return entry.isDivider() ? 2 * px(dividerPadding) + 1 : px(rowHeight);
}

QSize PanelMenuList::sizeHint() const {
    const QFontMetricsF metrics(m_titleFont);
    const int check = Icons::sizeFor(m_checkFont, Icons::ImageScale::small);
    int widest = 0;
    int height = 0;
    for (const PanelMenuEntry& entry : m_entries) {
        height += entryHeight(entry);
        if (!entry.isDivider()) {
            widest = std::max(widest, qCeil(metrics.horizontalAdvance(entry.title)));
        }
    }
    // paintEvent takes the same parts off a row, so at this width the widest title just fits. At
    // scale 1 this is check + widest + 36; the list padding then adds 10.
    const int rowWidth =
        2 * px(rowPadding) + check + px(rowSpacing) + widest + px(rowSpacing) + px(trailingSpace);
    return {rowWidth + 2 * px(listPadding), height + 2 * px(listPadding)};
}

// Adds up the heights of the entries above; an index outside the list ends in a null rectangle.
QRect PanelMenuList::entryRect(int index) const {
    int y = px(listPadding);
    for (int i = 0; i < m_entries.size(); ++i) {
        const int height = entryHeight(m_entries[i]);
        if (i == index) {
            return {px(listPadding), y, width() - 2 * px(listPadding), height};
        }
        y += height;
    }
    return {};
}

int PanelMenuList::indexAt(const QPoint& position) const {
    for (int i = 0; i < m_entries.size(); ++i) {
        if (!m_entries[i].isDivider() && entryRect(i).contains(position)) {
            return i;
        }
    }
    return -1;
}

void PanelMenuList::setHovered(int index) {
    // An inert row counts as no row, so it gets no highlight. The index is tested first because
    // indexAt gives -1 for dividers and padding.
    if (index >= 0 && !m_entries[index].isEnabled()) {
        index = -1;
    }
    if (index != m_hovered) {
        m_hovered = index;
        update();
    }
}

void PanelMenuList::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    const int check = Icons::sizeFor(m_checkFont, Icons::ImageScale::small);
    for (int i = 0; i < m_entries.size(); ++i) {
        const PanelMenuEntry& entry = m_entries[i];
        const QRect rect = entryRect(i);
        if (entry.isDivider()) {
            painter.setPen(QPen(Colors::color(Colors::Name::separator, pal), 1));
            const int y = rect.top() + px(dividerPadding);
            // The half pixel centres the pen on one pixel row, which keeps the line sharp under
            // antialiasing. right() is the last pixel inside the rectangle, hence the + 1.
            painter.drawLine(QPointF(rect.left() + px(dividerInset), y + 0.5),
                             QPointF(rect.right() + 1 - px(dividerInset), y + 0.5));
            continue;
        }
        const bool hovered = i == m_hovered;
        if (hovered) {
            QPainterPath path;
            path.addRoundedRect(rect, px(hoverRadius), px(hoverRadius));
            painter.fillPath(path, Colors::color(Colors::Name::accent, pal));
        }
        QColor text =
            hovered ? Colors::color(Colors::Name::white, pal) : Colors::color(Colors::Name::primary, pal);
        if (!entry.isEnabled()) {
            text = Colors::color(Colors::Name::secondary, pal);
        }
        QRect content = rect.adjusted(px(rowPadding), 0, -px(rowPadding), 0);
        if (entry.selected) {
            const QRect checkRect(content.left(), content.center().y() - check / 2, check, check);
            Icons::paint(&painter, checkRect, QStringLiteral("checkmark"), text);
        }
        content.setLeft(content.left() + check + px(rowSpacing));
        content.setRight(content.right() - px(rowSpacing) - px(trailingSpace));
        painter.setFont(m_titleFont);
        painter.setPen(text);
        // Data text: drawn as it stands, never as markup.
        painter.drawText(content, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         painter.fontMetrics().elidedText(entry.title, Qt::ElideRight, content.width()));
    }
}

void PanelMenuList::mouseMoveEvent(QMouseEvent* event) {
    setHovered(indexAt(event->position().toPoint()));
}

void PanelMenuList::leaveEvent(QEvent*) {
    setHovered(-1);
}

void PanelMenuList::mousePressEvent(QMouseEvent* event) {
    m_pressed = event->button() == Qt::LeftButton ? indexAt(event->position().toPoint()) : -1;
}

void PanelMenuList::mouseReleaseEvent(QMouseEvent* event) {
    const int index = indexAt(event->position().toPoint());
    // Cleared on every release, whichever the button. A press on row 2 released on row 3 picks
    // nothing; two misses are equal at -1, for which actionAt returns an empty action.
    const int pressed = std::exchange(m_pressed, -1);
    if (event->button() == Qt::LeftButton && index == pressed) {
        chooseEntry(index);
    }
}

void PanelMenuList::chooseEntry(int index) {
    // This is a copy of the action, so the callback does not depend on the list's entries while it
    // runs.
    if (const std::function<void()> action = actionAt(index)) {
        // The choice closes the menu, which deletes this list later.
        m_choose(action);
    }
}

std::function<void()> PanelMenuList::actionAt(int index) const {
    if (index < 0 || index >= m_entries.size() || !m_entries[index].isEnabled()) {
        return {};
    }
    return m_entries[index].action;
}

} // namespace tivora

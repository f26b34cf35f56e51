/*
 * Places items in wrapping lines. The work is done by arrange, a static function that knows only
 * sizes, spacings and an optional width; visibleItems feeds it the size hints, and the callers add
 * the margins around its result. The layout owns the items it is given until takeAt hands them
 * back. Each change to the items or spacings calls invalidate, so that sizes are worked out anew.
 */
#include "ui/FlowLayout.h"

#include <QWidget>
#include <algorithm>

namespace tivora {

FlowLayout::FlowLayout(int horizontalSpacing, int verticalSpacing, QWidget* parent)
    : QLayout(parent)
    , m_horizontalSpacing(horizontalSpacing)
    , m_verticalSpacing(verticalSpacing) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    // QLayout leaves the items of a subclass to that subclass, so they are deleted here while
    // m_items still exists.
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

// Example with sizes 40x20, 50x30 and 30x10, width 100 and spacings 10 and 5: the second item
// fits, as 40 + 10 + 50 is exactly 100. The third would need 140, so it starts a line at y = 30 +
// 5 = 35, and the height is 35 + 10 = 45.
FlowLayout::Arrangement FlowLayout::arrange(const std::vector<QSize>& sizes,
                                            std::optional<int> availableWidth, int horizontalSpacing,
                                            int verticalSpacing) {
    Arrangement result;
    result.frames.reserve(sizes.size());
    int x = 0;
    int y = 0;
    int lineHeight = 0;
    int lineWidth = 0;
    bool lineHasItem = false;
    for (const QSize& size : sizes) {
        // A negative size counts as zero, so it cannot pull later items back over earlier ones.
        const int width = std::max(size.width(), 0);
        const int height = std::max(size.height(), 0);
        // Compared in 64 bits: a huge item next to a huge spacing must not wrap around.
        if (lineHasItem && availableWidth &&
            qint64(lineWidth) + horizontalSpacing + width > qint64(*availableWidth)) {
            y += lineHeight + verticalSpacing;
            x = 0;
            lineHeight = 0;
            lineWidth = 0;
            lineHasItem = false;
        }
        result.frames.emplace_back(x, y, width, height);
        // lineWidth ends at the last item's edge, while x already includes the spacing after it;
        // testing x for the wrap would break lines too early.
        lineWidth = lineHasItem ? lineWidth + horizontalSpacing + width : width;
        lineHasItem = true;
        lineHeight = std::max(lineHeight, height);
        x += width + horizontalSpacing;
    }
    result.height = sizes.empty() ? 0 : y + lineHeight;
    return result;
}

void FlowLayout::setSpacings(int horizontalSpacing, int verticalSpacing) {
    if (horizontalSpacing == m_horizontalSpacing && verticalSpacing == m_verticalSpacing) {
        return;
    }
    m_horizontalSpacing = horizontalSpacing;
    m_verticalSpacing = verticalSpacing;
    invalidate();
}

void FlowLayout::addItem(QLayoutItem* item) {
    m_items.append(item);
    invalidate();
}

int FlowLayout::count() const {
    return int(m_items.size());
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    // Returns null for an index out of range, which is how Qt's loops over a layout's items find
    // the end.
    return m_items.value(index);
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= m_items.size()) {
        return nullptr;
    }
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

Qt::Orientations FlowLayout::expandingDirections() const {
    return {};
}

std::vector<QLayoutItem*> FlowLayout::visibleItems(std::vector<QSize>* sizes) const {
    std::vector<QLayoutItem*> items;
    for (QLayoutItem* item : m_items) {
        // A widget item is empty when its widget is hidden; skipping it here also saves the
        // spacing it would have added.
        if (item->isEmpty()) {
            continue;
        }
        items.push_back(item);
        if (sizes) {
            sizes->push_back(item->sizeHint());
        }
    }
    return items;
}

int FlowLayout::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    std::vector<QSize> sizes;
    visibleItems(&sizes);
    // `width` includes the margins. A width smaller than them is taken as 0, which wraps items one
    // below the other.
    const int available = std::max(width - margins.left() - margins.right(), 0);
    return arrange(sizes, available, m_horizontalSpacing, m_verticalSpacing).height + margins.top() +
           margins.bottom();
}

QSize FlowLayout::sizeHint() const {
    // Everything on one line.
    const QMargins margins = contentsMargins();
    std::vector<QSize> sizes;
    visibleItems(&sizes);
    const Arrangement line = arrange(sizes, std::nullopt, m_horizontalSpacing, m_verticalSpacing);
    // On a single line the last frame reaches furthest right. Widths 40, 50 and 30 with spacing 10
    // put it at x = 110, so right() is 139 and the width 140.
    const int width = line.frames.empty() ? 0 : line.frames.back().right() + 1;
    return {width + margins.left() + margins.right(), line.height + margins.top() + margins.bottom()};
}

QSize FlowLayout::minimumSize() const {
    // The widest item alone on its line; the height follows from heightForWidth.
    const QMargins margins = contentsMargins();
    std::vector<QSize> sizes;
    visibleItems(&sizes);
    int width = 0;
    for (const QSize& size : sizes) {
        width = std::max(width, size.width());
    }
    width += margins.left() + margins.right();
    // The margins must be in `width` by now, because heightForWidth takes them off again.
    return {width, heightForWidth(width)};
}

void FlowLayout::setGeometry(const QRect& rect) {
    // The base class records the rectangle, which geometry() then returns.
    QLayout::setGeometry(rect);
    const QRect content = rect.marginsRemoved(contentsMargins());
    std::vector<QSize> sizes;
    const std::vector<QLayoutItem*> items = visibleItems(&sizes);
    const Arrangement placed = arrange(sizes, content.width(), m_horizontalSpacing, m_verticalSpacing);
    for (size_t i = 0; i < items.size(); ++i) {
        // The same index fits both lists: visibleItems adds one size per item and arrange one
        // frame per size, in order. The frames start at (0, 0), so they are moved to the content's
        // corner.
        items[i]->setGeometry(placed.frames[i].translated(content.topLeft()));
    }
}

} // namespace tivora

/*
 * Sizes and draws the lines of the result list, choosing by the kind the model holds under
 * kindRole. Headers and dividers are drawn here, while a product line is resolved by the view and
 * passed on to ProductRowView. Heights are worked out on first use and kept until
 * invalidateHeights, so the view has to call that before it lays the lines out again. The offsets
 * in paint repeat the sums in heights(), so a change to one needs the same change to the other.
 */
#include "search/ui/ProductListDelegate.h"

#include "search/ListItem.h"
#include "search/SearchResultModel.h"
#include "search/ui/ProductListView.h"
#include "ui/Colors.h"
#include "ui/TextStyles.h"

#include <QFontMetricsF>
#include <QPainter>

namespace tivora {

namespace {

using ItemType = ListItem::ItemType;

// The header fonts serve both the measuring in heights() and the drawing in paint(), which keeps a
// title inside the height reserved for it.
QFont subcategoryFont(qreal scale) {
    return TextStyles::system(1.2, scale, QFont::Bold);
}

QFont specificationFont(qreal scale) {
    return TextStyles::system(0.95, scale, QFont::Bold);
}

ItemType kindOf(const QModelIndex& index) {
    return static_cast<ItemType>(index.data(SearchResultModel::kindRole).toInt());
}

} // namespace

ProductListDelegate::ProductListDelegate(ProductListView* list)
    : QAbstractItemDelegate(list)
    , m_list(list) {}

void ProductListDelegate::invalidateHeights() {
    m_heights.reset();
}

const ProductListDelegate::Heights& ProductListDelegate::heights() const {
    // At scale 1 with a 20 high font, a subcategory header takes 12 + 20 + 8 + 1 + 2 = 43 and a
    // specification header 6 + 20 + 6 + 1 + 2 = 35.
    if (!m_heights) {
        const qreal s = m_list->m_inputs.contentScale;
        Heights heights;
        // Title padded (8 x s + 4) above, 4 x s to the divider, which is padded 4 x s above, 2 x s below.
        heights.subcategoryHeader = static_cast<int>(
            std::ceil(8 * s + 4 + QFontMetricsF(subcategoryFont(s)).height() + 4 * s + 4 * s + 1 + 2 * s));
        // Title padded 6 x s above and below, the divider, and 2 x s below the whole.
        heights.specificationHeader = static_cast<int>(
            std::ceil(6 * s + QFontMetricsF(specificationFont(s)).height() + 6 * s + 1 + 2 * s));
        heights.product = static_cast<int>(std::ceil(m_list->rowStyle().rowHeight));
        heights.divider = 8 + 1 + 8;
        m_heights = heights;
    }
    return *m_heights;
}

QSize ProductListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const Heights& h = heights();
    int height = 0;
    switch (kindOf(index)) {
    case ItemType::subcategoryHeader:
        height = h.subcategoryHeader;
        break;
    case ItemType::specificationHeader:
        height = h.specificationHeader;
        break;
    case ItemType::product:
        height = h.product;
        break;
    case ItemType::divider:
        height = h.divider;
        break;
    }
    // An option without a width gets 100 in its place, so the size stays valid.
    return {option.rect.width() > 0 ? option.rect.width() : 100, height};
}

void ProductListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const qreal s = m_list->m_inputs.contentScale;
    const QRectF rect = option.rect;
    const ProductRowView::Style& style = m_list->rowStyle();
    switch (kindOf(index)) {
    case ItemType::subcategoryHeader:
    case ItemType::specificationHeader: {
        const bool subcategory = kindOf(index) == ItemType::subcategoryHeader;
        const QFont font = subcategory ? subcategoryFont(s) : specificationFont(s);
        const QFontMetricsF metrics(font);
        const qreal top = subcategory ? 8 * s + 4 : 6 * s;
        const QRectF titleRect(rect.left() + s, rect.top() + top, std::max<qreal>(0, rect.width() - 2 * s),
                               metrics.height());
        painter->setFont(font);
        painter->setPen(Colors::color(Colors::Name::accent, style.palette));
        const QString title = index.data(SearchResultModel::titleRole).toString();
        painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          metrics.elidedText(title, Qt::ElideRight, titleRect.width()));
        // The added half centres the line in the one unit kept for it: at scale 1 with a 20 high
        // font, a subcategory's line lies at 40.5 of 43.
        const qreal dividerY =
            subcategory ? titleRect.bottom() + 4 * s + 4 * s + 0.5 : titleRect.bottom() + 6 * s + 0.5;
        painter->setPen(style.separator);
        painter->drawLine(QPointF(rect.left(), dividerY), QPointF(rect.right(), dividerY));
        break;
    }
    case ItemType::divider: {
        painter->setPen(style.separator);
        const qreal y = rect.top() + 8.5;
        painter->drawLine(QPointF(rect.left(), y), QPointF(rect.right(), y));
        break;
    }
    case ItemType::product: {
        const auto line = m_list->productLine(index);
        // A line whose product can't be resolved keeps its height but stays blank.
        if (line) {
            ProductRowView::paint(painter, rect, m_list->rowOf(*line), m_list->m_columns, style);
        }
        break;
    }
    }
}

} // namespace tivora

/*
 * Paints the column titles above the result list on the spans of the ProductListColumns it was
 * last given. ProductListView passes the columns its rows use, which keeps titles and figures in
 * line. The height follows from the scale and the header font, and sizeHint and paintEvent have to
 * agree on the space below the text.
 */
#include "search/ui/ProductListHeader.h"

#include "ui/Colors.h"
#include "ui/TextStyles.h"

#include <QFontMetricsF>
#include <QPainter>

namespace tivora {

using Column = ProductListColumns::Column;

ProductListHeader::ProductListHeader(QWidget* parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QFont ProductListHeader::headerFont(qreal scale) {
    return TextStyles::system(0.9, scale, QFont::Bold);
}

QString ProductListHeader::title(Column column) {
    switch (column) {
    case Column::mpn:
        return tr("MPN", "Product MPN header");
    case Column::name:
        return tr("Product", "Product name header");
    case Column::purchasePrice:
        return tr("In", "Purchase Price header abbreviation");
    case Column::price:
        return tr("Price", "Price header");
    case Column::stock:
        return tr("Stock", "Stock header");
    case Column::accessories:
    case Column::distributor:
        return {};
    default:
        // What remains are the financing columns: a period of 12 reads "12mo" when untranslated.
        return QString::number(ProductListColumns::periodOf(column)) + tr("mo", "Month abbreviation");
    }
}

void ProductListHeader::setColumns(const ProductListColumns& columns) {
    const bool heightChanged = columns.scale() != m_columns.scale();
    m_columns = columns;
    // The vertical size policy is fixed to sizeHint, so a new scale must make the layout ask for
    // it again. Other column changes need just a repaint.
    if (heightChanged) {
        updateGeometry();
    }
    update();
}

QSize ProductListHeader::sizeHint() const {
    const qreal scale = m_columns.scale();
    // Text, 4 x scale below it, the divider, and 4 points below the block.
    const qreal height = QFontMetricsF(headerFont(scale)).height() + 4 * scale + 1 + 4;
    return {200, static_cast<int>(std::ceil(height))};
}

void ProductListHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const qreal scale = m_columns.scale();
    const QFont font = headerFont(scale);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(Colors::color(Colors::Name::secondary, palette()));
    const qreal textHeight = metrics.height();
    for (int i = 0; i < ProductListColumns::columnCount; ++i) {
        const auto column = static_cast<Column>(i);
        const auto span = m_columns.span(column);
        const QString text = title(column);
        // A column without width takes no room in this layout, and the icon columns have no title
        // to draw.
        if (span.width <= 0 || text.isEmpty()) {
            continue;
        }
        int alignment = Qt::AlignVCenter | Qt::TextSingleLine;
        switch (ProductListColumns::alignment(column)) {
        case ProductListColumns::Alignment::leading:
            alignment |= Qt::AlignLeft;
            break;
        case ProductListColumns::Alignment::trailing:
            alignment |= Qt::AlignRight;
            break;
        case ProductListColumns::Alignment::centre:
            alignment |= Qt::AlignHCenter;
            break;
        }
        painter.drawText(QRectF(span.left, 0, span.width, textHeight), alignment,
                         metrics.elidedText(text, Qt::ElideRight, span.width));
    }
    // With text 16 high at scale 1 the line lies at 20.5, in the middle of the unit that sizeHint
    // counts between 20 and 21. The 4 below it complete the height of 25.
    const qreal dividerY = textHeight + 4 * scale + 0.5;
    painter.setPen(Colors::color(Colors::Name::separator, palette()));
    painter.drawLine(QPointF(0, dividerY), QPointF(width(), dividerY));
}

} // namespace tivora

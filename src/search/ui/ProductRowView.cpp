/*
 * Paints one result row straight onto a QPainter, so no row needs child widgets. A Style resolves
 * the fonts, metrics, colours and row height once for a given scale, base font and palette, and
 * paint() reuses it for row after row. For each row, paint() turns the product's facts into a
 * ProductRowLayout and draws every cell inside the span that the layout gives it. The financing
 * amounts, the distributor symbol and the stock text are handed to the static paint functions of
 * their own views.
 */
#include "search/ui/ProductRowView.h"

#include "details/ui/DistributorHoverView.h"
#include "details/ui/StockHoverView.h"
#include "financing/FinancingAmountText.h"
#include "financing/ui/FinancingColumnView.h"
#include "models/NumberText.h"
#include "ui/Colors.h"
#include "ui/Icons.h"
#include "ui/TextStyles.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>

namespace tivora {

namespace {

using Column = ProductListColumns::Column;

QFont fontOf(const QFont& base, qreal fraction, qreal scale, QFont::Weight weight) {
    return TextStyles::system(fraction, scale, weight, base);
}

// The metrics must belong to the same font, because they decide whether the text fits and where it
// is cut. The painter keeps the font and pen set here, so later drawing has to set its own.
void drawText(QPainter* painter, const QRectF& rect, const QString& text, const QFont& font,
              const QFontMetricsF& metrics, const QColor& color, Qt::Alignment alignment,
              Qt::TextElideMode elide) {
    if (rect.width() <= 0 || text.isEmpty()) {
        return;
    }
    painter->setFont(font);
    painter->setPen(color);
    const QString shown = metrics.horizontalAdvance(text) <= rect.width()
                              ? text
                              : metrics.elidedText(text, elide, rect.width());
    painter->drawText(rect, alignment | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

// The span's left edge is used directly as a painter coordinate; only top and height come from the
// row.
QRectF cellRect(const ProductListColumns::Span& span, const QRectF& content) {
    return {span.left, content.top(), span.width, content.height()};
}

} // namespace

// C++ initialises members in the order the class declares them, so each font must stay declared
// ahead of the metrics built from it, and stockFont ahead of iconSize. copiedFont takes a scale of
// 1.0 and so ignores the list's scale.
ProductRowView::Style::Style(qreal scale, const QFont& base, const QPalette& palette)
    : scale(scale)
    , palette(palette)
    , mpnFont(fontOf(base, 1.0, scale, QFont::Normal))
    , copiedFont(fontOf(base, 1.0, 1.0, QFont::Normal))
    , nameFont(fontOf(base, 1.0, scale, QFont::DemiBold))
    , tagFont(fontOf(base, 0.8, scale, QFont::Normal))
    , purchasePriceFont(fontOf(base, 1.0, scale, QFont::Medium))
    , priceFont(fontOf(base, 1.0, scale, QFont::Bold))
    , stockFont(fontOf(base, 1.0, scale, QFont::Normal))
    , placeholderFont(fontOf(base, 0.9, scale, QFont::Normal))
    , financingFont(fontOf(base, 1.0, scale, QFont::Medium))
    , mpnMetrics(mpnFont)
    , copiedMetrics(copiedFont)
    , nameMetrics(nameFont)
    , tagMetrics(tagFont)
    , purchasePriceMetrics(purchasePriceFont)
    , priceMetrics(priceFont)
    , placeholderMetrics(placeholderFont)
    , primary(Colors::color(Colors::Name::primary, palette))
    , secondary(Colors::color(Colors::Name::secondary, palette))
    , green(Colors::color(Colors::Name::green, palette))
    , purple(Colors::color(Colors::Name::purple, palette))
    , separator(Colors::color(Colors::Name::separator, palette))
    , tagText(Qt::white)
    , tagColors{Colors::color(Colors::Name::green, palette),  Colors::color(Colors::Name::red, palette),
                Colors::color(Colors::Name::orange, palette), Colors::color(Colors::Name::blue, palette),
                Colors::color(Colors::Name::teal, palette),   Colors::color(Colors::Name::gray, palette)}
    , iconSize(Icons::sizeFor(stockFont, Icons::ImageScale::small))
    , copiedText(QCoreApplication::translate("ProductRowView", "Copied", "Clipboard copy confirmation"))
    , placeholderText(QCoreApplication::translate("ProductRowView", "---")) {
    tagHeight = tagMetrics.height() + 4 * scale;
    // The stock cell is padded 4 fixed points above and below its symbol and text.
    const qreal stockHeight = std::max<qreal>(QFontMetricsF(stockFont).height(), iconSize) + 8;
    // copiedMetrics takes part because its font does not shrink with the scale: at a small scale
    // it can be the tallest, and the confirmation must fit without changing the row's height.
    const qreal content = std::max({mpnMetrics.height(), nameMetrics.height(), priceMetrics.height(),
                                    tagHeight, stockHeight, copiedMetrics.height()});
    // The 8 * scale is the margin that paint() takes off again, half above and half below. With
    // content 20.5 and scale 1.5 this is 32.5, rounded up to 33.
    rowHeight = std::ceil(content + 8 * scale);
}

// Widths are cached per tag and hold only for this Style's font and scale. The 12 * scale leaves 6
// * scale of padding on either side of the text.
qreal ProductRowView::Style::tagWidth(const QString& tag) const {
    auto found = m_tagWidths.constFind(tag);
    if (found != m_tagWidths.constEnd()) {
        return *found;
    }
    const qreal width = std::ceil(tagMetrics.horizontalAdvance(tag) + 12 * scale);
    // Bounds the cache: a new tag arriving when 501 are held empties it and becomes its first
    // entry.
    if (m_tagWidths.size() > 500) {
        m_tagWidths.clear();
    }
    m_tagWidths.insert(tag, width);
    return width;
}

// A purchase price of zero still counts as present, while distributor stock must be above zero to
// get a cell.
ProductRowLayout::RowFacts ProductRowView::factsOf(const Product& product, bool hasAccessories) {
    return {product.priceIn.has_value(), hasAccessories, product.distributorStock > 0};
}

QString ProductRowView::purchasePriceText(const Product& product) {
    if (!product.priceIn) {
        return {};
    }
    // Through a double, as the figure is shown elsewhere; cut toward zero.
    const double value = std::trunc(product.priceIn->toDouble());
    // The bounds are -2^63 and 2^63, the upper one excluded because it does not fit in 64 signed
    // bits. The negated form also catches NaN, which fails both comparisons; casting such values
    // would be undefined behaviour.
    if (!(value >= -9.2233720368547758e18 && value < 9.2233720368547758e18)) {
        return {};
    }
    return NumberText::integer(static_cast<std::int64_t>(value));
}

// paint() dereferences the calculation and its option only after this returned false, so both
// checks are needed.
bool ProductRowView::showsPlaceholder(const FinancingCalculationResult* financing, int period) {
    return !financing || !financing->optionForPeriod(period).has_value();
}

// Without a product or texts nothing is drawn, not even the separator. Only the name cell is
// wrapped in save and restore, so the caller gets the painter back with another font and pen.
void ProductRowView::paint(QPainter* painter, const QRectF& rowRect, const Row& row,
                           const ProductListColumns& columns, const Style& style) {
    if (!row.product || !row.texts) {
        return;
    }
    const Product& product = *row.product;
    const ProductRowLayout layout(columns, factsOf(product, row.hasAccessories));
    const QRectF content(rowRect.left(), rowRect.top() + 4 * style.scale, rowRect.width(),
                         rowRect.height() - 8 * style.scale);

    // MPN, or the confirmation after a copy.
    const QRectF mpnCell = cellRect(layout.span(Column::mpn), content);
    if (row.showsCopied) {
        drawText(painter, mpnCell, style.copiedText, style.copiedFont, style.copiedMetrics, style.green,
                 Qt::AlignLeft, Qt::ElideRight);
    } else {
        drawText(painter, mpnCell, product.mpn, style.mpnFont, style.mpnMetrics, style.secondary,
                 Qt::AlignLeft, Qt::ElideMiddle);
    }

    // Name and up to three tags: the tags keep their width at the cell's end, the name is cut first.
    const QRectF nameCell = cellRect(layout.span(Column::name), content);
    const QStringList tags = ProductRowTexts::shownTags(row.texts->tags);
    qreal tagsWidth = 0;
    for (const QString& tag : tags) {
        // Each tag reserves its width plus the gap before it. At scale 1, tags of 40 and 50
        // reserve 98; a cell from 0 to 300 leaves the name 202, and the pills span 206 to 246 and
        // 250 to 300.
        tagsWidth += style.tagWidth(tag) + 4 * style.scale;
    }
    painter->save();
    painter->setClipRect(nameCell);
    drawText(painter,
             QRectF(nameCell.left(), nameCell.top(), std::max<qreal>(0, nameCell.width() - tagsWidth),
                    nameCell.height()),
             product.name, style.nameFont, style.nameMetrics, style.primary, Qt::AlignLeft, Qt::ElideRight);
    if (!tags.isEmpty()) {
        painter->setRenderHint(QPainter::Antialiasing);
        // When the tags are wider than the cell they start at its left edge, and the clip cuts off
        // the last ones.
        qreal x = std::max(nameCell.left(), nameCell.right() - tagsWidth) + 4 * style.scale;
        const qreal radius = 4 * style.scale;
        for (const QString& tag : tags) {
            const QRectF pill(x, nameCell.center().y() - style.tagHeight / 2, style.tagWidth(tag),
                              style.tagHeight);
            QPainterPath path;
            path.addRoundedRect(pill, radius, radius);
            // The enum value is the index, so the order of tagColors in the Style constructor must
            // match the enum behind productTagColor.
            painter->fillPath(path, style.tagColors[static_cast<int>(productTagColor(tag))]);
            painter->setFont(style.tagFont);
            painter->setPen(style.tagText);
            painter->drawText(pill, Qt::AlignCenter | Qt::TextSingleLine, tag);
            x += pill.width() + 4 * style.scale;
        }
    }
    // Ends the clip to the name cell, which would otherwise hide all the cells that follow.
    painter->restore();

    if (layout.hasCell(Column::purchasePrice)) {
        drawText(painter, cellRect(layout.span(Column::purchasePrice), content), purchasePriceText(product),
                 style.purchasePriceFont, style.purchasePriceMetrics, style.secondary, Qt::AlignRight,
                 Qt::ElideLeft);
    }

    // The column and the period are paired by index, so financingColumn() and financingPeriods
    // must keep the same order.
    for (int i = 0; i < 5; ++i) {
        const Column column = ProductListColumns::financingColumn(i);
        if (!layout.hasCell(column)) {
            continue;
        }
        const QRectF cell = cellRect(layout.span(column), content);
        const int period = ProductListColumns::financingPeriods[i];
        if (showsPlaceholder(row.financing, period)) {
            drawText(painter, cell, style.placeholderText, style.placeholderFont, style.placeholderMetrics,
                     style.secondary, Qt::AlignRight, Qt::ElideLeft);
        } else {
            const FinancingOption option = *row.financing->optionForPeriod(period);
            FinancingColumnView::paint(painter, cell,
                                       FinancingAmountText::monthlyAmountText(option.monthly_payment),
                                       *row.financing, style.financingFont, style.palette);
        }
    }

    // Drawn without asking hasCell(), like the MPN, name and stock cells.
    drawText(painter, cellRect(layout.span(Column::price), content), row.texts->priceString, style.priceFont,
             style.priceMetrics, style.primary, Qt::AlignRight, Qt::ElideLeft);

    if (layout.hasCell(Column::accessories)) {
        const QRectF cell = cellRect(layout.span(Column::accessories), content);
        Icons::paint(painter,
                     QRectF(cell.center().x() - style.iconSize / 2.0,
                            cell.center().y() - style.iconSize / 2.0, style.iconSize, style.iconSize),
                     QStringLiteral("bag.fill"), style.purple);
    }
    if (layout.hasCell(Column::distributor)) {
        DistributorHoverView::paint(painter, cellRect(layout.span(Column::distributor), content),
                                    style.iconSize, style.palette);
    }
    StockHoverView::paint(painter, cellRect(layout.span(Column::stock), content), row.texts->stockString,
                          product.available, style.stockFont, style.palette);

    painter->setPen(style.separator);
    // Half a unit up puts the line in the middle of the row's last pixel row: a row from 100 to
    // 133 gets it at 132.5, inside its own area.
    const qreal y = rowRect.bottom() - 0.5;
    painter->drawLine(QPointF(rowRect.left(), y), QPointF(rowRect.right(), y));
}

} // namespace tivora

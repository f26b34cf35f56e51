#include "search/ProductListColumns.h"

#include <algorithm>

namespace tivora {

namespace {

int indexOf(ProductListColumns::Column column) {
    return static_cast<int>(column);
}

} // namespace

qreal ProductListColumns::requestedWidth(Column column, qreal scale) {
    switch (column) {
    case Column::mpn:
        return 100; // fixed: codes keep their room whatever the scale
    case Column::name:
        return 0;
    case Column::purchasePrice:
        return 60 * scale;
    case Column::financing12:
    case Column::financing24:
    case Column::financing36:
    case Column::financing48:
    case Column::financing60:
    case Column::price:
        return 70 * scale;
    case Column::accessories:
    case Column::distributor:
        return 20 * scale;
    case Column::stock:
        return 30 * scale;
    }
    return 0;
}

ProductListColumns::Alignment ProductListColumns::alignment(Column column) {
    switch (column) {
    case Column::mpn:
    case Column::name:
    case Column::stock:
        return Alignment::leading;
    case Column::accessories:
    case Column::distributor:
        return Alignment::centre;
    default:
        return Alignment::trailing;
    }
}

int ProductListColumns::periodOf(Column column) {
    const int index = indexOf(column) - indexOf(Column::financing12);
    return index >= 0 && index < 5 ? financingPeriods[index] : 0;
}

bool ProductListColumns::isShown(Column column) const {
    if (column == Column::purchasePrice) {
        return m_options.showPriceIn;
    }
    if (const int period = periodOf(column); period > 0) {
        return m_options.financing[indexOf(column) - indexOf(Column::financing12)];
    }
    return true;
}

ProductListColumns::ProductListColumns(const Options& options, qreal totalWidth)
    : m_options(options)
    , m_totalWidth(totalWidth) {
    const qreal s = options.scale;
    const qreal gap = spacing();
    // Everything right of the name column, laid out from the right edge leftwards.
    const qreal stockWidth = widthOf(Column::stock);
    // Too narrow for every column: lay out at the least width and let the view clip the right side,
    // rather than pushing the right-hand columns over the MPN.
    qreal fixedWidth = leadingPadding + requestedWidth(Column::mpn, s) + gap + stockWidth;
    for (int i = indexOf(Column::purchasePrice); i <= indexOf(Column::distributor); ++i) {
        if (isShown(static_cast<Column>(i))) {
            fixedWidth += gap + widthOf(static_cast<Column>(i));
        }
    }
    qreal right = std::max(totalWidth, fixedWidth);
    m_spans[indexOf(Column::stock)] = {right - stockWidth, stockWidth};
    right -= stockWidth;
    for (int i = indexOf(Column::distributor); i >= indexOf(Column::purchasePrice); --i) {
        const auto column = static_cast<Column>(i);
        if (!isShown(column)) {
            m_spans[i] = {right, 0};
            continue;
        }
        const qreal width = widthOf(column);
        right -= gap + width;
        m_spans[i] = {right, width};
    }
    const qreal mpnWidth = requestedWidth(Column::mpn, s);
    m_spans[indexOf(Column::mpn)] = {leadingPadding, mpnWidth};
    const qreal nameLeft = leadingPadding + mpnWidth + gap;
    // The name column gives way first; below its minimum of 0 the row is simply clipped on the right.
    m_spans[indexOf(Column::name)] = {nameLeft, std::max<qreal>(0, right - gap - nameLeft)};
}

qreal ProductListColumns::widthOf(Column column) const {
    const qreal requested = requestedWidth(column, m_options.scale);
    switch (column) {
    case Column::price:
        return std::max(requested, m_options.priceContentWidth);
    case Column::stock:
        return std::max(requested, m_options.stockContentWidth);
    default:
        return requested;
    }
}

ProductListColumns::Span ProductListColumns::span(Column column) const {
    return m_spans[indexOf(column)];
}

} // namespace tivora

#pragma once

#include <QtGlobal>
#include <array>

namespace tivora {

// The horizontal layout of the result list's twelve columns, shared by the column header and every
// product row so that they line up. Widths are points times the content scale, except the MPN column's
// fixed 100; the name column takes what the others leave; the stock column sits at the right end.
//
//   MPN | Product | In | 12mo 24mo 36mo 48mo 60mo | Price | accessories | distributor | Stock
class ProductListColumns {
public:
    enum class Column {
        mpn,
        name,
        purchasePrice,
        financing12,
        financing24,
        financing36,
        financing48,
        financing60,
        price,
        accessories,
        distributor,
        stock,
    };
    static constexpr int columnCount = 12;
    static constexpr std::array<int, 5> financingPeriods{12, 24, 36, 48, 60};

    enum class Alignment { leading, trailing, centre };

    // A column's horizontal extent in the list's coordinates.
    struct Span {
        qreal left = 0;
        qreal width = 0;
        qreal right() const { return left + width; }
        bool contains(qreal x) const { return width > 0 && x >= left && x < left + width; }
        bool operator==(const Span&) const = default;
    };

    struct Options {
        qreal scale = 1.0;
        bool showPriceIn = false;
        // The five financing columns, 12 to 60 months; all false while financing is not available.
        std::array<bool, 5> financing{};
        // The width the stock column's content needs, measured once per scale by the view (its header
        // and a typical stock text); the column is at least 30 x scale wide.
        qreal stockContentWidth = 0;
        // Likewise the width of a six-figure price in the tenant's currency: the price column is at least
        // 70 x scale wide, and wider where the font needs it, so that no price is cut short.
        qreal priceContentWidth = 0;
        bool operator==(const Options&) const = default;
    };

    ProductListColumns() = default;
    ProductListColumns(const Options& options, qreal totalWidth);

    const Options& options() const { return m_options; }
    qreal totalWidth() const { return m_totalWidth; }
    qreal scale() const { return m_options.scale; }
    // 8 x scale between columns.
    qreal spacing() const { return 8 * m_options.scale; }
    // Header and rows start 1 point in from the leading edge.
    static constexpr qreal leadingPadding = 1;

    bool isShown(Column column) const;
    // An empty span (width 0) for a column that is not shown.
    Span span(Column column) const;
    static Alignment alignment(Column column);

    // The period of a financing column (12 ... 60), 0 for other columns.
    static int periodOf(Column column);
    static Column financingColumn(int index) {
        return static_cast<Column>(static_cast<int>(Column::financing12) + index);
    }

    // The fixed width a column asks for at `scale` (the name column: 0; the stock column: its minimum).
    static qreal requestedWidth(Column column, qreal scale);

private:
    // The width the column takes when shown: its requested width, or its content's where that is wider.
    qreal widthOf(Column column) const;

    Options m_options;
    qreal m_totalWidth = 0;
    std::array<Span, columnCount> m_spans{};
};

} // namespace tivora

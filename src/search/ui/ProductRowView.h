#pragma once

#include "financing/FinancingCalculationResult.h"
#include "models/Product.h"
#include "search/ProductListInputs.h"
#include "search/ProductRowLayout.h"
#include "search/ProductTagColor.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPalette>
#include <array>

class QPainter;

namespace tivora {

// Paints one product line of the result list: MPN (or "Copied"), name with up to three tags, purchase
// price, the five financing cells, price, accessories and distributor icons and the stock cell, each in
// the cell ProductRowLayout gives it, ending in a separator line. Rows have no widgets; hovering and
// clicks are handled by the list through the same layout. Every data text is drawn as plain text.
class ProductRowView {
public:
    // Fonts, metrics, colours and heights for one content scale, font and palette, made once and kept
    // by the list; tag widths are remembered per text.
    class Style {
    public:
        Style(qreal scale, const QFont& base, const QPalette& palette);

        qreal scale = 1.0;
        QPalette palette;
        QFont mpnFont, copiedFont, nameFont, tagFont, purchasePriceFont, priceFont, stockFont,
            placeholderFont, financingFont;
        QFontMetricsF mpnMetrics, copiedMetrics, nameMetrics, tagMetrics, purchasePriceMetrics, priceMetrics,
            placeholderMetrics;
        QColor primary, secondary, green, purple, separator, tagText;
        std::array<QColor, 6> tagColors; // by ProductTagColor
        int iconSize = 12;               // the small image scale beside the row's text
        qreal tagHeight = 0;
        qreal rowHeight = 0;
        QString copiedText;
        QString placeholderText;

        // A tag's width with its padding.
        qreal tagWidth(const QString& tag) const;

    private:
        mutable QHash<QString, qreal> m_tagWidths;
    };

    struct Row {
        const Product* product = nullptr;
        const ProductRowTexts* texts = nullptr;
        bool hasAccessories = false;
        const FinancingCalculationResult* financing = nullptr; // null while none is calculated
        bool showsCopied = false;                              // "Copied" in place of the MPN
    };

    static ProductRowLayout::RowFacts factsOf(const Product& product, bool hasAccessories);

    // The purchase price cut toward zero, as "%lld"; empty when it has none or it does not fit 64 bits.
    static QString purchasePriceText(const Product& product);

    // Whether a financing cell of this row shows the "---" placeholder (no result, or none for the term).
    static bool showsPlaceholder(const FinancingCalculationResult* financing, int period);

    static void paint(QPainter* painter, const QRectF& rowRect, const Row& row,
                      const ProductListColumns& columns, const Style& style);
};

} // namespace tivora

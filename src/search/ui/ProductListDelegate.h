#pragma once

#include <QAbstractItemDelegate>

namespace tivora {

class ProductListView;

// Paints the result list's lines: subcategory and specification headers, dividers and product rows
// (through ProductRowView). Line heights come from the line's kind and the content scale only, never
// from measuring its text, so laying out 100 000 lines is cheap.
class ProductListDelegate : public QAbstractItemDelegate {
    Q_OBJECT
public:
    explicit ProductListDelegate(ProductListView* list);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Forget the heights after the scale or the font changed.
    void invalidateHeights();

private:
    struct Heights {
        int subcategoryHeader = 0;
        int specificationHeader = 0;
        int product = 0;
        int divider = 0;
    };
    const Heights& heights() const;

    ProductListView* m_list;
    mutable std::optional<Heights> m_heights;
};

} // namespace tivora

#pragma once

#include "search/ProductListColumns.h"

#include <QWidget>

namespace tivora {

// The result list's column header: "MPN", "Product", "In", the month columns, "Price", two empty icon
// columns and "Stock", bold and secondary at 0.9 x system size x scale, on the same columns as the rows,
// with a divider below.
class ProductListHeader : public QWidget {
    Q_OBJECT
public:
    explicit ProductListHeader(QWidget* parent = nullptr);

    void setColumns(const ProductListColumns& columns);
    const ProductListColumns& columns() const { return m_columns; }

    // The header text of a column ("" for the icon columns).
    static QString title(ProductListColumns::Column column);
    static QFont headerFont(qreal scale);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ProductListColumns m_columns;
};

} // namespace tivora

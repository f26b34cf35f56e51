#pragma once

#include "details/StockPopoverState.h"
#include "models/Product.h"
#include "platform/HoverIntent.h"
#include "ui/AnchoredPopover.h"

#include <QObject>
#include <QPointer>

class QPainter;
class QPalette;
class QFont;
class QRectF;

namespace tivora {

class NotificationCenter;
class Scheduler;

// The stock cell of a product row: a box symbol coloured by availability and the stock text. The row
// paints it (rows have no widgets); this object holds the cell's hover state for as long as its row
// line lives and opens the stock popover when the pointer rests on the cell for 0.3 s. A click posts
// "ShowStockDetails" with the product (a QVariant holding a tivora::Product). Main thread only.
class StockHoverView : public QObject {
    Q_OBJECT
public:
    // `scheduler` runs the hover wait (a timer when null).
    StockHoverView(Product product, QString stockString, std::int64_t availability, qreal contentScale,
                   QString tenant, bool isWideLayout, QObject* parent = nullptr,
                   Scheduler* scheduler = nullptr);

    // Where the cell is and what its popover reads the stock from; without an anchor no popover opens.
    void setPopover(const AnchoredPopover::Anchor& anchor, StockPopoverState::Services services);

    // The pointer entered (true) or left (false) the cell. Entering schedules a check 0.3 s later that
    // opens the popover if the pointer is still over the cell; checks are never cancelled, each looks
    // at the hover state when it runs. Leaving closes the popover at once.
    void handleHover(bool hovering);
    // The click: posts "ShowStockDetails" with the product. The popover stays as it is.
    void showStockDetails(NotificationCenter& notifications) const;

    const Product& product() const { return m_product; }
    bool isHovering() const { return m_hover.isHovering(); }
    bool showPopover() const { return m_showPopover; }
    AnchoredPopover* popover() const { return m_popover; }

    // Green above 0, the accent colour at 0, red below.
    static QColor symbolColor(std::int64_t availability, const QPalette& palette);
    // Paints symbol and text (2 points apart, text cut at its end) left-aligned in `cell`.
    static void paint(QPainter* painter, const QRectF& cell, const QString& stockString,
                      std::int64_t availability, const QFont& font, const QPalette& palette);
    // The width symbol and text need in `font`.
    static qreal contentWidth(const QString& stockString, const QFont& font);

Q_SIGNALS:
    void showPopoverChanged(bool shown);

private:
    void setShowPopover(bool show);

    Product m_product;
    QString m_stockString;
    std::int64_t m_availability;
    qreal m_contentScale;
    QString m_tenant;
    bool m_isWideLayout;
    bool m_showPopover = false;
    AnchoredPopover::Anchor m_anchor;
    StockPopoverState::Services m_services;
    QPointer<AnchoredPopover> m_popover;
    HoverIntent m_hover;
};

} // namespace tivora

#pragma once

#include "details/DistributorStockPopoverState.h"
#include "models/Product.h"
#include "platform/HoverIntent.h"
#include "ui/AnchoredPopover.h"

#include <QObject>
#include <QPointer>

class QPainter;
class QPalette;
class QRectF;

namespace tivora {

class Scheduler;

// The distributor cell of a product row (only for products with distributor stock): a green building
// symbol. Like the stock cell, the row paints it and this object holds its hover state; resting on it
// for 0.3 s opens the distributor stock popover, leaving closes it. No click action. Main thread only.
class DistributorHoverView : public QObject {
    Q_OBJECT
public:
    // `scheduler` runs the hover wait (a timer when null).
    DistributorHoverView(Product product, qreal contentScale, QString tenant, QObject* parent = nullptr,
                         Scheduler* scheduler = nullptr);

    void setPopover(const AnchoredPopover::Anchor& anchor,
                    DistributorStockPopoverState::DistributorStock source);
    // As the stock cell: entering schedules a check that never gets cancelled, leaving closes.
    void handleHover(bool hovering);

    bool isHovering() const { return m_hover.isHovering(); }
    bool showPopover() const { return m_showPopover; }
    AnchoredPopover* popover() const { return m_popover; }

    // The symbol at `iconSize`, centred in `cell`.
    static void paint(QPainter* painter, const QRectF& cell, int iconSize, const QPalette& palette);

private:
    void setShowPopover(bool show);

    Product m_product;
    qreal m_contentScale;
    QString m_tenant;
    bool m_showPopover = false;
    AnchoredPopover::Anchor m_anchor;
    DistributorStockPopoverState::DistributorStock m_source;
    QPointer<AnchoredPopover> m_popover;
    HoverIntent m_hover;
};

} // namespace tivora

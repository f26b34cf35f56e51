/*
 * Turns hover events on a painted cell into opening and closing a popover. handleHover feeds
 * m_hover, whose rested and left signals call setShowPopover, the one place that changes
 * m_showPopover and m_popover. setPopover has to supply the anchor and source before the first
 * opening, which reads both.
 */
#include "details/ui/DistributorHoverView.h"

#include "details/ui/DistributorStockPopoverView.h"
#include "ui/Colors.h"
#include "ui/Icons.h"

#include <QPainter>

namespace tivora {

DistributorHoverView::DistributorHoverView(Product product, qreal contentScale, QString tenant,
                                           QObject* parent, Scheduler* scheduler)
    : QObject(parent)
    , m_product(std::move(product))
    , m_contentScale(contentScale)
    , m_tenant(std::move(tenant))
    , m_hover(HoverIntent::Rule::checkWhenDue, scheduler) {
    connect(&m_hover, &HoverIntent::rested, this, [this] { setShowPopover(true); });
    connect(&m_hover, &HoverIntent::left, this, [this] { setShowPopover(false); });
}

void DistributorHoverView::setPopover(const AnchoredPopover::Anchor& anchor,
                                      DistributorStockPopoverState::DistributorStock source) {
    m_anchor = anchor;
    m_source = std::move(source);
}

void DistributorHoverView::handleHover(bool hovering) {
    m_hover.handleHover(hovering);
}

void DistributorHoverView::setShowPopover(bool show) {
    if (show == m_showPopover) {
        return;
    }
    // Set before close() below: if closing emits closed, the nested setShowPopover(false) finds no
    // change and returns.
    m_showPopover = show;
    if (show) {
        auto* content =
            new DistributorStockPopoverView(new DistributorStockPopoverState(m_product, m_tenant, m_source));
        m_popover = AnchoredPopover::open(AnchoredPopover::Kind::hover, content, m_anchor);
        if (m_popover) {
            // A popover closed from elsewhere must reset the flag, or the next rest would count as
            // no change and open nothing.
            connect(m_popover, &AnchoredPopover::closed, this, [this] { setShowPopover(false); });
        }
    } else if (m_popover) {
        AnchoredPopover* popover = m_popover;
        m_popover = nullptr;
        popover->close();
    }
}

void DistributorHoverView::paint(QPainter* painter, const QRectF& cell, int iconSize,
                                 const QPalette& palette) {
    // Dividing by 2.0 keeps half units: in a cell 40 wide starting at 0, a symbol of 15 begins at
    // 12.5.
    Icons::paint(
        painter,
        QRectF(cell.center().x() - iconSize / 2.0, cell.center().y() - iconSize / 2.0, iconSize, iconSize),
        QStringLiteral("building.2.fill"), Colors::color(Colors::Name::green, palette));
}

} // namespace tivora

#include "details/ui/DistributorHoverView.h"

#include "details/ui/DistributorStockPopoverView.h"
#include "ui/Colors.h"
#include "ui/Icons.h"

#include <QPainter>
#include <QTimer>

namespace tivora {

DistributorHoverView::DistributorHoverView(Product product, qreal contentScale, QString tenant,
                                           QObject* parent)
    : QObject(parent)
    , m_product(std::move(product))
    , m_contentScale(contentScale)
    , m_tenant(std::move(tenant)) {}

void DistributorHoverView::setPopover(const AnchoredPopover::Anchor& anchor,
                                      DistributorStockPopoverState::DistributorStock source) {
    m_anchor = anchor;
    m_source = std::move(source);
}

void DistributorHoverView::handleHover(bool hovering) {
    m_isHovering = hovering;
    if (!hovering) {
        setShowPopover(false);
        return;
    }
    QTimer::singleShot(hoverDelay, this, [this] {
        if (m_isHovering) {
            setShowPopover(true);
        }
    });
}

void DistributorHoverView::setShowPopover(bool show) {
    if (show == m_showPopover) {
        return;
    }
    m_showPopover = show;
    if (show) {
        auto* content =
            new DistributorStockPopoverView(new DistributorStockPopoverState(m_product, m_tenant, m_source));
        m_popover = AnchoredPopover::open(AnchoredPopover::Kind::hover, content, m_anchor);
        if (m_popover) {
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
    Icons::paint(
        painter,
        QRectF(cell.center().x() - iconSize / 2.0, cell.center().y() - iconSize / 2.0, iconSize, iconSize),
        QStringLiteral("building.2.fill"), Colors::color(Colors::Name::green, palette));
}

} // namespace tivora

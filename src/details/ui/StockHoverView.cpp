/*
 * Turns hovering over a stock figure into an open or closed popover, and draws that figure with
 * its symbol. handleHover() feeds the hover timing object, whose rested and left signals both end
 * in setShowPopover(), the one place where the popover opens and closes. The static functions at
 * the end use no instance, so a cell can be measured and painted without one.
 */
#include "details/ui/StockHoverView.h"

#include "details/ui/StockPopoverView.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "ui/Colors.h"
#include "ui/Icons.h"

#include <QFontMetricsF>
#include <QPainter>

namespace tivora {

namespace {

const QString symbol = QStringLiteral("shippingbox.fill");
// Shared by contentWidth() and paint(), so that the measured width matches what is drawn.
constexpr qreal symbolSpacing = 2;

} // namespace

StockHoverView::StockHoverView(Product product, QString stockString, std::int64_t availability,
                               qreal contentScale, QString tenant, bool isWideLayout, QObject* parent,
                               Scheduler* scheduler)
    : QObject(parent)
    , m_product(std::move(product))
    , m_stockString(std::move(stockString))
    , m_availability(availability)
    , m_contentScale(contentScale)
    , m_tenant(std::move(tenant))
    , m_isWideLayout(isWideLayout)
    , m_hover(HoverIntent::Rule::checkWhenDue, scheduler) {
    connect(&m_hover, &HoverIntent::rested, this, [this] { setShowPopover(true); });
    connect(&m_hover, &HoverIntent::left, this, [this] { setShowPopover(false); });
}

// Has to be called before the first opening. Both values are read when a popover opens, so one
// already open keeps those it was opened with.
void StockHoverView::setPopover(const AnchoredPopover::Anchor& anchor, StockPopoverState::Services services) {
    m_anchor = anchor;
    m_services = std::move(services);
}

void StockHoverView::handleHover(bool hovering) {
    m_hover.handleHover(hovering);
}

void StockHoverView::showStockDetails(NotificationCenter& notifications) const {
    notifications.post(NotificationNames::showStockDetails, QVariant::fromValue(m_product));
}

void StockHoverView::setShowPopover(bool show) {
    // Stops repeats and re-entry: closing the popover below can emit closed, which calls this
    // again with false and ends here, so showPopoverChanged is emitted once per change.
    if (show == m_showPopover) {
        return;
    }
    m_showPopover = show;
    if (show) {
        // A new popover for each opening, so each opening starts loading.
        auto* content = new StockPopoverView(new StockPopoverState(m_product, m_tenant, m_services));
        m_popover = AnchoredPopover::open(AnchoredPopover::Kind::hover, content, m_anchor);
        if (m_popover) {
            connect(m_popover, &AnchoredPopover::closed, this, [this] { setShowPopover(false); });
        }
    } else if (m_popover) {
        // The member is cleared before close(), so a nested call finds no popover left to close.
        AnchoredPopover* popover = m_popover;
        m_popover = nullptr;
        popover->close();
    }
    Q_EMIT showPopoverChanged(show);
}

// Green above zero, red below it and the accent colour at exactly zero: 5 is green, -2 red.
QColor StockHoverView::symbolColor(std::int64_t availability, const QPalette& palette) {
    if (availability > 0) {
        return Colors::color(Colors::Name::green, palette);
    }
    return Colors::color(availability < 0 ? Colors::Name::red : Colors::Name::accent, palette);
}

// The width needed to show the text uncut: a symbol of 12 and a text of 30 give 12 + 2 + 30 = 44.
qreal StockHoverView::contentWidth(const QString& stockString, const QFont& font) {
    return Icons::sizeFor(font, Icons::ImageScale::small) + symbolSpacing +
           QFontMetricsF(font).horizontalAdvance(stockString);
}

void StockHoverView::paint(QPainter* painter, const QRectF& cell, const QString& stockString,
                           std::int64_t availability, const QFont& font, const QPalette& palette) {
    const int iconSize = Icons::sizeFor(font, Icons::ImageScale::small);
    Icons::paint(painter, QRectF(cell.left(), cell.center().y() - iconSize / 2.0, iconSize, iconSize), symbol,
                 symbolColor(availability, palette));
    // In a cell 60 wide with a symbol of 12, the text starts 14 in and has 46 left. A cell
    // narrower than symbol and gap would give a negative width, hence the floor of 0.
    const QRectF textRect(cell.left() + iconSize + symbolSpacing, cell.top(),
                          std::max<qreal>(0, cell.width() - iconSize - symbolSpacing), cell.height());
    painter->setFont(font);
    painter->setPen(Colors::color(Colors::Name::primary, palette));
    const QString shown = QFontMetricsF(font).elidedText(stockString, Qt::ElideRight, textRect.width());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

} // namespace tivora

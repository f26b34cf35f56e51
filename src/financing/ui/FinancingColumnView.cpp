/*
 * Opens and closes the breakdown for one cell and paints the cell's amount. Pointer events go to
 * `m_hover`, whose `rested` and `left` signals end in `setShowBreakdown`, the one place where the
 * popover is created or closed. The anchor is read at that moment, so it must be set before the
 * hover comes to rest. Painting is static and uses none of this state.
 */
#include "financing/ui/FinancingColumnView.h"

#include "financing/FinancingBreakdown.h"
#include "financing/ui/FinancingBreakdownPopover.h"
#include "ui/Colors.h"

#include <QFontMetricsF>
#include <QPainter>

namespace tivora {

FinancingColumnView::FinancingColumnView(FinancingOption option, FinancingCalculationResult result,
                                         FinancingAmountText::CurrencyFormat currency, qreal contentScale,
                                         std::optional<QString> partner, std::optional<QString> offer,
                                         std::optional<QString> offerDescription, QObject* parent,
                                         Scheduler* scheduler)
    : QObject(parent)
    , m_option(std::move(option))
    , m_result(std::move(result))
    , m_currency(std::move(currency))
    , m_contentScale(contentScale)
    , m_partner(std::move(partner))
    , m_offer(std::move(offer))
    , m_offerDescription(std::move(offerDescription))
    , m_hover(HoverIntent::Rule::latestTimer, scheduler) {
    connect(&m_hover, &HoverIntent::rested, this, [this] { setShowBreakdown(true); });
    connect(&m_hover, &HoverIntent::left, this, [this] { setShowBreakdown(false); });
}

QString FinancingColumnView::monthlyAmountText() const {
    return FinancingAmountText::monthlyAmountText(m_option.monthly_payment);
}

void FinancingColumnView::handleHover(bool hovering) {
    m_hover.handleHover(hovering);
}

void FinancingColumnView::setShowBreakdown(bool show) {
    if (show == m_showBreakdown) {
        return;
    }
    // Set before opening or closing: closing can come back here through `closed`, and the test
    // above then ends that second call.
    m_showBreakdown = show;
    if (show) {
        auto* content = new FinancingBreakdownPopover(
            FinancingBreakdown(m_option, m_result, m_partner, m_offer, m_offerDescription), m_currency);
        m_popover = AnchoredPopover::open(AnchoredPopover::Kind::hover, content, m_anchor);
        // Opening may yield no popover, and then there is nothing to connect or to close later.
        if (m_popover) {
            connect(m_popover, &AnchoredPopover::closed, this, [this] { setShowBreakdown(false); });
        }
    } else if (m_popover) {
        AnchoredPopover* popover = m_popover;
        // Cleared before `close`, so a call made during closing no longer finds the popover here.
        m_popover = nullptr;
        popover->close();
    }
}

void FinancingColumnView::paint(QPainter* painter, const QRectF& cell, const QString& amountText,
                                const FinancingCalculationResult& result, const QFont& font,
                                const QPalette& palette) {
    painter->setFont(font);
    painter->setPen(Colors::color(
        FinancingBreakdown::highlightsAmount(result) ? Colors::Name::blue : Colors::Name::primary, palette));
    // Text that is too wide loses its front, so the last digits stay at the right edge.
    painter->drawText(cell, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                      QFontMetricsF(font).elidedText(amountText, Qt::ElideLeft, cell.width()));
}

} // namespace tivora

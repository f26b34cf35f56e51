#pragma once

#include "financing/FinancingAmountText.h"
#include "financing/FinancingCalculationResult.h"
#include "financing/FinancingOption.h"
#include "platform/HoverIntent.h"
#include "ui/AnchoredPopover.h"

#include <QObject>
#include <QPointer>
#include <optional>

class QPainter;
class QPalette;
class QRectF;

namespace tivora {

class Scheduler;

// The financing cell of one term in a product row: the monthly instalment as a whole number. The row
// paints it; this object holds the hover wait while its row line lives. Resting on the cell for 0.3 s
// opens the breakdown popover; leaving cancels the timer and closes the popover. Main thread only.
class FinancingColumnView : public QObject {
    Q_OBJECT
public:
    // `currency` formats the breakdown's amounts: the tenant's currency. `scheduler` runs the hover
    // wait (a timer when null).
    FinancingColumnView(FinancingOption option, FinancingCalculationResult result,
                        FinancingAmountText::CurrencyFormat currency, qreal contentScale,
                        std::optional<QString> partner, std::optional<QString> offer,
                        std::optional<QString> offerDescription, QObject* parent = nullptr,
                        Scheduler* scheduler = nullptr);

    void setPopoverAnchor(const AnchoredPopover::Anchor& anchor) { m_anchor = anchor; }
    // Entering starts a new 0.3 s timer (an earlier one is left running); leaving stops the latest one
    // and closes the breakdown.
    void handleHover(bool hovering);

    QString monthlyAmountText() const;
    bool showBreakdown() const { return m_showBreakdown; }
    bool isTimerPending() const { return m_hover.isPending(); }
    AnchoredPopover* popover() const { return m_popover; }

    // The amount right-aligned in `cell`: medium weight, blue when the calculation includes the plan or
    // insurance, else the text colour.
    static void paint(QPainter* painter, const QRectF& cell, const QString& amountText,
                      const FinancingCalculationResult& result, const QFont& font, const QPalette& palette);

private:
    void setShowBreakdown(bool show);

    FinancingOption m_option;
    FinancingCalculationResult m_result;
    FinancingAmountText::CurrencyFormat m_currency;
    qreal m_contentScale;
    std::optional<QString> m_partner;
    std::optional<QString> m_offer;
    std::optional<QString> m_offerDescription;
    bool m_showBreakdown = false;
    AnchoredPopover::Anchor m_anchor;
    QPointer<AnchoredPopover> m_popover;
    HoverIntent m_hover;
};

} // namespace tivora

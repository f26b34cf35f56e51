#pragma once

#include "financing/FinancingAmountText.h"
#include "financing/FinancingBreakdown.h"

#include <QWidget>

namespace tivora {

// The itemised breakdown of one financing term: partner and offer, the offer's description, the
// monthly parts, the totals, the residual value and the plan and insurance badges. Display only; its
// amounts are written in `currency`. Between 280 and 320 points wide.
class FinancingBreakdownPopover : public QWidget {
    Q_OBJECT
public:
    FinancingBreakdownPopover(FinancingBreakdown breakdown, FinancingAmountText::CurrencyFormat currency,
                              QWidget* parent = nullptr);

    const FinancingBreakdown& breakdown() const { return m_breakdown; }
    QString currencyText(const Decimal& amount) const {
        return FinancingAmountText::currencyText(amount, m_currency);
    }

private:
    FinancingBreakdown m_breakdown;
    FinancingAmountText::CurrencyFormat m_currency;
};

} // namespace tivora

#include "details/ui/DistributorStockPopoverView.h"

#include "details/ui/StockLineView.h"
#include "models/NumberText.h"
#include "ui/ClearLayout.h"
#include "ui/Colors.h"
#include "ui/Divider.h"
#include "ui/PlainLabel.h"
#include "ui/TextStyles.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tivora {

DistributorStockPopoverView::DistributorStockPopoverView(DistributorStockPopoverState* state, QWidget* parent)
    : PopoverColumn(popoverWidth, parent)
    , m_state(state) {
    m_state->setParent(this);
    connect(m_state, &DistributorStockPopoverState::changed, this, &DistributorStockPopoverView::rebuild);
    rebuild();
}

void DistributorStockPopoverView::firstShown() {
    m_state->loadDistributorStock();
}

void DistributorStockPopoverView::rebuild() {
    clearLayoutLater(body());
    const QPalette palette = this->palette();
    const QColor primary = Colors::color(Colors::Name::primary, palette);
    const QColor secondary = Colors::color(Colors::Name::secondary, palette);
    body()->addWidget(plainLabel(tr("Distributor Stock", "Distributor stock popover title"),
                                 TextStyles::font(TextStyles::Style::headline), primary, this));
    body()->addSpacing(4);

    const auto message = [&](const QString& text) {
        body()->addSpacing(8);
        auto* label = plainLabel(text, TextStyles::font(TextStyles::Style::caption), secondary, this);
        label->setFixedWidth(200);
        label->setWordWrap(true);
        body()->addWidget(label);
        body()->addSpacing(8);
    };
    switch (m_state->content()) {
    case DistributorStockPopoverState::Content::loading:
        message(tr("Loading...", "Loading distributor stock data"));
        break;
    case DistributorStockPopoverState::Content::empty:
        message(tr("No distributor stock available", "Empty distributor stock message"));
        break;
    case DistributorStockPopoverState::Content::rows: {
        const QColor green = Colors::withOpacity(Colors::color(Colors::Name::green, palette), 0.15);
        for (const DistributorStockLevel& row : m_state->displayedRows()) {
            body()->addWidget(new StockLineView(DistributorStockPopoverState::supplierText(row),
                                                NumberText::integer(row.stockLevel),
                                                row.stockLevel > 0 ? green : QColor(), 2, this));
        }
        body()->addSpacing(4);
        body()->addWidget(new Divider(this));
        body()->addSpacing(4);
        // The total is the product's own figure, not the sum of the lines.
        auto* total = new StockLineView(tr("Total", "Total distributor stock"),
                                        NumberText::integer(m_state->total()), QColor(), 2, this);
        total->setBoldName(true);
        body()->addWidget(total);
        break;
    }
    }
    // Widgets added to a shown layout would otherwise only appear after the next event loop pass,
    // and the sizes below would leave them out.
    for (int i = 0; i < body()->count(); ++i) {
        if (QWidget* widget = body()->itemAt(i)->widget()) {
            widget->show();
        }
    }
    // A popover holding the column follows its size itself: resizing the popover's window from here
    // would grow it downwards, over the cell it hangs above.
    adjustSize();
}

} // namespace tivora

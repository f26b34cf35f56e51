#include "details/ui/DistributorStockPopoverView.h"

#include "details/ui/StockLineView.h"
#include "models/NumberText.h"
#include "ui/ClearLayout.h"
#include "ui/Colors.h"
#include "ui/Divider.h"
#include "ui/Metrics.h"
#include "ui/PlainLabel.h"
#include "ui/TextStyles.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tivora {

namespace {} // namespace

DistributorStockPopoverView::DistributorStockPopoverView(DistributorStockPopoverState* state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_body(new QVBoxLayout(this)) {
    m_state->setParent(this);
    setFixedWidth(popoverWidth);
    m_body->setContentsMargins(Metrics::popoverPadding, Metrics::popoverPadding, Metrics::popoverPadding,
                               Metrics::popoverPadding);
    m_body->setSpacing(4);
    connect(m_state, &DistributorStockPopoverState::changed, this, &DistributorStockPopoverView::rebuild);
    rebuild();
}

void DistributorStockPopoverView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_appeared) {
        m_appeared = true;
        m_state->loadDistributorStock();
    }
}

void DistributorStockPopoverView::rebuild() {
    clearLayoutLater(m_body);
    const QPalette palette = this->palette();
    const QColor primary = Colors::color(Colors::Name::primary, palette);
    const QColor secondary = Colors::color(Colors::Name::secondary, palette);
    m_body->addWidget(plainLabel(tr("Distributor Stock", "Distributor stock popover title"),
                                 TextStyles::font(TextStyles::Style::headline), primary, this));
    m_body->addSpacing(4);

    const auto message = [&](const QString& text) {
        m_body->addSpacing(8);
        auto* label = plainLabel(text, TextStyles::font(TextStyles::Style::caption), secondary, this);
        label->setFixedWidth(200);
        label->setWordWrap(true);
        m_body->addWidget(label);
        m_body->addSpacing(8);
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
            m_body->addWidget(new StockLineView(DistributorStockPopoverState::supplierText(row),
                                                NumberText::integer(row.stockLevel),
                                                row.stockLevel > 0 ? green : QColor(), 2, this));
        }
        m_body->addSpacing(4);
        m_body->addWidget(new Divider(this));
        m_body->addSpacing(4);
        // The total is the product's own figure, not the sum of the lines.
        auto* total = new StockLineView(tr("Total", "Total distributor stock"),
                                        NumberText::integer(m_state->total()), QColor(), 2, this);
        total->setBoldName(true);
        m_body->addWidget(total);
        break;
    }
    }
    // Widgets added to a shown layout would otherwise only appear after the next event loop pass,
    // and the sizes below would leave them out.
    for (int i = 0; i < m_body->count(); ++i) {
        if (QWidget* widget = m_body->itemAt(i)->widget()) {
            widget->show();
        }
    }
    adjustSize();
    if (QWidget* window = this->window(); window != this) {
        window->adjustSize();
    }
}

} // namespace tivora

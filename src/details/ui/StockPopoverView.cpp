/*
 * Shows a StockPopoverState as a column of fixed width, which is emptied and filled again on every
 * change. The view takes the state over as its child, draws it once on construction and passes the
 * first showing on as appear(); later changes come back through the changed signal to rebuild().
 * What fills the column depends on content(): a loading row, a message, or stock lines with a hint
 * below.
 */
#include "details/ui/StockPopoverView.h"

#include "details/ui/StockLineView.h"
#include "models/NumberText.h"
#include "ui/ActivityIndicator.h"
#include "ui/ClearLayout.h"
#include "ui/Colors.h"
#include "ui/Divider.h"
#include "ui/Icons.h"
#include "ui/PlainLabel.h"
#include "ui/TextStyles.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

namespace tivora {

namespace {

// Messages wrap at this width, and the loading row takes it too, so those states ask for the same
// width.
constexpr int messageWidth = 200;

// An invalid colour stands for no tint: StockLineView fills its background for a valid colour
// alone.
QColor tintColor(StockPopoverState::Tint tint, const QPalette& palette) {
    switch (tint) {
    case StockPopoverState::Tint::green:
        return Colors::withOpacity(Colors::color(Colors::Name::green, palette), 0.15);
    case StockPopoverState::Tint::red:
        return Colors::withOpacity(Colors::color(Colors::Name::red, palette), 0.15);
    case StockPopoverState::Tint::none:
        break;
    }
    return {};
}

} // namespace

// The state must not be null. Once it is a child it is deleted with the view, so the view needs no
// destructor code for it. rebuild() is called by hand to draw what the state already holds.
StockPopoverView::StockPopoverView(StockPopoverState* state, QWidget* parent)
    : PopoverColumn(popoverWidth, parent)
    , m_state(state) {
    m_state->setParent(this);
    connect(m_state, &StockPopoverState::changed, this, &StockPopoverView::rebuild);
    rebuild();
}

// The constructor draws the state without calling appear(); that waits for this hook, so building
// the view alone does not set the state going.
void StockPopoverView::firstShown() {
    m_state->appear();
}

// Nothing is carried over from the previous content, so the order of the calls below is the order
// on screen.
void StockPopoverView::rebuild() {
    clearLayoutLater(body());
    const QPalette palette = this->palette();
    const QColor secondary = Colors::color(Colors::Name::secondary, palette);
    const QFont caption = TextStyles::font(TextStyles::Style::caption);

    body()->addWidget(plainLabel(tr("Availability", "Stock popover title"),
                                 TextStyles::font(TextStyles::Style::headline),
                                 Colors::color(Colors::Name::primary, palette), this));
    body()->addSpacing(4);

    // Shared by the error and the empty case: the text with a gap of 8 before and after, and the
    // debug info below it when there is some.
    const auto message = [&](const QString& text, const QColor& color) {
        body()->addSpacing(8);
        auto* label = plainLabel(text, caption, color, this);
        label->setWordWrap(true);
        label->setFixedWidth(messageWidth);
        body()->addWidget(label);
        if (!m_state->debugInfo().isEmpty()) {
            auto* debug = plainLabel(m_state->debugInfo(), TextStyles::font(TextStyles::Style::caption2),
                                     secondary, this);
            debug->setWordWrap(true);
            debug->setFixedWidth(messageWidth);
            body()->addWidget(debug);
        }
        body()->addSpacing(8);
    };

    switch (m_state->content()) {
    case StockPopoverState::Content::loading: {
        body()->addSpacing(8);
        auto* row = new QWidget(this);
        row->setFixedWidth(messageWidth);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addStretch();
        layout->addWidget(new ActivityIndicator(ActivityIndicator::regularSide, row));
        layout->addWidget(plainLabel(tr("Loading...", "Loading indicator"), font(), secondary, row));
        layout->addStretch();
        body()->addWidget(row);
        body()->addSpacing(8);
        break;
    }
    case StockPopoverState::Content::error:
        // error() is dereferenced without a test, so it must hold a value whenever content() is
        // error.
        message(*m_state->error(), Colors::color(Colors::Name::red, palette));
        break;
    case StockPopoverState::Content::empty:
        message(tr("No stock information available", "Empty stock message"), secondary);
        break;
    case StockPopoverState::Content::rows: {
        const QFont sectionFont = TextStyles::font(TextStyles::Style::subheadline, 1.0, QFont::Medium);
        const QColor primary = Colors::color(Colors::Name::primary, palette);
        const auto warehouses = m_state->displayedWarehouseStock();
        // A section without lines gets no heading either.
        if (!warehouses.empty()) {
            body()->addSpacing(2);
            body()->addWidget(plainLabel(tr("Warehouse Stock", "Warehouse stock section title"), sectionFont,
                                         primary, this));
            body()->addSpacing(2);
            for (const WarehouseStockInfo& line : warehouses) {
                // Tint and figure both come from the same line through StockPopoverState's
                // functions, so this view does not work out itself what is available.
                const auto tint = StockPopoverState::tint(StockPopoverState::available(line));
                body()->addWidget(new StockLineView(line.warehouse, StockPopoverState::availableText(line),
                                                    tintColor(tint, palette), 0, this));
            }
        }
        const auto distributors = m_state->displayedDistributorStock();
        if (!distributors.isEmpty()) {
            // The divider separates two sections, so it is left out when distributor stock stands
            // alone.
            if (!warehouses.empty()) {
                body()->addSpacing(4);
                body()->addWidget(new Divider(this));
                body()->addSpacing(4);
            }
            body()->addSpacing(2);
            body()->addWidget(plainLabel(tr("Distributor Stock", "Distributor stock section title"),
                                         sectionFont, primary, this));
            body()->addSpacing(2);
            for (const DistributorStockLevel& line : distributors) {
                // A stock level of 3 gives green, 0 or less gives no tint; red is not used for
                // distributors.
                const auto tint =
                    line.stockLevel > 0 ? StockPopoverState::Tint::green : StockPopoverState::Tint::none;
                body()->addWidget(new StockLineView(line.supplier.toUpper(),
                                                    NumberText::integer(line.stockLevel),
                                                    tintColor(tint, palette), 0, this));
            }
        }
        body()->addSpacing(8);
        auto* hint = new QWidget(this);
        auto* layout = new QHBoxLayout(hint);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(4);
        layout->addStretch();
        layout->addWidget(plainLabel(tr("Click", "Click action"), caption, secondary, hint));
        auto* icon = new QLabel(hint);
        const int iconSize = Icons::sizeFor(caption);
        icon->setPixmap(
            Icons::pixmap(QStringLiteral("shippingbox.fill"), secondary, iconSize, devicePixelRatioF()));
        layout->addWidget(icon);
        layout->addWidget(plainLabel(tr("for more details", "Details hint"), caption, secondary, hint));
        layout->addStretch();
        body()->addWidget(hint);
        break;
    }
    }
    // Widgets added to a shown layout would otherwise only appear after the next event loop pass,
    // and the sizes below would leave them out.
    for (int i = 0; i < body()->count(); ++i) {
        // Spacing has an item in the layout but no widget, so widget() is null for it.
        if (QWidget* widget = body()->itemAt(i)->widget()) {
            widget->show();
        }
    }
    // A popover holding the column follows its size itself: resizing the popover's window from here
    // would grow it downwards, over the cell it hangs above.
    adjustSize();
}

} // namespace tivora

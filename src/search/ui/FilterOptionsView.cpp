/*
 * Builds three labelled drop-down rows and a wrapping row of chips, and connects them to the
 * callbacks in Source. A click on a chip goes through tap(), which calls the matching callback and
 * then refresh(), so titles, looks and visibility are read back from the source instead of being
 * changed on the spot. Scaling is a separate path: applyScale() passes one factor to fonts,
 * spacings, fields and chips. The financing popover is tracked by a pointer that clears itself
 * when the popover is destroyed.
 */
#include "search/ui/FilterOptionsView.h"

#include "financing/ui/FinancingSettingsPopover.h"
#include "search/FilterBarMenus.h"
#include "search/ui/FilterChipButton.h"
#include "settings/UserSettings.h"
#include "ui/DropdownField.h"
#include "ui/FlowLayout.h"
#include "ui/TextStyles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tivora {

namespace {

// Points, times the content scale.
constexpr qreal barSpacing = 4;
constexpr qreal rowSpacing = 4;
constexpr qreal labelWidth = 90;
constexpr qreal fieldRowHeight = 25;
constexpr qreal chipSpacing = 3;
constexpr qreal chipRowTopPadding = 4;

// Gives the order in which the chips are created and laid out. The constructor makes one button
// for each entry, so a chip left out here is not found by chip().
const FilterChips::Chip allChips[] = {FilterChips::Chip::vat,        FilterChips::Chip::purchasePrice,
                                      FilterChips::Chip::financing,  FilterChips::Chip::available,
                                      FilterChips::Chip::endOfLife,  FilterChips::Chip::notEndOfLife,
                                      FilterChips::Chip::sortByPrice};

} // namespace

FilterOptionsView::FilterOptionsView(PanelMenu& menu, Source source, QWidget* parent)
    : QWidget(parent)
    , m_source(std::move(source)) {
    // The entries are built inside the callback, from the parameters and options at the time it
    // runs, so no list is kept here that could go out of date.
    m_warehouseField = new DropdownField(menu, QString(), [this] {
        return FilterBarMenus::warehouseEntries(m_source.params, m_source.dropdownOptions().warehouses,
                                                m_source.onSearch);
    });
    m_categoryField = new DropdownField(menu, QString(), [this] {
        return FilterBarMenus::categoryEntries(m_source.params, m_source.dropdownOptions().parentCategories,
                                               m_source.onSearch);
    });
    m_subcategoryField = new DropdownField(menu, QString(), [this] {
        return FilterBarMenus::subcategoryEntries(m_source.params, m_source.availableSubcategories(),
                                                  m_source.onSearch);
    });

    auto* fields = new QVBoxLayout;
    fields->setContentsMargins(0, 0, 0, 0);
    const std::pair<QString, DropdownField*> rows[] = {
        {tr("Warehouse", "Warehouse label"), m_warehouseField},
        {tr("Category", "Product category label"), m_categoryField},
        {tr("Subcategory", "Product subcategory label"), m_subcategoryField},
    };
    for (const auto& [text, field] : rows) {
        auto* row = new QWidget(this);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(text, row);
        label->setTextFormat(Qt::PlainText);
        rowLayout->addWidget(label);
        // The row becomes the field's parent and so its owner; the field is destroyed along with
        // the row and this view.
        field->setParent(row);
        rowLayout->addWidget(field, 0, Qt::AlignVCenter);
        rowLayout->addStretch(1);
        fields->addWidget(row);
        m_labels << label;
        m_rows << row;
    }

    m_chipRow = new QWidget(this);
    // These spacings last only until applyScale() replaces them at the end of the constructor.
    m_chipLayout = new FlowLayout(3, 3, m_chipRow);
    for (FilterChips::Chip chip : allChips) {
        auto* button = new FilterChipButton(chip, m_chipRow);
        connect(button, &QAbstractButton::clicked, this, [this, chip] { tap(chip); });
        m_chipLayout->addWidget(button);
        m_chips << button;
    }

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(fields, 0);
    layout->addStretch(1);
    layout->addWidget(m_chipRow, 0, Qt::AlignTop);
    layout->setAlignment(fields, Qt::AlignTop);

    // Needed here because setContentScale() skips a scale equal to the current one: a first call
    // with 1.0 would otherwise leave fonts, widths and heights unset.
    applyScale();
    refresh();
}

// Returns null when no button stands for the chip, so callers have to check the result.
FilterChipButton* FilterOptionsView::chip(FilterChips::Chip which) const {
    for (FilterChipButton* button : m_chips) {
        if (button->chip() == which) {
            return button;
        }
    }
    return nullptr;
}

void FilterOptionsView::refresh() {
    const ProductSearchParameters params = m_source.params.get();
    m_warehouseField->setTitle(FilterBarMenus::fieldTitle(params.warehouse, FilterBarMenus::allWarehouses()));
    m_categoryField->setTitle(FilterBarMenus::fieldTitle(params.category, FilterBarMenus::allCategories()));
    m_subcategoryField->setTitle(
        FilterBarMenus::fieldTitle(params.subcategory, FilterBarMenus::allSubcategories()));

    // chipState is called without a test and must be set, whereas an unset financingAvailable or
    // canSeeCost counts as false.
    const FilterChips::State state = m_source.chipState();
    const bool financingAvailable = m_source.financingAvailable && m_source.financingAvailable();
    const QList<FilterChips::Chip> visible =
        FilterChips::visibleChips(m_source.canSeeCost && m_source.canSeeCost(), financingAvailable);
    // A popover still open when the feature goes off would be left without the chip it is anchored
    // to.
    if (!financingAvailable && m_financingPopover) {
        m_financingPopover->close();
    }
    for (FilterChipButton* button : m_chips) {
        button->setLook(FilterChips::look(button->chip(), state));
        button->setVisible(visible.contains(button->chip()));
    }
}

void FilterOptionsView::tap(FilterChips::Chip chip) {
    switch (chip) {
    case FilterChips::Chip::vat:
        m_source.onVATToggle();
        break;
    case FilterChips::Chip::purchasePrice:
        m_source.onPriceInToggle();
        break;
    case FilterChips::Chip::sortByPrice:
        m_source.onSortByPriceToggle();
        break;
    case FilterChips::Chip::financing:
        toggleFinancingPopover();
        break;
    case FilterChips::Chip::available:
    case FilterChips::Chip::endOfLife:
    case FilterChips::Chip::notEndOfLife:
        // The new flags are worked out from the current ones and written first, since
        // onFilterChange takes no arguments and the filtering has to find them in place.
        m_source.setFilterFlags(FilterChips::tap(chip, m_source.chipState().flags));
        m_source.onFilterChange();
        break;
    }
    // Runs after the callback, so the chips show the state it left behind.
    refresh();
}

void FilterOptionsView::toggleFinancingPopover() {
    if (m_financingPopover) {
        m_financingPopover->close();
        return;
    }
    // A press outside the popover closes it and then reaches the chip as well: the chip's press that
    // just closed it only closes it.
    if (m_financingPopoverClosed.isValid() && m_financingPopoverClosed.elapsed() < 300) {
        // Clearing the timer makes this a one-time block. After a closing at 0 ms, a click at 120
        // ms stops here, while another at 200 ms finds the timer invalid and goes on to open the
        // popover.
        m_financingPopoverClosed.invalidate();
        return;
    }
    FilterChipButton* button = chip(FilterChips::Chip::financing);
    // The cache is dereferenced for the call to open(), so without one nothing is opened.
    if (!button || !m_source.financingCache) {
        return;
    }
    AnchoredPopover::Anchor anchor;
    anchor.owner = button;
    // The popover may ask for the rectangle after the chip is gone; the guard then yields an empty
    // rectangle instead of using a dangling pointer.
    QPointer<FilterChipButton> guard(button);
    anchor.cellGlobalRect = [guard]() -> QRect {
        return guard ? QRect(guard->mapToGlobal(QPoint(0, 0)), guard->size()) : QRect();
    };
    // Each opening makes a new popover from the settings and the plan products as they are now.
    std::function<void()> changed = m_source.onFinancingSettingsChanged;
    // The last lambda holds its own copy of the change callback and does not capture this view; an
    // unset callback is skipped.
    m_financingPopover = FinancingSettingsPopover::open(
        anchor, m_source.settings ? m_source.settings() : nullptr, m_source.params.get().tenant,
        m_source.protexaProductsAvailable && m_source.protexaProductsAvailable(),
        [changed] {
            if (changed) {
                changed();
            }
        },
        m_source.financingLoaders, *m_source.financingCache);
    if (m_financingPopover) {
        // Starts the timer that the check above reads on the next click. With this view as
        // context, the connection ends when the view is destroyed.
        connect(m_financingPopover, &AnchoredPopover::closed, this,
                [this] { m_financingPopoverClosed.start(); });
    }
}

void FilterOptionsView::setContentScale(qreal scale) {
    if (!qFuzzyCompare(scale, m_scale)) {
        m_scale = scale;
        applyScale();
    }
}

void FilterOptionsView::applyScale() {
    auto px = [this](qreal points) {
        return qRound(points * m_scale);
    };
    layout()->setSpacing(px(barSpacing));
    // Relies on the constructor adding the field column first. With another item at index 0 the
    // cast could give null, and the row spacing would silently stay unscaled.
    if (auto* fields = qobject_cast<QBoxLayout*>(layout()->itemAt(0)->layout())) {
        fields->setSpacing(px(rowSpacing));
    }
    const QFont labelFont = TextStyles::font(TextStyles::Style::body, m_scale);
    for (QLabel* label : m_labels) {
        label->setFont(labelFont);
        label->setFixedWidth(px(labelWidth));
    }
    for (QWidget* row : m_rows) {
        // At scale 1.5 a row is 37.5 rounded to 38 high and a label 135 wide. The fixed label
        // width is what lines the drop-downs up in one column.
        row->setFixedHeight(px(fieldRowHeight));
    }
    for (DropdownField* field : {m_warehouseField, m_categoryField, m_subcategoryField}) {
        field->setContentScale(m_scale);
    }
    m_chipLayout->setSpacings(px(chipSpacing), px(chipSpacing));
    // Only the top has a margin: it moves the chips down from the edge to which the layout aligns
    // their row.
    m_chipLayout->setContentsMargins(0, px(chipRowTopPadding), 0, 0);
    for (FilterChipButton* button : m_chips) {
        button->setContentScale(m_scale);
    }
}

} // namespace tivora

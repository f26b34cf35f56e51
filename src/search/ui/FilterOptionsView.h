#pragma once

#include "financing/FinancingSettingsController.h"
#include "models/DropdownOptions.h"
#include "search/FilterChips.h"
#include "search/SearchParamsBinding.h"
#include "ui/AnchoredPopover.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;

namespace tivora {

class DropdownField;
class FilterChipButton;
class FinancingCache;
class FlowLayout;
class PanelMenu;
class UserSettings;

// The strip under the search bar: on the left the warehouse, category and subcategory drop-downs, on
// the right the wrapping row of toggle chips (VAT, purchase price, financing, the filters, the price
// sort).
//
// The bar keeps no state of its own but its financing popover: it reads everything through `Source`
// when it is refreshed or a drop-down is clicked, and writes only the drop-downs' parameters and the
// three filter flags. A drop-down choice asks for one new search; a filter chip for one new filtering of
// the results already found. The display chips and the sort button only call back; the financing chip
// opens and closes the financing settings popover.
class FilterOptionsView : public QWidget {
    Q_OBJECT

public:
    struct Source {
        SearchParamsBinding params;
        std::function<FilterChips::State()> chipState;
        // Writes the three filter flags without filtering; `onFilterChange` follows.
        std::function<void(const FilterChips::Flags&)> setFilterFlags;
        std::function<bool()> canSeeCost;
        std::function<DropdownOptions()> dropdownOptions;
        // The subcategories of the last search's products.
        std::function<QStringList()> availableSubcategories;

        std::function<void()> onSearch;
        std::function<void()> onFilterChange;
        std::function<void()> onVATToggle;
        std::function<void()> onPriceInToggle;
        std::function<void()> onSortByPriceToggle;
        // The financing feature's stage switch (off in this version): the chip shows only while on.
        std::function<bool()> financingAvailable;
        // What the financing popover is made with: the settings object it edits, whether plan products
        // are known, where it loads partners and offers and reads offer defaults, and what runs after
        // each change it saves (optional).
        std::function<UserSettings*()> settings;
        std::function<bool()> protexaProductsAvailable;
        FinancingSettingsController::Loaders financingLoaders;
        const FinancingCache* financingCache = nullptr;
        std::function<void()> onFinancingSettingsChanged;
    };

    FilterOptionsView(PanelMenu& menu, Source source, QWidget* parent = nullptr);

    // Reads the parameters and the chips' state again.
    void refresh();
    void setContentScale(qreal scale);

    DropdownField* warehouseField() const { return m_warehouseField; }
    DropdownField* categoryField() const { return m_categoryField; }
    DropdownField* subcategoryField() const { return m_subcategoryField; }
    // Every chip in order, hidden ones included.
    const QList<FilterChipButton*>& chips() const { return m_chips; }
    FilterChipButton* chip(FilterChips::Chip chip) const;
    // The open financing settings popover, if any.
    AnchoredPopover* financingPopover() const { return m_financingPopover; }

private:
    void tap(FilterChips::Chip chip);
    void toggleFinancingPopover();
    void applyScale();

    Source m_source;
    qreal m_scale = 1.0;
    QList<QLabel*> m_labels;
    QList<QWidget*> m_rows;
    DropdownField* m_warehouseField;
    DropdownField* m_categoryField;
    DropdownField* m_subcategoryField;
    QWidget* m_chipRow;
    FlowLayout* m_chipLayout;
    QList<FilterChipButton*> m_chips;
    QPointer<AnchoredPopover> m_financingPopover;
    // When the financing popover last closed by itself (an outside click, its close button).
    QElapsedTimer m_financingPopoverClosed;
};

} // namespace tivora

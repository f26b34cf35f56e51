#pragma once

#include "models/DropdownOptions.h"
#include "search/FilterChips.h"
#include "search/SearchParamsBinding.h"

#include <QList>
#include <QWidget>
#include <functional>

class QLabel;

namespace tivora {

class DropdownField;
class FilterChipButton;
class FlowLayout;
class PanelMenu;

// The strip under the search bar: on the left the warehouse, category and subcategory drop-downs, on
// the right the wrapping row of toggle chips (VAT, purchase price, the filters, the price sort).
//
// The bar keeps no state of its own: it reads everything through `Source` when it is refreshed or a
// drop-down is clicked, and writes only the drop-downs' parameters and the three filter flags. A
// drop-down choice asks for one new search; a filter chip for one new filtering of the results
// already found. The display chips and the sort button only call back.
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
        // Financing is staged off in this version: its chip is never shown.
        bool financingAvailable = false;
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

private:
    void tap(FilterChips::Chip chip);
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
};

} // namespace tivora

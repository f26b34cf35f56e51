#pragma once

#include "models/PanelMenuEntry.h"
#include "search/SearchParamsBinding.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <functional>

namespace tivora {

// The entries of the filter bar's three drop-downs (warehouse, category, subcategory) and their field
// titles. Entries are built when a field is clicked, so the checkmarks show the state of that moment;
// an entry's action reads the parameters again when it runs, so nothing typed while the menu was open
// is lost.
class FilterBarMenus {
    Q_DECLARE_TR_FUNCTIONS(FilterOptionsView)

public:
    // The all-values item (checked when `current` is empty), a divider, then `values` in plain text
    // order, each checked when it equals `current` exactly. `choose` gets "" for the all-values item.
    static PanelMenuEntries entries(const QString& allTitle, const QStringList& values,
                                    const QString& current,
                                    const std::function<void(const QString&)>& choose);

    // Choosing sets the warehouse, then asks for a search.
    static PanelMenuEntries warehouseEntries(const SearchParamsBinding& params, const QStringList& warehouses,
                                             const std::function<void()>& onSearch);
    // Choosing sets the category and clears the subcategory, then asks for a search.
    static PanelMenuEntries categoryEntries(const SearchParamsBinding& params, const QStringList& categories,
                                            const std::function<void()>& onSearch);
    // Choosing sets the subcategory, then asks for a search.
    static PanelMenuEntries subcategoryEntries(const SearchParamsBinding& params,
                                               const QStringList& subcategories,
                                               const std::function<void()>& onSearch);

    static QString allWarehouses();
    static QString allCategories();
    static QString allSubcategories();
    // The value, or the all-values text when it is empty.
    static QString fieldTitle(const QString& value, const QString& allTitle);
};

} // namespace tivora

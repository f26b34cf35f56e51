/*
 * Builds drop-down entries for three search filters and the actions behind them. All three go
 * through entries(), which handles order, checkmarks and the all-values item, and differ in the
 * parameter they read and write. An empty string means "no filter" throughout: as the current
 * value, as the argument of the all-values action and in the field title. A chosen entry copies
 * the parameters, changes its field, writes the whole set back and then starts the search, so the
 * search sees the new value.
 */
#include "search/FilterBarMenus.h"

#include "models/PlainTextOrder.h"

#include <algorithm>

namespace tivora {

PanelMenuEntries FilterBarMenus::entries(const QString& allTitle, const QStringList& values,
                                         const QString& current,
                                         const std::function<void(const QString&)>& choose) {
    QStringList sorted = values;
    // Sorts a copy, leaving the caller's list as it was. Values that compare equal keep their
    // given order, and duplicates stay as separate entries.
    std::stable_sort(sorted.begin(), sorted.end(), plainTextLess);
    PanelMenuEntries result{
        PanelMenuEntry::item(allTitle, current.isEmpty(), [choose] { choose(QString()); }),
        PanelMenuEntry::divider()};
    // The callback and value are captured by copy because the action runs later, after this call
    // has returned. When the current value is not in the list, no entry is checked.
    for (const QString& value : sorted) {
        result << PanelMenuEntry::item(value, value == current, [choose, value] { choose(value); });
    }
    return result;
}

PanelMenuEntries FilterBarMenus::warehouseEntries(const SearchParamsBinding& params,
                                                  const QStringList& warehouses,
                                                  const std::function<void()>& onSearch) {
    return entries(allWarehouses(), warehouses, params.get().warehouse,
                   [params, onSearch](const QString& value) {
                       ProductSearchParameters changed = params.get();
                       changed.warehouse = value;
                       params.set(changed);
                       onSearch();
                   });
}

PanelMenuEntries FilterBarMenus::categoryEntries(const SearchParamsBinding& params,
                                                 const QStringList& categories,
                                                 const std::function<void()>& onSearch) {
    return entries(allCategories(), categories, params.get().category,
                   [params, onSearch](const QString& value) {
                       ProductSearchParameters changed = params.get();
                       changed.category = value;
                       // A subcategory chosen under the previous category might match nothing in
                       // the new one. Choosing the same category again, or all categories, clears
                       // it as well. Both changes go into a single set(), so no state with a
                       // mismatched pair is written in between.
                       changed.subcategory.clear();
                       params.set(changed);
                       onSearch();
                   });
}

PanelMenuEntries FilterBarMenus::subcategoryEntries(const SearchParamsBinding& params,
                                                    const QStringList& subcategories,
                                                    const std::function<void()>& onSearch) {
    return entries(allSubcategories(), subcategories, params.get().subcategory,
                   [params, onSearch](const QString& value) {
                       ProductSearchParameters changed = params.get();
                       changed.subcategory = value;
                       params.set(changed);
                       // Must follow set(); called earlier, the search could still read the
                       // previous subcategory.
                       onSearch();
                   });
}

QString FilterBarMenus::allWarehouses() {
    return tr("All Warehouses", "Option to show all warehouses");
}

QString FilterBarMenus::allCategories() {
    return tr("All Categories", "Option to show all product categories");
}

QString FilterBarMenus::allSubcategories() {
    return tr("All Subcategories", "Option to show all product subcategories");
}

QString FilterBarMenus::fieldTitle(const QString& value, const QString& allTitle) {
    return value.isEmpty() ? allTitle : value;
}

} // namespace tivora

/*
 * Moves saved searches between the user's settings and one draft. `beginAdding` or `beginEditing`
 * fills the draft and records the open sheet, an editor changes it, and `saveDraft` uses the
 * recorded sheet to choose between adding and updating. The settings pointer clears itself when
 * the settings object is destroyed; reading then gives an empty list and saving does nothing.
 */
#include "search/SavedSearchesModel.h"

#include <QUuid>
#include <utility>

namespace tivora {

SavedSearchesModel::SavedSearchesModel(UserSettings* settings)
    : m_settings(settings) {}

QList<SavedSearch> SavedSearchesModel::savedSearches() const {
    return m_settings ? m_settings->savedSearches() : QList<SavedSearch>{};
}

ProductSearchParameters SavedSearchesModel::applied(const SavedSearch& search,
                                                    const ProductSearchParameters& current) {
    ProductSearchParameters params = search.searchParameters;
    // Tenant and warehouse belong to the current session, not the saved search, so whatever the
    // stored parameters hold for them is overwritten.
    params.tenant = current.tenant;
    params.warehouse = current.warehouse;
    return params;
}

void SavedSearchesModel::beginAdding(const ProductSearchParameters& current) {
    m_draft.name.clear();
    m_draft.colorName = QStringLiteral("blue");
    m_draft.iconName = iconForCategory(current.category);
    m_draft.searchParams = current;
    // Emptied because `applied` fills both from the search current at that time.
    m_draft.searchParams.tenant.clear();
    m_draft.searchParams.warehouse.clear();
    m_sheet = Sheet::add;
}

void SavedSearchesModel::beginEditing(const SavedSearch& search) {
    // A copy, so the id remains available for the save even if the settings list changes while the
    // sheet is open.
    m_selectedSearch = search;
    m_draft.name = search.name;
    m_draft.colorName = search.colorName;
    m_draft.iconName = search.iconName;
    m_draft.searchParams = search.searchParameters;
    m_sheet = Sheet::edit;
}

void SavedSearchesModel::deleteSavedSearch(const SavedSearch& search) {
    if (m_settings) {
        m_settings->removeSavedSearch(search.id);
    }
}

void SavedSearchesModel::saveNewSearch() {
    if (!m_settings) {
        return;
    }
    SavedSearch search;
    // Each call makes a fresh id, so saving the same draft twice gives two separate searches.
    search.id = QUuid::createUuid();
    search.name = m_draft.name;
    search.colorName = m_draft.colorName;
    search.iconName = m_draft.iconName;
    search.searchParameters = m_draft.searchParams;
    m_settings->addSavedSearch(search);
}

void SavedSearchesModel::saveEditedSearch() {
    if (!m_settings || !m_selectedSearch) {
        return;
    }
    // Built field by field, not copied from the selected search: a field added to `SavedSearch`
    // must be carried here, in `saveNewSearch` and in `beginEditing`, or an edit resets it.
    SavedSearch search;
    search.id = m_selectedSearch->id;
    search.name = m_draft.name;
    search.colorName = m_draft.colorName;
    search.iconName = m_draft.iconName;
    search.searchParameters = m_draft.searchParams;
    m_settings->updateSavedSearch(search);
}

// Call this before `closeSheet`, which sets the sheet to none and turns the save into a no-op. The
// sheet decides, not `m_selectedSearch`, which keeps its last value while adding.
void SavedSearchesModel::saveDraft() {
    switch (m_sheet) {
    case Sheet::add:
        saveNewSearch();
        break;
    case Sheet::edit:
        saveEditedSearch();
        break;
    case Sheet::none:
        break;
    }
}

QString SavedSearchesModel::iconForCategory(const QString& category) {
    static const std::pair<const char*, const char*> table[] = {
        {"iphone", "iphone"},          {"ipad", "ipad"},
        {"macbook", "laptopcomputer"}, {"imac", "desktopcomputer"},
        {"mac studio", "macstudio"},   {"mac mini", "macmini"},
        {"apple watch", "applewatch"}, {"apple tv", "appletv"},
        {"airpods", "airpods"},
    };
    const QString lower = category.toLower();
    for (const auto& [name, symbol] : table) {
        // The whole name must match: "MacBook" lower-cases to "macbook" and gives
        // "laptopcomputer", while "MacBook Air" falls through to "iphone".
        if (lower == QLatin1String(name)) {
            return QString::fromLatin1(symbol);
        }
    }
    return QStringLiteral("iphone");
}

} // namespace tivora

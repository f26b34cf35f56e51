#pragma once

#include "models/ProductSearchParameters.h"
#include "settings/SavedSearch.h"
#include "settings/UserSettings.h"

#include <QPointer>
#include <QString>
#include <optional>

namespace tivora {

// The saved-search bar's operations over the user's settings, and the working copy that its editor
// sheets edit. Nothing in the working copy reaches the settings until a save; every save stores the
// settings record at once. Main thread only.
class SavedSearchesModel {
public:
    // What an editor sheet edits.
    struct Draft {
        QString name;
        QString colorName = QStringLiteral("blue");
        QString iconName = QStringLiteral("iphone");
        ProductSearchParameters searchParams;
    };

    enum class Sheet { none, add, edit };

    explicit SavedSearchesModel(UserSettings* settings);

    void setSettings(UserSettings* settings) { m_settings = settings; }
    UserSettings* settings() const { return m_settings; }
    QList<SavedSearch> savedSearches() const;

    // The parameters after applying `search` over `current`: everything from the saved search except
    // tenant and warehouse, which stay as they are.
    static ProductSearchParameters applied(const SavedSearch& search, const ProductSearchParameters& current);

    // The working copy starts from the current search (tenant and warehouse emptied), the colour blue
    // and the category's icon; the add sheet opens.
    void beginAdding(const ProductSearchParameters& current);
    // The working copy is the saved search as stored; the edit sheet opens.
    void beginEditing(const SavedSearch& search);
    // Removes the saved search at once, without asking.
    void deleteSavedSearch(const SavedSearch& search);
    // Appends a new saved search (new id) built from the working copy.
    void saveNewSearch();
    // Replaces the saved search being edited by the working copy, keeping its id and place; nothing
    // happens when none is being edited or it is gone from the list.
    void saveEditedSearch();
    // Runs the save that belongs to the open sheet.
    void saveDraft();

    // The sheet that is open; closing it keeps the working copy.
    Sheet sheet() const { return m_sheet; }
    void closeSheet() { m_sheet = Sheet::none; }

    Draft& draft() { return m_draft; }
    const Draft& draft() const { return m_draft; }
    const std::optional<SavedSearch>& selectedSearch() const { return m_selectedSearch; }

    // The editor's icon for a category (compared lower-cased and exactly); "iphone" for anything else.
    static QString iconForCategory(const QString& category);

private:
    QPointer<UserSettings> m_settings;
    Draft m_draft;
    Sheet m_sheet = Sheet::none;
    std::optional<SavedSearch> m_selectedSearch;
};

} // namespace tivora

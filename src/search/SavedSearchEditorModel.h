#pragma once

#include "models/DropdownOptions.h"
#include "models/Expected.h"
#include "models/PanelMenuEntry.h"
#include "search/SavedSearchesModel.h"

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace tivora {

// The saved-search editor sheet's logic: it edits the saved-search bar's working copy in place, works
// out the title and whether Save is possible, and loads the category and subcategory choices, with
// built-in lists where the catalogue has none. One model per presentation of the sheet.
// Main thread only.
class SavedSearchEditorModel : public QObject {
    Q_OBJECT

public:
    using OptionsResult = Expected<DropdownOptions, QString>; // error: its localized description
    using OptionsCompletion = std::function<void(OptionsResult)>;
    // Loads the drop-down choices for a tenant; the completion may run on any thread, once.
    using OptionsLoader = std::function<void(const QString& tenant, OptionsCompletion)>;

    struct IconChoice {
        QString name;       // shown under the icon, not translated
        QString systemName; // the symbol
    };

    static const QList<IconChoice>& availableIcons();
    static const QStringList& fallbackCategories();
    static const QStringList& fallbackSubcategories();
    static const QStringList& fallbackWarehouses();

    SavedSearchEditorModel(SavedSearchesModel::Draft& draft, OptionsLoader loader, QObject* parent = nullptr);

    const SavedSearchesModel::Draft& draft() const { return m_draft; }

    // The typed name, or "New Saved Search" while the name is empty.
    QString title() const;
    // Any name with at least one character, spaces included.
    bool canSave() const { return !m_draft.name.isEmpty(); }

    void setName(const QString& name);
    void setColorName(const QString& colorName);
    void setIconName(const QString& iconName);
    void setSearchText(const QString& text);
    void setExcludeText(const QString& text);
    void setCategory(const QString& category);       // clears the subcategory
    void setSubcategory(const QString& subcategory); // keeps the category

    // "All Categories", a divider, then "Loading..." (inert) while loading, else the categories in
    // plain text order. Choosing one sets the category and clears the subcategory.
    PanelMenuEntries categoryEntries();
    // "All Subcategories", a divider, then "Loading..." or `subcategoryChoices` in plain text order.
    PanelMenuEntries subcategoryEntries();
    // The subcategories containing the category (case-sensitive) in list order; all of them when the
    // category is empty or none contains it.
    QStringList subcategoryChoices() const;
    // The menu buttons' texts: the value, or the all-values text when it is empty.
    QString categoryTitle() const;
    QString subcategoryTitle() const;

    // Starts a load of the choices; the result arrives through the main queue. A result that arrives
    // after `dismiss` (or after the model is gone) is dropped.
    void loadDropdownOptions();
    // Takes a load's result: the lists as delivered, an empty category or subcategory list replaced by
    // the built-in one, or all built-in lists after an error (which is logged).
    void applyDropdownOptions(const OptionsResult& result);
    // The sheet has closed.
    void dismiss() { m_dismissed = true; }

    bool isLoadingOptions() const { return m_isLoadingOptions; }
    const DropdownOptions& dropdownOptions() const { return m_dropdownOptions; }

Q_SIGNALS:
    // The working copy, the loading state or the choices changed.
    void changed();

private:
    SavedSearchesModel::Draft& m_draft;
    OptionsLoader m_loader;
    DropdownOptions m_dropdownOptions;
    bool m_isLoadingOptions = false;
    bool m_dismissed = false;
};

} // namespace tivora

/*
 * Edits the draft through a reference and emits `changed` after each setter, so a view can reread
 * title, menus and state from one signal. The menus are built anew on each call from the draft and
 * the loaded choices, and their entries call back into the setters. Loading passes through three
 * steps: the flag goes up, the loader runs, and its result is posted to the main queue, where
 * `applyDropdownOptions` fills the choices and lowers the flag.
 */
#include "search/SavedSearchEditorModel.h"

#include "models/PlainTextOrder.h"
#include "platform/Log.h"
#include "platform/MainQueue.h"

#include <QPointer>
#include <algorithm>

namespace tivora {

namespace {

// Takes its list by value, so the loaded choices keep their delivered order; values that compare
// equal stay in that order too.
QStringList sortedPlain(QStringList values) {
    std::stable_sort(values.begin(), values.end(), plainTextLess);
    return values;
}

} // namespace

const QList<SavedSearchEditorModel::IconChoice>& SavedSearchEditorModel::availableIcons() {
    // The first nine symbols are also the ones `SavedSearchesModel::iconForCategory` picks from,
    // so a preset icon has an entry here. Rename a symbol in both places.
    static const QList<IconChoice> icons{
        {QStringLiteral("iPhone"), QStringLiteral("iphone")},
        {QStringLiteral("iPad"), QStringLiteral("ipad")},
        {QStringLiteral("MacBook"), QStringLiteral("laptopcomputer")},
        {QStringLiteral("iMac"), QStringLiteral("desktopcomputer")},
        {QStringLiteral("Mac Studio"), QStringLiteral("macstudio")},
        {QStringLiteral("Mac Mini"), QStringLiteral("macmini")},
        {QStringLiteral("Apple Watch"), QStringLiteral("applewatch")},
        {QStringLiteral("Apple TV"), QStringLiteral("appletv")},
        {QStringLiteral("AirPods"), QStringLiteral("airpods")},
        {QStringLiteral("Accessories"), QStringLiteral("bag")},
        {QStringLiteral("Software"), QStringLiteral("app.gift")},
        {QStringLiteral("Services"), QStringLiteral("wrench.and.screwdriver")},
    };
    return icons;
}

const QStringList& SavedSearchEditorModel::fallbackCategories() {
    static const QStringList list{"iPhone", "MacBook", "iPad", "Apple Watch", "AirPods"};
    return list;
}

const QStringList& SavedSearchEditorModel::fallbackSubcategories() {
    static const QStringList list{"iPhone 16", "iPhone 16 Pro", "MacBook Air", "MacBook Pro", "iPad Pro"};
    return list;
}

const QStringList& SavedSearchEditorModel::fallbackWarehouses() {
    static const QStringList list{"Lund", "Stockholm", QStringLiteral("Göteborg"), QStringLiteral("Malmö")};
    return list;
}

// The draft is not copied: it must outlive this model, and each edit is visible to its owner at
// once, before any save.
SavedSearchEditorModel::SavedSearchEditorModel(SavedSearchesModel::Draft& draft, OptionsLoader loader,
                                               QObject* parent)
    : QObject(parent)
    , m_draft(draft)
    , m_loader(std::move(loader)) {}

QString SavedSearchEditorModel::title() const {
    return m_draft.name.isEmpty() ? tr("New Saved Search", "Header for new saved search editor")
                                  : m_draft.name;
}

void SavedSearchEditorModel::setName(const QString& name) {
    m_draft.name = name;
    Q_EMIT changed();
}

void SavedSearchEditorModel::setColorName(const QString& colorName) {
    m_draft.colorName = colorName;
    Q_EMIT changed();
}

void SavedSearchEditorModel::setIconName(const QString& iconName) {
    m_draft.iconName = iconName;
    Q_EMIT changed();
}

void SavedSearchEditorModel::setSearchText(const QString& text) {
    m_draft.searchParams.searchText = text;
    Q_EMIT changed();
}

void SavedSearchEditorModel::setExcludeText(const QString& text) {
    m_draft.searchParams.excludeText = text;
    Q_EMIT changed();
}

void SavedSearchEditorModel::setCategory(const QString& category) {
    m_draft.searchParams.category = category;
    // A subcategory chosen under the old category may not fit the new one. When setting both, set
    // the category first, or the subcategory is lost.
    m_draft.searchParams.subcategory.clear();
    Q_EMIT changed();
}

void SavedSearchEditorModel::setSubcategory(const QString& subcategory) {
    m_draft.searchParams.subcategory = subcategory;
    Q_EMIT changed();
}

PanelMenuEntries SavedSearchEditorModel::categoryEntries() {
    const QString& current = m_draft.searchParams.category;
    // An empty string stands for no restriction, so the first entry is checked when the category
    // is empty and choosing it stores an empty one. It stays usable during a load.
    PanelMenuEntries entries{
        PanelMenuEntry::item(tr("All Categories", "Option to show all product categories"), current.isEmpty(),
                             [this] { setCategory(QString()); }),
        PanelMenuEntry::divider()};
    if (m_isLoadingOptions) {
        // The empty action is what makes this entry inert.
        entries << PanelMenuEntry::item(tr("Loading...", "Loading indicator text"), false, {});
        return entries;
    }
    for (const QString& value : sortedPlain(m_dropdownOptions.parentCategories)) {
        // `value` is captured by copy because the sorted list is gone by the time an entry is
        // chosen. `this` is captured plainly, so the entries must not be triggered after the model
        // is destroyed.
        entries << PanelMenuEntry::item(value, value == current, [this, value] { setCategory(value); });
    }
    return entries;
}

PanelMenuEntries SavedSearchEditorModel::subcategoryEntries() {
    const QString& current = m_draft.searchParams.subcategory;
    PanelMenuEntries entries{
        PanelMenuEntry::item(tr("All Subcategories", "Option to show all product subcategories"),
                             current.isEmpty(), [this] { setSubcategory(QString()); }),
        PanelMenuEntry::divider()};
    if (m_isLoadingOptions) {
        entries << PanelMenuEntry::item(tr("Loading...", "Loading indicator text"), false, {});
        return entries;
    }
    // The choices are narrowed by category first and sorted afterwards, so the order shown does
    // not depend on which of the two lists `subcategoryChoices` returns.
    for (const QString& value : sortedPlain(subcategoryChoices())) {
        entries << PanelMenuEntry::item(value, value == current, [this, value] { setSubcategory(value); });
    }
    return entries;
}

QStringList SavedSearchEditorModel::subcategoryChoices() const {
    const QString& category = m_draft.searchParams.category;
    const QStringList& all = m_dropdownOptions.subCategories;
    if (category.isEmpty()) {
        return all;
    }
    QStringList matching;
    for (const QString& subcategory : all) {
        // The link between the lists is by text alone: "iPhone" keeps "iPhone 16" and "iPhone 16
        // Pro" but drops "MacBook Air".
        if (subcategory.contains(category, Qt::CaseSensitive)) {
            matching << subcategory;
        }
    }
    // With the built-in lists, "Apple Watch" occurs in no subcategory, so all five are offered
    // rather than an empty menu.
    return matching.isEmpty() ? all : matching;
}

QString SavedSearchEditorModel::categoryTitle() const {
    const QString& value = m_draft.searchParams.category;
    return value.isEmpty() ? tr("All Categories", "Option to show all product categories") : value;
}

QString SavedSearchEditorModel::subcategoryTitle() const {
    const QString& value = m_draft.searchParams.subcategory;
    return value.isEmpty() ? tr("All Subcategories", "Option to show all product subcategories") : value;
}

void SavedSearchEditorModel::loadDropdownOptions() {
    // Set and announced before the loader starts, so that a menu opened in the meantime shows the
    // loading entry instead of old choices.
    m_isLoadingOptions = true;
    Q_EMIT changed();
    if (!m_loader) {
        return;
    }
    QPointer<SavedSearchEditorModel> self(this);
    m_loader(m_draft.searchParams.tenant, [self](OptionsResult result) {
        // The completion may run on another thread, so it only forwards the result. The pointer
        // and the dismissed flag are tested inside the posted call, on the main thread, because
        // the model can be closed or destroyed while the call waits.
        MainQueue::post([self, result = std::move(result)] {
            if (self && !self->m_dismissed) {
                self->applyDropdownOptions(result);
            }
        });
    });
}

void SavedSearchEditorModel::applyDropdownOptions(const OptionsResult& result) {
    // Lowered for success and failure alike; otherwise a failed load would leave the menus at
    // their loading entry.
    m_isLoadingOptions = false;
    if (!result) {
        Log::write("Failed to fetch dropdown options: %1", result.error());
        m_dropdownOptions = {fallbackCategories(), fallbackSubcategories(), fallbackWarehouses()};
    } else {
        // Each list is judged separately: delivered categories with no subcategories keep the
        // former and get the built-in latter. An empty warehouse list stays empty here, unlike
        // after an error.
        m_dropdownOptions = *result;
        if (m_dropdownOptions.parentCategories.isEmpty()) {
            m_dropdownOptions.parentCategories = fallbackCategories();
        }
        if (m_dropdownOptions.subCategories.isEmpty()) {
            m_dropdownOptions.subCategories = fallbackSubcategories();
        }
    }
    Q_EMIT changed();
}

} // namespace tivora

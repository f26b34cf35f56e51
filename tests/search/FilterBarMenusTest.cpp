/*
 * Checks the menus for warehouse, category and subcategory: which entries they list and what
 * choosing one does. Entries are built from a binding, the available values and a search callback.
 * Choosing one reads the current parameters through the binding, writes back a changed set and
 * then asks for a search. A fake view holds the parameters and logs both steps in one list, so
 * their order can be compared.
 */
#include "search/FilterBarMenus.h"

#include <gtest/gtest.h>

namespace tivora {
namespace {

// An entry as the menu shows it: "—" for a divider, "✓title" for a checked item.
QStringList shown(const PanelMenuEntries& entries) {
    QStringList lines;
    for (const PanelMenuEntry& entry : entries) {
        // The divider test comes first, so a divider's title and check mark are never looked at.
        lines << (entry.isDivider() ? QStringLiteral("—") : (entry.selected ? "✓" : "") + entry.title);
    }
    return lines;
}

TEST(FilterBarMenusTest, EntriesInCodePointOrderCheckedByExactEquality) {
    struct Case {
        const char* name;
        QStringList values;
        QString current;
        QStringList expected;
    };
    const QString all = QStringLiteral("All");
    // In the ordering case, Z (U+005A) comes before a (U+0061), and Å (U+00C5) after both. Without
    // normalization the decomposed name would start with a plain A and land between Apple and
    // Zeta. Once composed, both names start with Ång, and e sorts before s. The titles keep their
    // original spelling.
    const std::vector<Case> cases{
        {"EmptyValueChecksAll", {"b", "a"}, "", {"✓All", "—", "a", "b"}},
        {"NoValuesBeforeAnySearch", {}, "", {"✓All", "—"}},
        // Capitals before small letters, not by locale; a decomposed Å sorts as the precomposed one.
        {"CodePointOrderAfterNormalization",
         {"iPhone", "alpha", "Zeta", "Apple", QStringLiteral("\u00c5ngstr\u00f6m"),
          QStringLiteral("A\u030angel")},
         "Zeta",
         {"All", "—", "Apple", "✓Zeta", "alpha", "iPhone", QStringLiteral("A\u030angel"),
          QStringLiteral("\u00c5ngstr\u00f6m")}},
        {"CaseMatters", {"Apple", "apple"}, "apple", {"All", "—", "Apple", "✓apple"}},
        {"ValueNotInListChecksNothing", {"Lund", "Malmö"}, "Kiruna", {"All", "—", "Lund", "Malmö"}},
    };
    for (const Case& c : cases) {
        // The action does nothing because only the list is examined; comparing it whole covers
        // order, divider and check mark together.
        EXPECT_EQ(shown(FilterBarMenus::entries(all, c.values, c.current, [](const QString&) {})), c.expected)
            << c.name;
    }
}

// The search view's parameters and the searches asked for, in the order things happened.
struct FakeSearchView {
    ProductSearchParameters params{"se", "Lund", "iPhone", "iPhone 16", "pro", ""};
    QStringList log;
    // Both functions capture this view, so it must outlive any entries built from them. The setter
    // replaces the whole set, so an action has to pass on the fields it does not change.
    SearchParamsBinding binding() {
        return {[this] { return params; },
                [this](const ProductSearchParameters& p) {
                    params = p;
                    log << "set " + p.warehouse + "/" + p.category + "/" + p.subcategory;
                }};
    }
    std::function<void()> onSearch() {
        return [this] {
            log << "search";
        };
    }
};

void choose(const PanelMenuEntries& entries, const QString& title) {
    for (const PanelMenuEntry& entry : entries) {
        if (!entry.isDivider() && entry.title == title) {
            entry.action();
            return;
        }
    }
    // FAIL() returns from the enclosing function, which must therefore be void; the calling test
    // carries on.
    FAIL() << "no entry " << title.toStdString();
}

TEST(FilterBarMenusTest, ChoicesWriteTheirFieldThenSearchOnce) {
    FakeSearchView view;
    choose(FilterBarMenus::warehouseEntries(view.binding(), {"Lund", "Malmö"}, view.onSearch()), "Malmö");
    choose(FilterBarMenus::subcategoryEntries(view.binding(), {"iPhone 16"}, view.onSearch()), "iPhone 16");
    // Leaving iPhone for iPad also empties "iPhone 16", and both changes arrive in a single write.
    choose(FilterBarMenus::categoryEntries(view.binding(), {"iPad", "iPhone"}, view.onSearch()), "iPad");
    choose(FilterBarMenus::subcategoryEntries(view.binding(), {}, view.onSearch()), "All Subcategories");
    choose(FilterBarMenus::categoryEntries(view.binding(), {"iPad"}, view.onSearch()), "All Categories");
    choose(FilterBarMenus::warehouseEntries(view.binding(), {"Lund"}, view.onSearch()), "All Warehouses");
    // Six choices give twelve log lines, each write directly followed by its search, so the search
    // sees the new parameters. The "All" entries write an empty string.
    EXPECT_EQ(view.log, (QStringList{"set Malmö/iPhone/iPhone 16", "search",
                                     // the checked entry still writes and searches
                                     "set Malmö/iPhone/iPhone 16", "search",
                                     // a category clears the subcategory
                                     "set Malmö/iPad/", "search", "set Malmö/iPad/", "search", "set Malmö//",
                                     "search", "set //", "search"}));
}

TEST(FilterBarMenusTest, ActionReadsTheParametersWhenChosen) {
    FakeSearchView view;
    const PanelMenuEntries entries =
        FilterBarMenus::categoryEntries(view.binding(), {"Mac"}, view.onSearch());
    // Changed after the entries were built. An action holding a copy from that time would put the
    // old search text back when it writes.
    view.params.searchText = "typed while the menu was open";
    choose(entries, "Mac");
    EXPECT_EQ(view.params.searchText, "typed while the menu was open");
    EXPECT_EQ(view.params.tenant, "se");
    EXPECT_EQ(view.params.category, "Mac");
}

TEST(FilterBarMenusTest, FieldTitles) {
    // An empty value shows the given "All" label; any other value is shown as it is and the label
    // is ignored.
    EXPECT_EQ(FilterBarMenus::fieldTitle("", FilterBarMenus::allWarehouses()), "All Warehouses");
    EXPECT_EQ(FilterBarMenus::fieldTitle("Kiruna", FilterBarMenus::allCategories()), "Kiruna");
    EXPECT_EQ(FilterBarMenus::allSubcategories(), "All Subcategories");
}

} // namespace
} // namespace tivora

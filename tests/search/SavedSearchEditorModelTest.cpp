/*
 * Drives the editor model for a saved search and reads back its titles, menus and the draft it
 * edits. The fixture owns the draft and a queue of unanswered option loads, so a test decides when
 * a load ends and with what. Menus are checked as plain text lines, and choices are made by
 * running an entry's action. A load has to be started before it can be answered.
 */
#include "search/SavedSearchEditorModel.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

namespace tivora {
namespace {

// Renders a menu as one string per entry so that whole menus compare in one go: a divider becomes
// a dash, and a selected entry gets a tick directly before its title, as in "✓All Categories".
QStringList shown(const PanelMenuEntries& entries) {
    QStringList lines;
    for (const PanelMenuEntry& entry : entries) {
        lines << (entry.isDivider() ? QStringLiteral("—") : (entry.selected ? "✓" : "") + entry.title);
    }
    return lines;
}

// Runs the first enabled entry with this title, as a click would. Disabled entries are passed
// over, so choosing "Loading..." ends in the failure below.
void choose(const PanelMenuEntries& entries, const QString& title) {
    for (const PanelMenuEntry& entry : entries) {
        if (entry.isEnabled() && entry.title == title) {
            entry.action();
            return;
        }
    }
    FAIL() << "no entry " << title.toStdString();
}

// The editor over a working copy, with a loader whose answers the test hands out.
class SavedSearchEditorModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink captures the fixture, so TearDown has to replace it before the fixture is
        // destroyed.
        Log::setSink([this](const QString& line) { logLines << line; });
    }
    void TearDown() override { Log::setSink({}); }

    std::unique_ptr<SavedSearchEditorModel> makeModel() {
        return std::make_unique<SavedSearchEditorModel>(
            draft, [this](const QString&, SavedSearchEditorModel::OptionsCompletion done) {
                // Nothing is answered here; the completion waits in the queue until answer() is
                // called, which leaves the model in its loading state.
                pending.push_back(std::move(done));
            });
    }

    // Answers the oldest load and lets the main queue deliver it.
    void answer(SavedSearchEditorModel::OptionsResult result) {
        // The completion leaves the queue before it runs, so a load started from inside it could
        // append to the vector without disturbing this call. The queue must not be empty here.
        auto done = std::move(pending.front());
        pending.erase(pending.begin());
        done(std::move(result));
        QCoreApplication::processEvents();
    }

    // The model writes into this object directly. As a fixture member it outlives the models,
    // which are local to the test bodies.
    SavedSearchesModel::Draft draft;
    std::vector<SavedSearchEditorModel::OptionsCompletion> pending;
    QStringList logLines;
};

TEST_F(SavedSearchEditorModelTest, TitleAndSaveFollowTheName) {
    auto model = makeModel();
    struct Step {
        QString name;
        QString title;
        bool canSave;
    };
    // Only an empty name blocks saving and brings back the default title. The name is not trimmed,
    // so two blanks are a valid name and are shown as they are.
    for (const Step& step : std::vector<Step>{{"", "New Saved Search", false},
                                              {"M", "M", true},
                                              {"", "New Saved Search", false},
                                              {"  ", "  ", true},
                                              {"Macs & more", "Macs & more", true}}) {
        model->setName(step.name);
        EXPECT_EQ(model->title(), step.title);
        EXPECT_EQ(model->canSave(), step.canSave) << step.name.toStdString();
    }
    EXPECT_EQ(draft.name, "Macs & more"); // edits go straight into the working copy
}

TEST_F(SavedSearchEditorModelTest, MenusShowLoadingUntilTheOptionsArrive) {
    auto model = makeModel();
    model->loadDropdownOptions();
    EXPECT_TRUE(model->isLoadingOptions());
    EXPECT_EQ(shown(model->categoryEntries()), (QStringList{"✓All Categories", "—", "Loading..."}));
    EXPECT_EQ(shown(model->subcategoryEntries()), (QStringList{"✓All Subcategories", "—", "Loading..."}));
    // Index 2 is the "Loading..." row, after the "All Categories" entry and the divider.
    EXPECT_FALSE(model->categoryEntries()[2].isEnabled());

    // The categories arrive as Phones, Apple and are listed sorted.
    answer(DropdownOptions{{"Phones", "Apple"}, {"iPhone 16"}, {"Lund"}});
    EXPECT_FALSE(model->isLoadingOptions());
    EXPECT_EQ(shown(model->categoryEntries()), (QStringList{"✓All Categories", "—", "Apple", "Phones"}));
}

TEST_F(SavedSearchEditorModelTest, FallbacksReplaceFailuresAndEmptyLists) {
    auto model = makeModel();
    model->loadDropdownOptions();
    // A failed load is logged and then handled like a result: the three built-in lists take its
    // place and the menus remain usable.
    answer(SavedSearchEditorModel::OptionsResult(makeUnexpected(QStringLiteral("No catalogue"))));
    EXPECT_EQ(logLines, (QStringList{"Failed to fetch dropdown options: No catalogue"}));
    EXPECT_EQ(model->dropdownOptions(), (DropdownOptions{SavedSearchEditorModel::fallbackCategories(),
                                                         SavedSearchEditorModel::fallbackSubcategories(),
                                                         SavedSearchEditorModel::fallbackWarehouses()}));
    // The sort is case-sensitive, so capitals come first: "MacBook" stands before "iPad".
    EXPECT_EQ(shown(model->categoryEntries()),
              (QStringList{"✓All Categories", "—", "AirPods", "Apple Watch", "MacBook", "iPad", "iPhone"}));

    // Categories but no subcategories: the catalogue's categories, the built-in subcategories; an empty
    // warehouse list stays empty.
    model->loadDropdownOptions();
    answer(DropdownOptions{{"Phones"}, {}, {}});
    EXPECT_EQ(model->dropdownOptions(),
              (DropdownOptions{{"Phones"}, SavedSearchEditorModel::fallbackSubcategories(), {}}));
}

TEST_F(SavedSearchEditorModelTest, SubcategoryChoicesFollowTheCategory) {
    auto model = makeModel();
    // Puts the options in place directly, without the loader or the event queue.
    model->applyDropdownOptions(DropdownOptions{
        SavedSearchEditorModel::fallbackCategories(), SavedSearchEditorModel::fallbackSubcategories(), {}});
    const std::vector<std::pair<QString, QStringList>> cases{
        {"iPhone", {"iPhone 16", "iPhone 16 Pro"}},
        {"MacBook", {"MacBook Air", "MacBook Pro"}},
        // None contains it (the test is case-sensitive): all of them, sorted.
        {"Apple Watch", {"MacBook Air", "MacBook Pro", "iPad Pro", "iPhone 16", "iPhone 16 Pro"}},
        {"iphone", {"MacBook Air", "MacBook Pro", "iPad Pro", "iPhone 16", "iPhone 16 Pro"}},
        {"", {"MacBook Air", "MacBook Pro", "iPad Pro", "iPhone 16", "iPhone 16 Pro"}},
    };
    for (const auto& [category, expected] : cases) {
        // The entries are built from the draft at the time of the call, so changing the category
        // here is enough to change the next menu.
        draft.searchParams.category = category;
        QStringList entries = shown(model->subcategoryEntries());
        // Skips the "All Subcategories" entry and the divider, leaving the choices themselves. For
        // "iPhone" these are the two names that contain it.
        EXPECT_EQ(entries.mid(2), expected) << category.toStdString();
    }
}

TEST_F(SavedSearchEditorModelTest, MenuChoicesAndTitles) {
    auto model = makeModel();
    model->applyDropdownOptions(DropdownOptions{{"iPhone", "iPad"}, {"iPhone 16", "iPad Pro"}, {}});
    EXPECT_EQ(model->categoryTitle(), "All Categories");
    choose(model->categoryEntries(), "iPhone");
    choose(model->subcategoryEntries(), "iPhone 16");
    EXPECT_EQ(model->subcategoryTitle(), "iPhone 16");
    choose(model->categoryEntries(), "iPad"); // a category clears the subcategory
    EXPECT_EQ(draft.searchParams.category, "iPad");
    EXPECT_EQ(draft.searchParams.subcategory, "");
    choose(model->subcategoryEntries(), "iPad Pro");
    choose(model->subcategoryEntries(), "All Subcategories"); // keeps the category
    EXPECT_EQ(draft.searchParams.category, "iPad");
    EXPECT_EQ(draft.searchParams.subcategory, "");
    // Fills the subcategory again, so that the last two checks see both fields change from a set
    // value to empty.
    choose(model->subcategoryEntries(), "iPad Pro");
    choose(model->categoryEntries(), "All Categories"); // clears both
    EXPECT_EQ(draft.searchParams.category, "");
    EXPECT_EQ(draft.searchParams.subcategory, "");
}

TEST_F(SavedSearchEditorModelTest, LateLoadsAreDropped) {
    auto model = makeModel();
    model->loadDropdownOptions();
    // Dismissing before the answer means the result is ignored. The lists stay empty; not even the
    // built-in ones are filled in.
    model->dismiss();
    answer(DropdownOptions{{"Phones"}, {"iPhone"}, {}});
    EXPECT_TRUE(model->dropdownOptions().parentCategories.isEmpty());

    // A result for a model that is gone reaches nothing.
    auto second = makeModel();
    second->loadDropdownOptions();
    // The completion is still in the queue after the model is destroyed, so the next answer calls
    // it with no model behind it. The test passes if that call returns normally.
    second.reset();
    answer(DropdownOptions{{"Phones"}, {"iPhone"}, {}});
    SUCCEED();
}

TEST_F(SavedSearchEditorModelTest, IconTableInOrder) {
    const auto& icons = SavedSearchEditorModel::availableIcons();
    // Stops the test on a wrong count, so front() and back() are not called on an empty list.
    ASSERT_EQ(icons.size(), 12);
    EXPECT_EQ(icons.front().systemName, "iphone");
    EXPECT_EQ(icons.back().name, "Services");
    EXPECT_EQ(icons.back().systemName, "wrench.and.screwdriver");
}

} // namespace
} // namespace tivora

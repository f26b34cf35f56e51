/*
 * Drives the saved-search bar and its editor sheet with clicks and keys, then checks the widgets,
 * the settings in memory and the record on disk. The bar reads and writes the current search
 * through the fixture's params and reports a started search by raising a counter, so a button's
 * effect can be read from those two members. Tests that compare stored names first save their
 * starting list, because those names are read from disk and not from the live settings object.
 */
#include "search/ui/SavedSearchesView.h"

#include "search/SavedSearchEditorModel.h"
#include "search/ui/IconChoiceButton.h"
#include "search/ui/SavedSearchButton.h"
#include "search/ui/SavedSearchEditorView.h"
#include "settings/SettingsFixture.h"
#include "support/DropdownDriver.h"
#include "ui/Colors.h"
#include "ui/IconTextButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace tivora {
namespace {

// The name doubles as the search text. "dk" and "Malmö" differ from the fixture's "se" and "Lund",
// so a test can tell whether tenant and warehouse came from the saved search or from the current
// one.
SavedSearch saved(const QString& name, const QString& category) {
    SavedSearch search;
    search.id = QUuid::createUuid();
    search.name = name;
    search.colorName = "green";
    search.iconName = "ipad";
    search.searchParameters = {"dk", "Malmö", category, "", name, ""};
    return search;
}

// The bar in a window over a real settings object in a temporary home; the editor's options load
// answers at once.
class SavedSearchesViewTest : public test::SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        settings = settingsStore.makeFreshGeneralDefaults();
        settings->setUserId(QStringLiteral("anna@example.com"));
        bar = new SavedSearchesView(
            settings.get(),
            {[this] { return params; },
             [this](const ProductSearchParameters& p) {
                 params = p;
             }},
            [this] { ++searches; },
            [](const QString&, SavedSearchEditorModel::OptionsCompletion done) {
                // The completion runs inside the loader call, so the options arrive before the
                // loader returns.
                done(DropdownOptions{
                    {"iPhone", "MacBook", "Cables & Chargers"}, {"MacBook Air", "iPhone 16"}, {}});
            },
            &window);
        window.resize(600, 200);
        window.show();
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs against
        // a window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override {
        // The bar goes first, while the settings it points to and the base fixture's environment
        // still exist. Deleting a child also takes it out of its parent window, so the window does
        // not delete it again.
        delete bar;
        SettingsFixture::TearDown();
    }

    // Decodes the record on disk, so a change made in memory but not saved does not show here. A
    // missing record gives an empty list.
    QStringList storedNames() const {
        QStringList names;
        const std::optional<QByteArray> record = onDisk(settings->storageKey());
        if (record) {
            for (const SavedSearch& search : (*UserSettings::decode(*record))->savedSearches()) {
                names << search.name;
            }
        }
        return names;
    }

    // Returns null if the click opened no sheet, so callers assert on the result first. The
    // outcome of the wait is discarded: after 2 seconds the editor is returned even if its options
    // are still loading.
    SavedSearchEditorView* openEditor() {
        QTest::mouseClick(bar->addButton(), Qt::LeftButton);
        SavedSearchEditorView* editor = bar->editor();
        if (editor) {
            (void)QTest::qWaitFor([&] { return !editor->model().isLoadingOptions(); }, 2000);
        }
        return editor;
    }

    std::unique_ptr<UserSettings> settings;
    // All six values are filled, so a field that a test expects to be emptied has something to
    // lose.
    ProductSearchParameters params{"se", "Lund", "MacBook", "MacBook Air", "m3", "refurb"};
    int searches = 0;
    QWidget window;
    SavedSearchesView* bar = nullptr;
};

TEST_F(SavedSearchesViewTest, HintOnlyWhileEmptyButtonsInListOrder) {
    EXPECT_TRUE(bar->hintLabel()->isVisibleTo(bar));
    EXPECT_EQ(bar->hintLabel()->text(), "Save the current search.");
    EXPECT_TRUE(bar->buttons().isEmpty());

    // The buttons are checked right after the call with no event processing between, so the bar
    // has to rebuild itself while the settings change. The '&' in the name must come through
    // single in the accessible name.
    settings->setSavedSearches({saved("Pads & Pens", "iPad"), saved("Macs", "MacBook")});
    ASSERT_EQ(bar->buttons().size(), 2);
    EXPECT_EQ(bar->buttons()[0]->savedSearch().name, "Pads & Pens");
    EXPECT_EQ(bar->buttons()[0]->accessibleName(), "Pads & Pens");
    EXPECT_FALSE(bar->hintLabel()->isVisibleTo(bar));
}

// A desktop switching between light and dark while the panel runs recolours the hint and the add
// symbol in the new palette's secondary colour.
TEST_F(SavedSearchesViewTest, HintAndAddSymbolFollowAPaletteChange) {
    QPalette dark = bar->palette();
    dark.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x1E));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(0x2A, 0x2A, 0x2A));
    dark.setColor(QPalette::Text, Qt::white);
    // Taken before the palette changes, as the later comparison needs the symbol drawn in the old
    // colour.
    const QImage lightSymbol = bar->addButton()->icon().pixmap(bar->addButton()->iconSize()).toImage();
    bar->setPalette(dark);
    EXPECT_EQ(bar->hintLabel()->palette().color(QPalette::WindowText),
              Colors::color(Colors::Name::secondary, bar->palette()));
    EXPECT_NE(bar->addButton()->icon().pixmap(bar->addButton()->iconSize()).toImage(), lightSymbol);
}

TEST_F(SavedSearchesViewTest, ClickAppliesKeepingTenantAndWarehouseThenSearchesOnce) {
    settings->setSavedSearches({saved("Pads", "iPad")});
    QTest::mouseClick(bar->buttons()[0], Qt::LeftButton);
    // Tenant and warehouse stay "se" and "Lund" instead of the saved "dk" and "Malmö". The empty
    // saved values overwrite as well: "MacBook Air" and "refurb" are gone.
    EXPECT_EQ(params.toJson(), (ProductSearchParameters{"se", "Lund", "iPad", "", "Pads", ""}).toJson());
    EXPECT_EQ(searches, 1);
}

TEST_F(SavedSearchesViewTest, AddSheetSavesANewSearchLast) {
    settings->setSavedSearches({saved("First", "")});
    // Puts "First" on disk, so the later checks can tell an unchanged record from one that was
    // never written.
    settings->save();
    SavedSearchEditorView* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->titleLabel()->text(), "New Saved Search");
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    EXPECT_EQ(editor->saveButton()->currentTextColor(),
              Colors::color(Colors::Name::secondary, editor->saveButton()->palette()));
    // Pre-filled from the current search; the icon from its category.
    EXPECT_EQ(editor->searchTextField()->text(), "m3");
    EXPECT_EQ(editor->categoryMenu()->title(), "MacBook");
    EXPECT_EQ(editor->subcategoryMenu()->title(), "MacBook Air");
    // Counting the selected cells catches both no selection and a double one; the name check
    // inside the loop alone would pass with none selected.
    int selectedIcons = 0;
    for (IconChoiceButton* cell : editor->iconCells()) {
        selectedIcons += cell->isSelected();
        if (cell->isSelected()) {
            EXPECT_EQ(cell->systemName(), "laptopcomputer");
        }
    }
    EXPECT_EQ(selectedIcons, 1);

    // One typed name covers two rules: it enables Save, and its '&' has to appear in the title as
    // typed.
    QTest::keyClicks(editor->nameField(), "A&B");
    EXPECT_EQ(editor->titleLabel()->text(), "A&B");
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    // Save takes the accent colour once it can save; Cancel stays in the text colour.
    EXPECT_EQ(editor->saveButton()->currentTextColor(),
              Colors::color(Colors::Name::accent, editor->saveButton()->palette()));
    EXPECT_EQ(editor->cancelButton()->currentTextColor(),
              Colors::color(Colors::Name::primary, editor->cancelButton()->palette()));
    // Return in a field neither saves nor closes.
    QTest::keyClick(editor->nameField(), Qt::Key_Return);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(storedNames(), QStringList{"First"});

    // Choosing the Services icon selects it alone.
    IconChoiceButton* services = editor->iconCells().last();
    QTest::mouseClick(services, Qt::LeftButton);
    for (IconChoiceButton* cell : editor->iconCells()) {
        EXPECT_EQ(cell->isSelected(), cell == services);
    }

    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    EXPECT_FALSE(editor->isVisible());
    // The test does not call save() after the click, so the editor's Save button must itself have
    // led to the write to disk.
    EXPECT_EQ(storedNames(), (QStringList{"First", "A&B"}));
    const SavedSearch added = settings->savedSearches().last();
    EXPECT_EQ(added.iconName, "wrench.and.screwdriver");
    // A new search stores no tenant or warehouse, although the current search has "se" and "Lund".
    EXPECT_EQ(added.searchParameters.tenant, "");
    EXPECT_EQ(added.searchParameters.warehouse, "");
    EXPECT_EQ(bar->buttons().size(), 2);
}

TEST_F(SavedSearchesViewTest, EscapeCancelsWithoutStoring) {
    SavedSearchEditorView* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor->nameField(), "Draft");
    QTest::keyClick(editor->nameField(), Qt::Key_Escape);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(settings->savedSearches().isEmpty());
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(bar->model().sheet(), SavedSearchesModel::Sheet::none);
}

// Each presentation is a new sheet; the closed one goes, and nothing of its draft reaches the next.
TEST_F(SavedSearchesViewTest, EachPresentationIsANewSheet) {
    // The guarded pointer turns null when the sheet is destroyed, which lets the test watch for
    // the deletion without touching a dead object.
    QPointer<SavedSearchEditorView> first = openEditor();
    ASSERT_FALSE(first.isNull());
    QTest::keyClicks(first->nameField(), "Draft");
    QTest::keyClick(first->nameField(), Qt::Key_Escape);
    SavedSearchEditorView* second = openEditor();
    ASSERT_NE(second, nullptr);
    // If the first sheet is already gone, its pointer is null and this still holds, since the
    // second was just checked to be non-null.
    EXPECT_NE(second, first.data());
    EXPECT_TRUE(second->nameField()->text().isEmpty());
    // The closed sheet need not be deleted by the time the next one opens, so the test runs the
    // event loop for up to a second until it is.
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 1000));
    EXPECT_TRUE(second->isVisible());
}

TEST_F(SavedSearchesViewTest, EditSheetStartsFromTheSavedSearchAndReplacesItInPlace) {
    settings->setSavedSearches({saved("A", "iPad"), saved("B", "")});
    settings->save();
    bar->beginEditing(settings->savedSearches()[0]);
    SavedSearchEditorView* editor = bar->editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->titleLabel()->text(), "A");
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    // Selecting the old name makes the typing replace it; otherwise the new characters would be
    // added to "A".
    editor->nameField()->selectAll();
    QTest::keyClicks(editor->nameField(), "A2");
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    EXPECT_EQ(storedNames(), (QStringList{"A2", "B"}));
    // Editing keeps the tenant stored in the search, here "dk", and does not take "se" from the
    // current one.
    EXPECT_EQ(settings->savedSearches()[0].searchParameters.tenant, "dk");
}

TEST_F(SavedSearchesViewTest, CategoryMenuOffersTheLoadedChoicesWithLiteralAmpersands) {
    SavedSearchEditorView* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    PanelMenuWindow* menu = test::DropdownDriver::open(editor->categoryMenu());
    ASSERT_NE(menu, nullptr);
    // The rows as drawn (plain text: a data '&' stays an ampersand).
    EXPECT_EQ(test::DropdownDriver::rows(menu),
              (QStringList{"All Categories", "—", "Cables & Chargers", "✓MacBook", "iPhone"}));
    ASSERT_TRUE(test::DropdownDriver::choose(menu, "iPhone"));
    EXPECT_EQ(editor->categoryMenu()->title(), "iPhone");
    // "MacBook Air" belonged to the previous category, so changing the category resets the
    // subcategory.
    EXPECT_EQ(editor->subcategoryMenu()->title(), "All Subcategories");
    editor->reject();
}

} // namespace
} // namespace tivora

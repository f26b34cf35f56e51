/*
 * Clicks the chips and dropdown fields of a filter bar inside a real, shown window and checks what
 * reaches the view model, the settings and the recorded searches. Set-up builds the search view
 * over its model, waits until the window is exposed and lets the model appear, since clicks go
 * through the native window and the menus need the dropdown options. A click changes the model,
 * which refreshes the chips or starts a search, and the test answers that search through the one
 * stored completion.
 */
#include "search/ui/FilterOptionsView.h"

#include "platform/Log.h"
#include "search/ProductFixtures.h"
#include "search/ViewModelEnvironment.h"
#include "search/ui/FilterChipButton.h"
#include "search/ui/TivoraView.h"
#include "settings/UserSettings.h"
#include "ui/DropdownField.h"
#include "ui/PanelMenu.h"
#include "ui/PanelMenuWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace tivora {
namespace {

using Chip = FilterChips::Chip;

// The search view over its real model, with a catalogue whose answers the test hands out.
class FilterOptionsViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setSink([](const QString&) {});
        TivoraViewModel::Services services;
        services.searchProducts = [this](const ProductSearchParameters& p, QObject*,
                                         TivoraViewModel::SearchCompletion done) {
            // The parameters of each search are kept, but only the newest completion is. A test
            // must therefore answer a search before starting the next if it needs both answers.
            searches.push_back(p);
            pending = std::move(done);
        };
        services.dropdownOptions = [](const QString&, QObject*, TivoraViewModel::DropdownCompletion done) {
            done(DropdownOptions{{"Phones", "Audio", "accessories"}, {}, {"Lund", "Malmö"}});
        };
        auto* model = new TivoraViewModel(&settings, services, test::viewModelEnvironment());
        view = new TivoraView(
            model, [](QWidget*, const QList<Product>&, const QHash<QString, QStringList>&, QObject*) {});
        view->resize(600, 400);
        view->show();
        // The clicks are sent to the window handle, so the window has to be on screen before a
        // test begins. If it is not exposed in time, set-up stops here.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
        model->handleAppear();
        QCoreApplication::processEvents();
        bar = view->filterOptionsView();
    }

    void TearDown() override {
        // The view is deleted while the settings still exist, because its model works on them
        // through a pointer.
        delete view;
        Log::setSink({});
    }

    TivoraViewModel& model() { return view->model(); }

    // A search must have been started before this is called, as there is no completion to run
    // until then.
    void answer(std::vector<Product> products) {
        pending(std::move(products));
        QCoreApplication::processEvents();
    }

    // Translates the point into window coordinates and clicks the window itself, so the event
    // finds its widget as a real click would. A point of (0, 0) counts as null and means the
    // centre, so the top-left corner cannot be asked for.
    static void click(QWidget* widget, QPoint at = {}) {
        QWidget* top = widget->window();
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {},
                          widget->mapTo(top, at.isNull() ? widget->rect().center() : at));
    }

    // Opens a field's menu and clicks the entry titled `title`.
    void choose(DropdownField* field, const QString& title) {
        click(field);
        // The menu is a window of its own that exists only after the click on the field, so it is
        // fetched here and not earlier.
        PanelMenuWindow* menu = view->panelMenu().window();
        ASSERT_NE(menu, nullptr);
        const PanelMenuEntries& entries = menu->list()->entries();
        for (int i = 0; i < entries.size(); ++i) {
            if (!entries[i].isDivider() && entries[i].title == title) {
                click(menu->list(), menu->list()->entryRect(i).center());
                // Leaves at once, because choosing an entry closes the menu and its entries must
                // not be read any further.
                return;
            }
        }
        FAIL() << "no entry " << title.toStdString();
    }

    UserSettings settings{"se", "L1", "Lund", QStringLiteral("⌃⌥S"), true, {}, std::nullopt, 1.0};
    std::vector<ProductSearchParameters> searches;
    TivoraViewModel::SearchCompletion pending;
    TivoraView* view = nullptr;
    FilterOptionsView* bar = nullptr;
};

TEST_F(FilterOptionsViewTest, FiveChipsWithoutTheCostRightSixWithIt) {
    // Without the cost right the purchase-price chip is left out; the financing chip stays out until
    // financing is switched on.
    auto visible = [this] {
        QList<Chip> chips;
        for (FilterChipButton* button : bar->chips()) {
            // Visibility is asked relative to the bar, so only a chip's own hidden state counts,
            // not whether the bar or the window around it is shown.
            if (button->isVisibleTo(bar)) {
                chips << button->chip();
            }
        }
        return chips;
    };
    EXPECT_EQ(visible(), (QList<Chip>{Chip::vat, Chip::available, Chip::endOfLife, Chip::notEndOfLife,
                                      Chip::sortByPrice}));
    model().setCanSeeCost(true);
    // The bar is refreshed by hand after the right is granted, and the purchase-price chip then
    // takes its place right after the VAT chip.
    bar->refresh();
    EXPECT_EQ(visible(), (QList<Chip>{Chip::vat, Chip::purchasePrice, Chip::available, Chip::endOfLife,
                                      Chip::notEndOfLife, Chip::sortByPrice}));
}

TEST_F(FilterOptionsViewTest, EachChipClickFiltersExactlyOnce) {
    model().submitSearch();
    answer({test::makeProduct({"iPhone 16 128GB", "A1", QStringLiteral("iPhone 16"), "9990", 3})});
    // Attached after the answer, so the rebuild caused by the search is not counted.
    QSignalSpy refilters(&model(), &TivoraViewModel::flattenedListChanged);

    click(bar->chip(Chip::notEndOfLife));
    EXPECT_EQ(refilters.size(), 1);
    // This click changes two filters, since turning end-of-life on also turns its opposite off,
    // but the list must be rebuilt only once. The exclusion belongs to the chips: the model itself
    // accepts both filters together.
    click(bar->chip(Chip::endOfLife));
    EXPECT_EQ(refilters.size(), 2);
    EXPECT_TRUE(model().filter(TivoraViewModel::Filter::endOfLife));
    EXPECT_FALSE(model().filter(TivoraViewModel::Filter::notEndOfLife));
    EXPECT_TRUE(bar->chip(Chip::endOfLife)->look().on);
    EXPECT_FALSE(bar->chip(Chip::notEndOfLife)->look().on);

    click(bar->chip(Chip::available));
    EXPECT_EQ(refilters.size(), 3);
    EXPECT_TRUE(model().filter(TivoraViewModel::Filter::available));
    EXPECT_EQ(searches.size(), 1u); // chips never search
}

TEST_F(FilterOptionsViewTest, DisplayChipsAndTheSortButtonCallBack) {
    // The settings start with VAT on, so the first click turns it off, both in the settings and in
    // the chip's look.
    click(bar->chip(Chip::vat));
    EXPECT_FALSE(settings.showPriceWithVAT());
    EXPECT_FALSE(bar->chip(Chip::vat)->look().on);

    QStringList icons;
    // Three clicks make one full cycle: ascending, descending and back to unsorted, each with its
    // own icon.
    for (int i = 0; i < 3; ++i) {
        click(bar->chip(Chip::sortByPrice));
        icons << bar->chip(Chip::sortByPrice)->look().iconName;
    }
    EXPECT_EQ(icons, (QStringList{"arrow.up", "arrow.down", "arrow.up.arrow.down"}));
}

TEST_F(FilterOptionsViewTest, ScreenReadersReadEachChipAsAButtonThatIsOnOrOff) {
    auto interfaceOf = [](QWidget* widget) {
        return QAccessible::queryAccessibleInterface(widget);
    };
    QAccessibleInterface* vat = interfaceOf(bar->chip(Chip::vat));
    EXPECT_EQ(vat->role(), QAccessible::CheckBox);
    EXPECT_EQ(vat->text(QAccessible::Name), QStringLiteral("VAT"));
    EXPECT_TRUE(vat->state().checked);
    // The interface fetched before the click is asked again afterwards, so it must report the
    // chip's current state and not a copy made earlier.
    click(bar->chip(Chip::vat));
    EXPECT_FALSE(vat->state().checked);

    QAccessibleInterface* sort = interfaceOf(bar->chip(Chip::sortByPrice));
    EXPECT_EQ(sort->text(QAccessible::Name), QStringLiteral("Sort by price"));
    EXPECT_FALSE(sort->state().checked);
    click(bar->chip(Chip::sortByPrice));
    // The spoken name includes the direction, because the checked state alone would not tell
    // ascending from descending.
    EXPECT_EQ(sort->text(QAccessible::Name), QStringLiteral("Sort by price, lowest first"));
    EXPECT_TRUE(sort->state().checked);
    // A chip that is off reads as off.
    EXPECT_FALSE(interfaceOf(bar->chip(Chip::endOfLife))->state().checked);
}

TEST_F(FilterOptionsViewTest, DropDownChoicesWriteTheParametersAndSearchOnce) {
    EXPECT_EQ(bar->categoryField()->title(), "All Categories");
    model().submitSearch();
    answer({test::makeProduct({"iPhone 16 128GB", "A1", QStringLiteral("iPhone 16"), "9990", 3}),
            test::makeProduct({"AirPods 4", "B1", QStringLiteral("AirPods"), "1990", 1})});
    // A subcategory is set directly so that choosing a category has something to clear. The
    // recorded searches are then emptied, so that the counts below start with the first choice.
    ProductSearchParameters params = model().searchParams();
    params.subcategory = "AirPods";
    model().setSearchParams(params);
    searches.clear();

    // The category and the cleared subcategory must arrive in one search. Two searches would mean
    // that each parameter was written and searched separately.
    choose(bar->categoryField(), "Phones");
    EXPECT_FALSE(view->panelMenu().isOpen());
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_EQ(searches[0].category, "Phones");
    EXPECT_EQ(searches[0].subcategory, "");
    EXPECT_EQ(bar->categoryField()->title(), "Phones");
    EXPECT_EQ(bar->subcategoryField()->title(), "All Subcategories");

    choose(bar->warehouseField(), "Malmö");
    ASSERT_EQ(searches.size(), 2u);
    EXPECT_EQ(searches[1].warehouse, "Malmö");
    EXPECT_EQ(searches[1].category, "Phones"); // a warehouse keeps the category
}

} // namespace
} // namespace tivora

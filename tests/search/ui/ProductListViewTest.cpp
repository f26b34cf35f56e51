/*
 * Exercises the result list by hovering, clicking, scrolling and swapping inputs, then reads back
 * popovers, clipboard, posted notifications and column widths. Where a search result is needed, a
 * fixture binds the list to a view model whose services answer inside the call. Where only layout
 * or appearance matters, a bare list is given its inputs directly. Pointer tests turn a row and a
 * column into a rectangle, aim at its centre in the table's viewport and look up the hover state
 * by the line's id, waiting on the event loop where timers or queued work are involved.
 */
#include "search/ui/ProductListView.h"

#include "details/ui/DistributorHoverView.h"
#include "details/ui/StockHoverView.h"
#include "financing/FinancingCache.h"
#include "financing/FinancingService.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "search/PriceFormatter.h"
#include "search/ProductFixtures.h"
#include "search/SearchResultModel.h"
#include "search/TivoraViewModel.h"
#include "services/PopularAccessoriesCache.h"
#include "settings/UserSettings.h"
#include "support/PointerDriver.h"
#include "ui/AnchoredPopover.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <gtest/gtest.h>

namespace tivora {
namespace {

using Column = ProductListColumns::Column;

// Makes products that differ in name and code but share a price. The last figure counts down from
// 3, so it reaches 0 at the fourth product and is negative from the fifth. The count must be at
// least 1, because the first product is changed after the loop.
std::vector<Product> sampleProducts(int count = 3) {
    std::vector<Product> products;
    for (int i = 0; i < count; ++i) {
        Product product =
            test::makeProduct({QStringLiteral("iPhone 16 128GB %1").arg(i), QStringLiteral("MYE%1").arg(i),
                               QStringLiteral("iPhone 16"), "9990", 3 - i});
        products.push_back(product);
    }
    // The first product alone gets distributor stock here; the distributor test needs one line
    // with it and one without.
    products[0].distributorStock = 4;
    return products;
}

// A panel with a text field and the result list, bound to a search screen that answers with the
// given products at once.
class ListFixture {
public:
    // Builds the whole screen and waits for the table to show, so a test can ask for rows and
    // cells straight away. The model, field and list are children of the window, which deletes
    // them.
    explicit ListFixture(std::vector<Product> products = sampleProducts())
        : m_settings("se", "L1", "Lund", "⌃⌥S", false, {}, QStringLiteral("anna@example.com"), 1.0) {
        // Log lines are dropped while a fixture exists; the destructor sets an empty sink again.
        Log::setSink([](const QString&) {});
        TivoraViewModel::Services services;
        // The products are captured by value, so later searches give the same result after the
        // constructor's argument is gone.
        services.searchProducts = [products](const ProductSearchParameters&, QObject*,
                                             TivoraViewModel::SearchCompletion done) {
            done(TivoraViewModel::SearchResult(products));
        };
        services.dropdownOptions = [](const QString&, QObject*, TivoraViewModel::DropdownCompletion done) {
            done(TivoraViewModel::DropdownResult(DropdownOptions{}));
        };
        model = new TivoraViewModel(&m_settings, services,
                                    {notifications, UserDefaults::standard(), FinancingCache::shared(),
                                     FinancingService::shared(), PopularAccessoriesCache::shared()},
                                    &window);
        field = new QLineEdit(&window);
        list = new ProductListView(notifications, &window);
        StockPopoverState::Services stock;
        stock.warehouseStock = [](const QString&, auto done) {
            done(StockPopoverState::WarehouseResult(std::vector<WarehouseStockInfo>{}));
        };
        // Binding comes before the search, so the list is already following the model when the
        // result arrives.
        list->bind(*model, stock, [](const QString&) { return QList<DistributorStockLevel>{}; });
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(list);
        window.resize(600, 500);
        window.show();
        // A field can hold the focus only in an active window, and the hover test later checks
        // that the field still has it.
        QApplication::setActiveWindow(&window);
        field->setFocus();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        model->performSearch();
        EXPECT_TRUE(
            QTest::qWaitFor([this] { return list->content() == ProductListInputs::Content::table; }, 5000));
        // A short run of the event loop lets queued layout work finish before a test reads cell
        // rectangles.
        QTest::qWait(20);
    }

    ~ListFixture() { Log::setSink({}); }

    QWidget* viewport() const { return list->table()->viewport(); }

    // The first model row of a product line.
    int productRow(int nth = 0) const {
        // Counts nth down over the product lines and passes over other kinds of line. With rows
        // heading, product, product and nth 1, row 1 lowers nth to 0 and row 2 is returned. Fewer
        // products than asked for give -1.
        const SearchResultModel& results = model->results();
        for (int row = 0; row < results.rowCount(); ++row) {
            if (results.index(row).data(SearchResultModel::kindRole).toInt() ==
                static_cast<int>(ListItem::ItemType::product)) {
                if (nth-- == 0) {
                    return row;
                }
            }
        }
        return -1;
    }
    QString lineId(int row) const {
        return model->results().index(row).data(SearchResultModel::idRole).toString();
    }
    QPoint centreOf(int row, Column cell) const { return list->cellRect(row, cell).center(); }
    void moveTo(const QPoint& point) { test::movePointerTo(viewport(), point); }
    void leaveList() { test::leaveWidget(viewport()); }

    NotificationCenter notifications;
    QWidget window;
    QLineEdit* field = nullptr;
    TivoraViewModel* model = nullptr;
    ProductListView* list = nullptr;

private:
    UserSettings m_settings;
};

TEST(ProductListViewTest, RestingOnTheStockCellOpensItsPopoverAndLeavingClosesIt) {
    ListFixture f;
    const int row = f.productRow();
    ASSERT_GE(row, 0);
    const QString id = f.lineId(row);

    // The hover timing (crossing in less than 0.3 s opens nothing, an early re-entry opens at the first
    // deadline) is the cell's own and is checked there against a manual clock.
    // Resting opens the popover below the cell, without taking the focus or any grab.
    f.moveTo(f.centreOf(row, Column::stock));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.list->stockCell(id)->popover() != nullptr; }, 1000));
    AnchoredPopover* popover = f.list->stockCell(id)->popover();
    QTest::qWait(20);
    EXPECT_TRUE(popover->isVisible());
    const QRect cell = f.list->cellRect(row, Column::stock);
    // Compared in screen coordinates, since the cell rectangle belongs to the viewport and the
    // popover is a window of its own.
    EXPECT_GE(popover->geometry().top(), f.viewport()->mapToGlobal(cell.bottomLeft()).y());
    // Typing must still reach the field while the popover is open, and the next click must not be
    // swallowed by a popup or a grab.
    EXPECT_EQ(QApplication::focusWidget(), f.field);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    // Moving to another cell closes it at once.
    QPointer<AnchoredPopover> guard(popover);
    f.moveTo(f.centreOf(row, Column::name));
    EXPECT_FALSE(f.list->stockCell(id)->showPopover());
    // Runs pending deleteLater calls now, without a turn of the event loop that could let a hover
    // timer fire. The guard is null only if the popover was destroyed and not just hidden.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());

    // Leaving the list closes it too.
    f.moveTo(f.centreOf(row, Column::stock));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.list->stockCell(id)->showPopover(); }, 1000));
    f.leaveList();
    EXPECT_FALSE(f.list->stockCell(id)->showPopover());
}

TEST(ProductListViewTest, PopoversCloseWhenTheListScrollsOrIsRebuilt) {
    ListFixture f(sampleProducts(40));
    const int row = f.productRow();
    const QString id = f.lineId(row);
    for (const bool rebuild : {false, true}) {
        // Leaving first makes the next move a fresh entry into the cell, as the second round
        // starts with the pointer where the first left it.
        f.leaveList();
        f.moveTo(f.centreOf(row, Column::stock));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return f.list->stockCell(id) && f.list->stockCell(id)->popover() != nullptr; }, 1000));
        QPointer<AnchoredPopover> popover = f.list->stockCell(id)->popover();
        if (rebuild) {
            f.model->performSearch(); // a new result resets the model
            ASSERT_TRUE(QTest::qWaitFor([&] { return !f.model->isLoading(); }, 2000));
        } else {
            f.list->table()->verticalScrollBar()->setValue(30);
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(popover.isNull()) << (rebuild ? "rebuild" : "scroll");
        f.list->table()->verticalScrollBar()->setValue(0);
    }
}

// A new search shows its list from the top, wherever the last one was scrolled to; a silent search after a
// catalogue change keeps the place.
TEST(ProductListViewTest, NewSearchStartsAtTheTopAndASilentOneKeepsThePlace) {
    ListFixture f(sampleProducts(60));
    QScrollBar* scroll = f.list->table()->verticalScrollBar();
    // A scroll bar clamps its value to the maximum; with less room the 300 set below would not be
    // kept and the later comparison would mean nothing.
    ASSERT_GT(scroll->maximum(), 300);
    scroll->setValue(300);

    f.model->search(QStringLiteral("iphone 16"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !f.model->isLoading() && f.list->content() == ProductListInputs::Content::table; },
        2000));
    QTest::qWait(20);
    EXPECT_EQ(scroll->value(), 0);
    EXPECT_EQ(f.list->table()->indexAt(QPoint(10, 1)).row(), 0);

    scroll->setValue(300);
    f.notifications.post(NotificationNames::catalogDidChange);
    QTest::qWait(50);
    ASSERT_FALSE(f.model->isLoading());
    EXPECT_EQ(scroll->value(), 300);
}

TEST(ProductListViewTest, ClickOnTheStockCellPostsShowStockDetailsWithTheProduct) {
    ListFixture f;
    std::vector<Product> posted;
    f.notifications.addObserver(NotificationNames::showStockDetails, nullptr,
                                [&](const Notification& n) { posted.push_back(n.object.value<Product>()); });
    // The second product is used, so a handler that posted the first one whatever was clicked
    // would fail.
    const int row = f.productRow(1);
    QTest::mouseClick(f.viewport(), Qt::LeftButton, {}, f.centreOf(row, Column::stock));
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].mpn, f.model->results().index(row).data(SearchResultModel::mpnRole).toString());
    // Other cells post nothing.
    QTest::mouseClick(f.viewport(), Qt::LeftButton, {}, f.centreOf(row, Column::price));
    EXPECT_EQ(posted.size(), 1u);
}

TEST(ProductListViewTest, MpnClickCopiesTheCodeAndConfirmsForASecond) {
    ListFixture f;
    const int row = f.productRow();
    const QString id = f.lineId(row);
    const QString mpn = f.model->results().index(row).data(SearchResultModel::mpnRole).toString();
    // The clipboard outlives a single test and may hold this very code already; putting a known
    // text there first makes the copy provable.
    QApplication::clipboard()->setText(QStringLiteral("before"));

    QTest::mouseClick(f.viewport(), Qt::LeftButton, {}, f.centreOf(row, Column::mpn));
    EXPECT_EQ(QApplication::clipboard()->text(), mpn);
    EXPECT_TRUE(f.list->copyState().isShowingConfirmation(id, mpn));
    // While "Copied" shows, the cell does nothing.
    QApplication::clipboard()->setText(QStringLiteral("other"));
    QTest::mouseClick(f.viewport(), Qt::LeftButton, {}, f.centreOf(row, Column::mpn));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("other"));
    // The confirmation lasts about a second, and 1.5 seconds leaves room for a slow machine. The
    // last click then shows that the cell copies again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.list->copyState().isShowingConfirmation(id, mpn); }, 1500));
    QTest::mouseClick(f.viewport(), Qt::LeftButton, {}, f.centreOf(row, Column::mpn));
    EXPECT_EQ(QApplication::clipboard()->text(), mpn);
}

TEST(ProductListViewTest, ContextMenuCopiesThePaintedTextOfNamePriceAndPurchasePrice) {
    ListFixture f;
    const int row = f.productRow();
    const QString name = f.model->results().index(row).data(SearchResultModel::nameRole).toString();
    QApplication::clipboard()->setText(QStringLiteral("before"));
    // The menu runs its own loop: choose its only entry once it is open.
    QTimer::singleShot(50, [] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            menu->actions().first()->trigger();
            menu->close();
        }
    });
    const QPoint at = f.centreOf(row, Column::name);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, f.viewport()->mapToGlobal(at));
    QApplication::sendEvent(f.viewport(), &event);
    EXPECT_EQ(QApplication::clipboard()->text(), name);
}

TEST(ProductListViewTest, AccessoriesIconTogglesOneOpenProductForTheWholeList) {
    ListFixture f;
    ProductListInputs inputs = f.list->inputs();
    // The key joins category and subcategory with a hyphen; the callback below receives the same
    // two, Phones and iPhone 16, as separate arguments. The other inputs are kept, since the copy
    // starts from what the bound list already has.
    inputs.accessoriesAvailabilityCache = {QStringLiteral("Phones-iPhone 16")};
    f.list->setInputs(inputs);
    QStringList opened;
    f.list->setAccessoriesPopover([&](const QString&, const QString& category, const QString& subcategory,
                                      const QString& warehouse) -> QWidget* {
        opened.append(category + '/' + subcategory + '/' + warehouse);
        return new QLabel(QStringLiteral("accessories"));
    });
    const int first = f.productRow(0);
    const int second = f.productRow(1);
    const auto mpnOf = [&](int row) {
        return f.model->results().index(row).data(SearchResultModel::mpnRole).toString();
    };
    const auto clickIcon = [&](int row) {
        QTest::mouseClick(f.viewport(), Qt::LeftButton, {}, f.centreOf(row, Column::accessories));
    };

    clickIcon(first);
    EXPECT_EQ(f.list->accessoriesPopoverProductMPN(), mpnOf(first));
    EXPECT_EQ(opened, (QStringList{"Phones/iPhone 16/Lund"}));
    clickIcon(second); // moves to the second product
    EXPECT_EQ(f.list->accessoriesPopoverProductMPN(), mpnOf(second));
    clickIcon(second); // the same icon again closes it
    EXPECT_EQ(f.list->accessoriesPopoverProductMPN(), std::nullopt);
    // Two popovers were built for three clicks, as closing builds none.
    EXPECT_EQ(opened.size(), 2);
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
    }
}

TEST(ProductListViewTest, WelcomeLogoFollowsTheAppearance) {
    NotificationCenter notifications;
    ProductListView list(notifications);
    EXPECT_EQ(list.content(), ProductListInputs::Content::welcome);
    const QLabel* logo = nullptr;
    for (const QLabel* label : list.findChildren<QLabel*>()) {
        if (label->property("logoName").isValid()) {
            logo = label;
        }
    }
    ASSERT_NE(logo, nullptr);
    // Window and text colours are changed together, so the palette is consistently light or dark.
    // The logo has to follow the palette change alone, with no new inputs.
    QPalette light = list.palette();
    light.setColor(QPalette::Window, Qt::white);
    light.setColor(QPalette::WindowText, Qt::black);
    list.setPalette(light);
    EXPECT_EQ(logo->property("logoName").toString(), QStringLiteral("Logo"));
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x1E));
    dark.setColor(QPalette::WindowText, Qt::white);
    list.setPalette(dark);
    EXPECT_EQ(logo->property("logoName").toString(), QStringLiteral("logo_white"));
}

// A six-figure price in the tenant's currency fits its column whole at every content scale: the
// column widens past its nominal width only when the font needs it, and the header follows.
TEST(ProductListViewTest, SixFigurePricesFitTheirColumn) {
    NotificationCenter notifications;
    ProductListView list(notifications);
    list.resize(600, 480);
    for (const QString tenant : {QStringLiteral("se"), QStringLiteral("fi")}) {
        for (const qreal scale : {0.7, 0.85, 1.0}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(tenant).arg(scale).toStdString());
            ProductListInputs inputs;
            inputs.contentScale = scale;
            inputs.priceTenant = tenant;
            list.setInputs(inputs);
            // The largest six-figure amount, written the way the tenant's currency is shown.
            const QString price = PriceFormatter(tenant).formatCurrency(999999);
            const auto span = list.columns().span(ProductListColumns::Column::price);
            // Two lower limits apply: the price text measured in the row's own font, and the
            // nominal 70 times the scale, which gives 49, 59.5 and 70 for the three scales.
            EXPECT_GE(span.width, list.rowStyle().priceMetrics.horizontalAdvance(price));
            EXPECT_GE(span.width, 70 * scale);
        }
    }
}

// Stock figures of five digits and more, negative ones too, fit the stock column whole.
TEST(ProductListViewTest, TheStockColumnFitsTheWidestStockOfTheResult) {
    std::vector<Product> products = sampleProducts();
    // One figure has five digits, the other six and a minus sign, so the column has to take its
    // width from the products in the result.
    products[1].available = 12345;
    products[2].available = -123456;
    ListFixture fixture(products);
    const auto span = fixture.list->columns().span(Column::stock);
    for (const char* text : {"12345", "-123456"}) {
        EXPECT_GE(span.width,
                  StockHoverView::contentWidth(QString::fromLatin1(text), fixture.list->rowStyle().stockFont))
            << text;
    }
}

// The loading and error lines sit in the middle of the list both ways, however short their text.
TEST(ProductListViewTest, LoadingAndErrorContentIsCentred) {
    NotificationCenter notifications;
    ProductListView list(notifications);
    list.resize(600, 480);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // Finds the visible label with this text and gives the middle of what is drawn, in the list's
    // coordinates. A label may be wider than its text, so its own rectangle can't be used
    // sideways. With a symbol at 250 and 76 pixels of text starting at 274, the span is 250 to 350
    // and the middle 300.
    auto centreOfShownContent = [&](const QString& text) {
        QTest::qWait(20); // the layouts settle on the event loop
        const QLabel* label = nullptr;
        for (const QLabel* candidate : list.findChildren<QLabel*>()) {
            if (candidate->isVisible() && candidate->text() == text) {
                label = candidate;
            }
        }
        EXPECT_NE(label, nullptr) << text.toStdString();
        // An ASSERT can't be used in a function that returns a value. Returning the point 0, 0
        // makes the centre checks fail as well, without reading through a null pointer.
        if (!label) {
            return QPoint();
        }
        // From the indicator or symbol on the left to the end of the drawn text.
        int left = label->mapTo(&list, QPoint(0, 0)).x();
        for (const QWidget* sibling : label->parentWidget()->findChildren<QWidget*>()) {
            if (sibling->isVisible()) {
                left = std::min(left, sibling->mapTo(&list, QPoint(0, 0)).x());
            }
        }
        const int right = label->mapTo(&list, QPoint(0, 0)).x() + label->contentsMargins().left() +
                          label->fontMetrics().horizontalAdvance(text);
        return QPoint((left + right) / 2, label->mapTo(&list, label->rect().center()).y());
    };
    ProductListInputs inputs;
    inputs.isLoading = true;
    list.setInputs(inputs);
    QPoint centre = centreOfShownContent(QStringLiteral("Loading..."));
    // Half of the 600 by 480 list, with 2 pixels of room for rounding.
    EXPECT_NEAR(centre.x(), 300, 2);
    EXPECT_NEAR(centre.y(), 240, 2);
    // Loading is cleared so that the error is what the list has to show.
    inputs.isLoading = false;
    inputs.errorMessage = QStringLiteral("No products found");
    list.setInputs(inputs);
    centre = centreOfShownContent(QStringLiteral("No products found"));
    EXPECT_NEAR(centre.x(), 300, 2);
    EXPECT_NEAR(centre.y(), 240, 2);
}

TEST(ProductListViewTest, DistributorCellOnlyForDistributorStockAndItsPopoverIsNeverEmptyForever) {
    ListFixture f;
    // The first product has distributor stock, the second has none.
    const int withStock = f.productRow(0);
    const int without = f.productRow(1);
    EXPECT_FALSE(f.list->cellRect(withStock, Column::distributor).isEmpty());
    EXPECT_TRUE(f.list->cellRect(without, Column::distributor).isEmpty());
    // The bound service returns no distributor levels, and the popover must open all the same.
    f.moveTo(f.centreOf(withStock, Column::distributor));
    const QString id = f.lineId(withStock);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return f.list->distributorCell(id) && f.list->distributorCell(id)->popover() != nullptr; },
        1000));
    f.leaveList();
    EXPECT_FALSE(f.list->distributorCell(id)->showPopover());
}

TEST(ProductListViewTest, VisibleRowsAskForFinancingOncePerProductAndOnlyWhenItIsAvailable) {
    ListFixture f(sampleProducts(60));
    QStringList asked;
    f.list->setOnCalculateFinancing([&](const QString& mpn) { asked.append(mpn); });
    ProductListInputs inputs = f.list->inputs();
    // The first flag alone is on. While financing is unavailable it must not lead to a request.
    inputs.showFinancing = {true, false, false, false, false};
    f.list->setInputs(inputs); // financing not available: nothing asked
    QTest::qWait(20);
    EXPECT_TRUE(asked.isEmpty());

    inputs.financingAvailable = true;
    f.list->setInputs(inputs);
    // The callback has to wait for the event loop, so setInputs returns before a handler can
    // change the list again.
    EXPECT_TRUE(asked.isEmpty()) << "asked from inside the call, not queued";
    QTest::qWait(20);
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_LT(asked.size(), 60) << "rows out of view were asked for";
    // removeDuplicates returns how many entries it took out, so 0 means no product was asked for
    // twice.
    EXPECT_EQ(asked.removeDuplicates(), 0);
    const qsizetype first = asked.size();
    f.list->table()->viewport()->update();
    // Jumping to the end brings new rows into view. The asked list keeps its earlier entries, so a
    // second request for an early product would show up as a duplicate.
    f.list->table()->verticalScrollBar()->setValue(f.list->table()->verticalScrollBar()->maximum());
    QTest::qWait(20);
    EXPECT_GT(asked.size(), first); // the rows scrolled into view
    EXPECT_EQ(asked.removeDuplicates(), 0);
}

} // namespace
} // namespace tivora

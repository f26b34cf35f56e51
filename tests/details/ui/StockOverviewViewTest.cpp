/*
 * Tests the stock overview from loading to sorted rows, together with the distributor section
 * below the table. Fake services stand in for the network: in the first two tests the completion
 * is kept in a variable, so the view goes on loading until the test calls it, while the third
 * answers at once. The tests then find the child widgets by type, name or text, send mouse clicks
 * and compare the view's state with what is visible. Geometry is read after the window is exposed
 * and pending events are handled, since layout is not settled earlier.
 */
#include "details/ui/StockOverviewView.h"

#include "details/ui/StockHeaderRow.h"
#include "details/ui/StockRowsWidget.h"
#include "support/AsyncWait.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace tivora;

namespace {

// Sets the same category, "Mac", on every row; the layout test finds the category label by this
// text.
StockAvailability row(const char* warehouse, std::int64_t stock, std::int64_t order) {
    StockAvailability line;
    line.warehouse = QString::fromUtf8(warehouse);
    line.stock = stock;
    line.order = order;
    line.category = QStringLiteral("Mac");
    return line;
}

} // namespace

TEST(StockOverviewViewTest, BackDismissesWhileLoadingAndTheHeaderSortsTheRows) {
    // Declared before the view and captured by reference in the service, so it outlives the view
    // that hands over its completion.
    std::function<void(StockOverviewState::StockResult)> answer;
    StockOverviewState::Services services;
    services.stockAvailability = [&](const QString&, auto completion) {
        answer = std::move(completion);
    };
    int dismissals = 0;
    Product product;
    product.name = QStringLiteral("MacBook Pro 14");
    product.mpn = QStringLiteral("MRX33");
    StockOverviewView view(product, QStringLiteral("se"), [&] { ++dismissals; }, services, {});
    view.resize(500, 850);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_TRUE(view.state().isLoading());

    auto* back = view.findChild<QToolButton*>(QStringLiteral("backButton"));
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(dismissals, 1); // whatever the loading state

    // Ends the loading. The warehouses are given in neither alphabetical nor stock order, so
    // showing Kista first takes a sort.
    answer(std::vector<StockAvailability>{row("Lund", 5, 1), row("Malmö", 2, 0), row("Kista", 9, 12)});
    // Two passes give a queued result, and then the layout it causes, the chance to be handled
    // before the rows are read.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    auto* rows = view.findChild<StockRowsWidget*>();
    ASSERT_TRUE(rows && rows->isVisible());
    ASSERT_EQ(rows->rows().size(), 3u);
    EXPECT_EQ(rows->rows().front().warehouse, QStringLiteral("Kista"));

    auto* header = view.findChild<StockHeaderRow*>();
    QPoint stockColumn;
    // Finds the column by asking the header itself, pixel by pixel along its middle, so the test
    // holds no column positions. The first x that reports stock is the column's left edge, and 5
    // pixels more keep the click off the border.
    for (int x = 0; x < header->width(); ++x) {
        if (header->fieldAt(QPoint(x, header->height() / 2)) == StockOverviewState::SortField::stock) {
            stockColumn = QPoint(x + 5, header->height() / 2);
            break;
        }
    }
    // Two clicks on the same column leave it descending: stocks 9, 5 and 2, which puts Kista first
    // and Malmö last.
    QTest::mouseClick(header, Qt::LeftButton, {}, stockColumn);
    QTest::mouseClick(header, Qt::LeftButton, {}, stockColumn);
    EXPECT_EQ(view.state().sortOrder(), StockOverviewState::SortOrder::descending);
    EXPECT_EQ(rows->rows().front().warehouse, QStringLiteral("Kista"));
    EXPECT_EQ(rows->rows().back().warehouse, QStringLiteral("Malmö"));
}

// The top bar and the header keep their place from loading to rows (nothing jumps under the pointer),
// and the distributor section stays in view under the table instead of scrolling with the rows.
TEST(StockOverviewViewTest, RowsArriveUnderAStillHeaderAndDistributorsSitUnderTheTable) {
    std::function<void(StockOverviewState::StockResult)> answer;
    StockOverviewState::Services services;
    services.stockAvailability = [&](const QString&, auto completion) {
        answer = std::move(completion);
    };
    services.distributorStock = [](const QString&) {
        return QList<DistributorStockLevel>{{QStringLiteral("Dustin"), 24}};
    };
    Product product;
    product.name = QStringLiteral("MacBook Pro 14");
    product.mpn = QStringLiteral("MRX33");
    StockOverviewView view(product, QStringLiteral("se"), [] {}, services, {});
    view.resize(500, 850);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QCoreApplication::processEvents();
    // Gives a widget's top edge in the view's coordinates. Widgets with different parents, such as
    // the title and the scroll area, can be compared only after this mapping.
    const auto top = [&view](const QWidget* widget) {
        return widget->mapTo(&view, QPoint(0, 0)).y();
    };
    auto* back = view.findChild<QToolButton*>(QStringLiteral("backButton"));
    // Taken while the answer is still held back; the same measurement after the rows arrive must
    // give the same number.
    const int backWhileLoading = top(back);
    EXPECT_LT(backWhileLoading, 40);

    answer(std::vector<StockAvailability>{row("Lund", 5, 1), row("Malmö", 2, 0)});
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(top(back), backWhileLoading);

    const QLabel* title = nullptr;
    const QLabel* category = nullptr;
    // Finds both labels by their text, since they are looked up without object names. They exist
    // at this point because the rows have been delivered.
    for (const QLabel* label : view.findChildren<QLabel*>()) {
        if (label->text() == QStringLiteral("Distributor Stock")) {
            title = label;
        } else if (label->text() == QStringLiteral("Mac")) {
            category = label;
        }
    }
    auto* scroll = view.findChild<QScrollArea*>();
    ASSERT_TRUE(title && scroll && category);
    EXPECT_TRUE(title->isVisible());
    // Two separate conditions: the title must not be inside the scrolled content, and its top must
    // be at or below the scroll area's bottom edge.
    EXPECT_FALSE(scroll->isAncestorOf(title));
    EXPECT_GE(top(title), top(scroll) + scroll->height());
    // The category line is laid out with its texts, not cut to the width of an empty label.
    EXPECT_GE(category->width(), category->fontMetrics().horizontalAdvance(category->text()));
}

// The distributor section is rebuilt from its own toggle's click: the toggle outlives its signal, and
// every click opens or closes the list.
TEST(StockOverviewViewTest, TheDistributorToggleOpensAndClosesTheListFromItsOwnClick) {
    StockOverviewState::Services services;
    // Completes within the request itself, so the test need not deliver an answer; the wait below
    // covers any part the view does later.
    services.stockAvailability = [](const QString&, auto completion) {
        completion(std::vector<StockAvailability>{row("Lund", 5, 1)});
    };
    services.distributorStock = [](const QString&) {
        return QList<DistributorStockLevel>{{QStringLiteral("Ingram"), 12}, {QStringLiteral("Also"), 0}};
    };
    Product product;
    product.name = QStringLiteral("iPad Air 11");
    product.mpn = QStringLiteral("MUWD3");
    StockOverviewView view(product, QStringLiteral("se"), [] {}, services, {});
    view.resize(500, 850);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(QTest::qWaitFor([&view] { return !view.state().isLoading(); }, 5000));

    // Looks the toggle up anew on each call and returns the visible one, or null. Comparing its
    // result before and after a click shows whether the button was replaced.
    const auto toggle = [&view] {
        QToolButton* found = nullptr;
        for (auto* button : view.findChildren<QToolButton*>(QStringLiteral("distributorToggle"))) {
            if (button->isVisible()) {
                found = button;
            }
        }
        return found;
    };
    auto* list = view.findChild<QWidget*>(QStringLiteral("distributorList"));
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->isVisible());
    // Reads how far the list is shown. Without an effect there is no fade, so a visible list
    // counts as 1.0 and a hidden one as 0.0.
    const auto opacity = [list] {
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(list->graphicsEffect());
        return effect ? effect->opacity() : (list->isVisible() ? 1.0 : 0.0);
    };
    // The list starts hidden, so the clicks must open, close and open it again. The third round
    // shows that a finished closing fade leaves the list able to open.
    for (const bool open : {true, false, true}) {
        // QPointer turns null if the button is deleted during its own click. The comparison below
        // then fails instead of reading a dangling pointer.
        QPointer<QToolButton> clicked = toggle();
        ASSERT_TRUE(clicked);
        QTest::mouseClick(clicked, Qt::LeftButton);
        EXPECT_EQ(view.state().showDistributorDetails(), open);
        // The toggle stays: the list fades in or out under it rather than the section being rebuilt.
        EXPECT_EQ(toggle(), clicked.data());
        EXPECT_TRUE(list->isVisible()) << "shown while it fades either way";
        // The fade is moved by hand rather than waited for: half way it is part shown, at its end the
        // list is as the toggle says.
        QPropertyAnimation* fade = nullptr;
        // Animations of earlier rounds may still be children of the list, so the one that is
        // running is taken.
        for (auto* animation :
             list->findChildren<QPropertyAnimation*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (animation->state() == QAbstractAnimation::Running) {
                fade = animation;
            }
        }
        ASSERT_TRUE(fade) << "no fade runs";
        fade->setCurrentTime(fade->duration() / 2);
        EXPECT_GT(opacity(), 0.0);
        EXPECT_LT(opacity(), 1.0);
        // Reaching the full duration stops the animation synchronously, so the effect must be gone
        // and the visibility final without waiting.
        fade->setCurrentTime(fade->duration());
        EXPECT_EQ(list->graphicsEffect(), nullptr);
        EXPECT_EQ(list->isVisible(), open);
    }
    // Counts hidden buttons too, which would reveal a toggle left behind by a rebuild.
    EXPECT_EQ(view.findChildren<QToolButton*>(QStringLiteral("distributorToggle")).size(), 1);
}

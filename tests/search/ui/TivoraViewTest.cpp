/*
 * Exercises the whole search view with a real view model and settings, while the search service
 * and the exporter are lambdas that record or ignore their calls. Export is followed from a posted
 * notification to the exporter, and Return from the focused widget to the search service. The
 * other tests measure the header and the result list at several content scales. The settings
 * object is declared before the view in each test, because the model keeps using it until the view
 * is destroyed.
 */
#include "search/ui/TivoraView.h"

#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "search/ProductFixtures.h"
#include "search/ViewModelEnvironment.h"
#include "search/ui/SearchBarView.h"
#include "settings/UserSettings.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace tivora {
namespace {

// The export notification ends in the exporter, above the view's window, a moment after the window
// was raised; a view that is gone by then exports nothing.
TEST(TivoraViewTest, ExportReachesTheExporterAfterTheWindowIsRaised) {
    Log::setSink([](const QString&) {});
    UserSettings settings("se", "L1", "Lund", "⌃⌥S", false, {}, std::nullopt, 1.0);
    // Holds the search's completion, so the test decides when the result arrives.
    std::function<void(TivoraViewModel::SearchResult)> answer;
    TivoraViewModel::Services services;
    services.searchProducts = [&](const ProductSearchParameters&, QObject*,
                                  TivoraViewModel::SearchCompletion done) {
        answer = std::move(done);
    };
    struct Export {
        QWidget* window;
        QStringList mpns;
    };
    std::vector<Export> exports;
    // Notes the window and copies out each product's mpn, so the checks do not depend on the
    // product list after the call.
    auto exporter = [&](QWidget* window, const QList<Product>& products, const QHash<QString, QStringList>&,
                        QObject*) {
        QStringList mpns;
        for (const Product& product : products) {
            mpns.append(product.mpn);
        }
        exports.push_back({window, mpns});
    };

    QWidget window;
    auto* view = new TivoraView(new TivoraViewModel(&settings, services, test::viewModelEnvironment()),
                                exporter, &window);
    QPointer<TivoraViewModel> model(&view->model());
    // The model is created without a parent and the view adopts it, so deleting the view deletes
    // the model too.
    EXPECT_EQ(model->parent(), view);
    model->handleAppear();
    model->submitSearch();
    // The completion is filled once the service has been called; calling it earlier would throw,
    // as an empty std::function does.
    answer(std::vector<Product>{test::makeProduct({"iPhone 16 128GB", "MYE73", "iPhone", "9990", 3})});
    QCoreApplication::processEvents();

    NotificationCenter::defaultCenter().post(NotificationNames::exportProducts);
    // Nothing may be exported during the post itself; the export comes later from the event loop,
    // which the next line waits for.
    EXPECT_TRUE(exports.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !exports.empty(); }, 2000));
    EXPECT_EQ(exports[0].window, &window);
    EXPECT_EQ(exports[0].mpns, QStringList{"MYE73"});

    NotificationCenter::defaultCenter().post(NotificationNames::exportProducts);
    // The view is destroyed between the notification and its delayed export, with no event
    // processing in between.
    delete view;
    EXPECT_TRUE(model.isNull());
    // Gives a pending export time to fire. The count must stay at the one export from before.
    QTest::qWait(300);
    EXPECT_EQ(exports.size(), 1u);
    Log::setSink({});
}

// Only the result list follows the content scale: the header keeps its size, also when the preferences
// change the scale in place.
TEST(TivoraViewTest, HeaderKeepsItsSizeAtEveryContentScale) {
    UserSettings settings("se", "L1", "Lund", "⌃⌥S", false, {}, std::nullopt, 0.7);
    TivoraView view(new TivoraViewModel(&settings, {}, test::viewModelEnvironment()),
                    [](QWidget*, const QList<Product>&, const QHash<QString, QStringList>&, QObject*) {});
    QLineEdit* field = view.searchBarView()->searchField();
    // Scaled by 0.7, the height would be about 18 and the minimum width 140, so these values show
    // that the scale is not applied.
    EXPECT_EQ(field->height(), 26);
    EXPECT_EQ(field->minimumWidth(), 200);
    settings.setContentScale(1.0);
    // Writes the same parameters back, so the sizes are checked after a model update in which only
    // the scale differs.
    view.model().setSearchParams(view.model().searchParams());
    EXPECT_EQ(field->height(), 26);
    EXPECT_EQ(field->minimumWidth(), 200);
}

// The result list is padded on both sides like the header above it, by the same fixed amount at every
// content scale.
TEST(TivoraViewTest, ResultListIsPaddedLikeTheHeader) {
    for (const qreal scale : {0.7, 0.85, 1.0}) {
        // Adds the scale to any failure message in the loop, which would otherwise not tell which
        // round failed.
        SCOPED_TRACE(scale);
        UserSettings settings("se", "L1", "Lund", "⌃⌥S", false, {}, std::nullopt, scale);
        TivoraView view(new TivoraViewModel(&settings, {}, test::viewModelEnvironment()),
                        [](QWidget*, const QList<Product>&, const QHash<QString, QStringList>&, QObject*) {});
        auto* list = new QListView;
        view.setResultList(list);
        view.resize(600, 700);
        view.show();
        // Geometry is final only after the shown window has been laid out, so the measurements
        // wait for it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        // The field's geometry is relative to its own parent, so it is shifted into the view's
        // coordinates before it is compared with the list's.
        const QRect field = view.searchBarView()->searchField()->geometry().translated(
            view.searchBarView()->searchField()->parentWidget()->mapTo(&view, QPoint(0, 0)));
        const int padding = 16;
        EXPECT_EQ(field.left(), padding);
        EXPECT_EQ(list->geometry().left(), padding);
        // QRect::right() is the last pixel inside the rectangle, hence the 1: in a view 600 wide,
        // a list ending at pixel 583 leaves 600 - 1 - 583 = 16.
        EXPECT_EQ(view.width() - 1 - list->geometry().right(), padding);
        EXPECT_GT(list->geometry().top(), field.bottom());
    }
}

// Return searches from the search field only: never from the exclude field (it filters again), from
// another control of the view, when nothing has the keyboard, or from another screen's field.
TEST(TivoraViewTest, ReturnRouting) {
    Log::setSink([](const QString&) {});
    UserSettings settings("se", "L1", "Lund", "⌃⌥S", false, {}, std::nullopt, 1.0);
    int searches = 0;
    TivoraViewModel::Services services;
    // Counts the searches that are started and drops the completion, so none of them gets a
    // result.
    services.searchProducts = [&](const ProductSearchParameters&, QObject*,
                                  TivoraViewModel::SearchCompletion) {
        ++searches;
    };
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* view =
        new TivoraView(new TivoraViewModel(&settings, services, test::viewModelEnvironment()),
                       [](QWidget*, const QList<Product>&, const QHash<QString, QStringList>&, QObject*) {});
    auto* list = new QListView;
    view->setResultList(list);
    auto* otherScreenField = new QLineEdit;
    layout->addWidget(view);
    layout->addWidget(otherScreenField);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Focuses the given widget, or clears the focus for null, then sends Return to the window. It
    // returns how many searches that one key press started, so the cases do not depend on earlier
    // counts.
    auto pressReturn = [&](QWidget* focus) {
        if (focus) {
            focus->setFocus();
        } else if (QWidget* current = QApplication::focusWidget()) {
            current->clearFocus();
        }
        const int before = searches;
        QTest::keyClick(window.windowHandle(), Qt::Key_Return);
        return searches - before;
    };
    // This case comes out as 1, which shows that Return does reach the view through the window;
    // without it the zeros below could also come from keys that were never delivered.
    EXPECT_EQ(pressReturn(view->searchBarView()->searchField()), 1);
    EXPECT_EQ(pressReturn(view->searchBarView()->excludeField()), 0);
    EXPECT_EQ(pressReturn(list), 0);
    EXPECT_EQ(pressReturn(nullptr), 0);
    EXPECT_EQ(pressReturn(otherScreenField), 0);
    Log::setSink({});
}

} // namespace
} // namespace tivora

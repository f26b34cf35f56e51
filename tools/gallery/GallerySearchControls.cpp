// Gallery pages of the search screen's header: the saved-search bar, the search bar and the filter bar
// (empty, with saved searches wrapping over two lines, with an open drop-down) and the saved-search
// editor sheet, at content scales 0.7 and 1.0 and in the dark palette.
#include "GalleryRegistry.h"
#include "platform/NotificationCenter.h"
#include "search/FilterBarMenus.h"
#include "search/ProductFixtures.h"
#include "search/SavedSearchEditorModel.h"
#include "search/ViewModelEnvironment.h"
#include "search/ui/FilterOptionsView.h"
#include "search/ui/ProductListView.h"
#include "search/ui/SavedSearchEditorView.h"
#include "search/ui/TivoraView.h"
#include "settings/UserSettings.h"
#include "ui/DropdownField.h"
#include "ui/PanelMenuWindow.h"

#include <QVBoxLayout>

using namespace tivora;

namespace {

// Builds the gallery pages of the search header and the saved-search editor, using stub services
// and made-up saved searches. HeaderPage joins settings, model and view, and adds a result list
// and a first search only when asked. Pages with an open menu use openWarehouseMenu() as their
// readiness check: it loads the lists, builds the menu inside the page and then reports ready,
// over more than one call if needed. Editor pages pass a static draft to editorSheet(), since it
// has to outlive the factory that fills it.
SavedSearch savedSearch(const QString& name, const QString& color, const QString& icon,
                        const QString& category) {
    SavedSearch search;
    search.id = QUuid::createUuid();
    search.name = name;
    search.colorName = color;
    search.iconName = icon;
    search.searchParameters.category = category;
    search.searchParameters.searchText = name;
    return search;
}

// Ten searches, enough to overflow a single row of the bar; pages that need fewer take the first
// ones with mid(). Ids are new on every call, so nothing may rely on them.
QList<SavedSearch> sampleSearches() {
    return {savedSearch("iPhone 16 Pro", "blue", "iphone", "iPhone"),
            savedSearch("MacBook Air M3", "green", "laptopcomputer", "MacBook"),
            savedSearch("iPad & Pencil", "orange", "ipad", "iPad"),
            savedSearch("Watch Ultra", "red", "applewatch", "Apple Watch"),
            savedSearch("AirPods Pro", "purple", "airpods", "AirPods"),
            savedSearch("Studio Display", "pink", "desktopcomputer", "iMac"),
            savedSearch("Chargers", "yellow", "bag", "Accessories"),
            savedSearch("Apple TV 4K", "blue", "appletv", "Apple TV"),
            savedSearch("Mac mini M4", "green", "macmini", "Mac Mini"),
            savedSearch("AppleCare", "purple", "wrench.and.screwdriver", "Services")};
}

// A search view that owns its settings and its drop-down menu, with the sample drop-down lists.
class HeaderPage : public QWidget {
public:
    HeaderPage(qreal scale, QList<SavedSearch> searches, bool canSeeCost, bool withResults = false) {
        // Made first because the model below receives a raw pointer to it; the page stays the
        // owner.
        m_settings = std::make_unique<UserSettings>("se", "L1", "Lund", QStringLiteral("⌃⌥S"), true,
                                                    std::move(searches), std::nullopt, scale);
        TivoraViewModel::Services services;
        // The third list holds the warehouses, which openWarehouseMenu() needs to be non-empty. If
        // it were empty, that check would fetch again on each call and not finish.
        services.dropdownOptions = [](const QString&, QObject*, TivoraViewModel::DropdownCompletion done) {
            done(DropdownOptions{{"iPhone", "MacBook", "iPad", "Accessories"},
                                 {"iPhone 16", "iPhone 16 Pro", "MacBook Air"},
                                 {"Lund", "Malmö", "Stockholm", "Göteborg"}});
        };
        services.searchProducts = [](const ProductSearchParameters&, QObject*,
                                     TivoraViewModel::SearchCompletion done) {
            done(std::vector<Product>{
                test::makeProduct({"iPhone 16 128GB Black", "MYE73", QStringLiteral("iPhone 16"), "9990", 3}),
                test::makeProduct(
                    {"iPhone 16 256GB Black", "MYE93", QStringLiteral("iPhone 16"), "11490", 0}),
                test::makeProduct(
                    {"iPhone 16 Pro 256GB", "MYN13", QStringLiteral("iPhone 16 Pro"), "14490", 7})});
        };
        auto* model = new TivoraViewModel(m_settings.get(), services, test::viewModelEnvironment());
        model->setCanSeeCost(canSeeCost);
        // The callback does nothing, so whatever would trigger it has no effect in the gallery.
        m_view = new TivoraView(
            model, [](QWidget*, const QList<Product>&, const QHash<QString, QStringList>&, QObject*) {});
        // The list is bound and placed before the search starts, because the stub answers inside
        // the call and the rows should find their list ready.
        if (withResults) {
            auto* list = new ProductListView(NotificationCenter::defaultCenter());
            list->bind(*model, {}, {});
            m_view->setResultList(list);
            model->handleAppear();
            model->search(QStringLiteral("iphone 16"));
        }
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // The view is created without a parent here; adding it to the layout makes it a child of
        // the page, which then deletes it.
        layout->addWidget(m_view);
        setAutoFillBackground(true);
    }

    TivoraView* view() const { return m_view; }

private:
    std::unique_ptr<UserSettings> m_settings;
    TivoraView* m_view;
};

// The header with the warehouse menu drawn open under its field, as the menu window shows it.
bool openWarehouseMenu(QWidget* page) {
    auto* header = static_cast<HeaderPage*>(page);
    TivoraViewModel& model = header->view()->model();
    // Fetches and returns false even if the stub has answered already; the lists are looked at on
    // the next call.
    if (model.dropdownOptions().warehouses.isEmpty()) {
        model.fetchDropdownOptions();
        return false;
    }
    // Finds the menu of an earlier call, which works because the menu is made a child of the page
    // below. Without this test, each call would stack another menu on top.
    if (page->findChild<PanelMenuWindow*>()) {
        return true;
    }
    DropdownField* field = header->view()->filterOptionsView()->warehouseField();
    // The lambdas capture what the reference refers to, the view's model, not a local of this
    // function. The model must outlive the menu.
    const SearchParamsBinding params{[&model] { return model.searchParams(); },
                                     [&model](const ProductSearchParameters& p) {
                                         model.setSearchParams(p);
                                     }};
    const qreal scale = header->view()->model().userSettings()->contentScale();
    // The last callback receives an action and drops it, so an action handed to it does not run.
    auto* menu = new PanelMenuWindow(
        FilterBarMenus::warehouseEntries(params, model.dropdownOptions().warehouses, [] {}), scale,
        [](const std::function<void()>&) {});
    // Turns the separate window into a child drawn inside the page, so it appears in the page's
    // picture. Qt hides a widget when its parent changes, hence the show() further down.
    menu->setParent(page, Qt::Widget);
    // The field's lower left corner in page coordinates plus a scaled gap: 4 pixels at scale 1.0,
    // and 2.8 rounded to 3 at 0.7.
    const QPoint below = field->mapTo(page, QPoint(0, field->height() + qRound(4 * scale)));
    // Widens the menu to the field at least; the height of 0 leaves its own height alone. A menu
    // 150 wide under a field of 200 becomes 200 wide.
    menu->setGeometry(QRect(below, menu->contentSize().expandedTo(QSize(field->width(), 0))));
    menu->show();
    menu->raise();
    return true;
}

// Takes the draft by reference, so callers pass one that lives on after the sheet is returned. The
// stub offers no warehouses.
SavedSearchEditorView* editorSheet(qreal scale, SavedSearchesModel::Draft& draft) {
    auto* model =
        new SavedSearchEditorModel(draft, [](const QString&, SavedSearchEditorModel::OptionsCompletion done) {
            done(DropdownOptions{{"iPhone", "MacBook", "iPad"}, {"iPhone 16", "iPhone 16 Pro"}, {}});
        });
    return new SavedSearchEditorView(model, scale, [] {});
}

const gallery::Registration pages([](gallery::Registry& registry) {
    for (const auto& [scale, suffix] : {std::pair{0.7, "s07"}, std::pair{1.0, "s10"}}) {
        // An ordinary variable for the lambdas to capture, which a structured binding is not.
        const qreal s = scale;
        const QString tag = QString::fromLatin1(suffix);
        registry.add({"search-header-empty-" + tag, {600, 320}, [s] {
                          return new HeaderPage(s, {}, false);
                      }});
        registry.add({"search-header-saved-searches-" + tag, {600, 340}, [s] {
                          return new HeaderPage(s, sampleSearches(), true);
                      }});
        registry.add({"search-header-dropdown-open-" + tag,
                      {600, 420},
                      [s] { return new HeaderPage(s, sampleSearches().mid(0, 3), true); },
                      false,
                      openWarehouseMenu});
        registry.add({"search-editor-sheet-" + tag,
                      {},
                      [s] {
                          // Static, so it outlives this factory; both scales run the same lambda
                          // and therefore share one draft. The reset on the next line removes
                          // whatever an earlier sheet left in it.
                          static SavedSearchesModel::Draft draft;
                          draft = {};
                          draft.name = "iPad & Pencil";
                          draft.colorName = "orange";
                          draft.iconName = "ipad";
                          draft.searchParams.category = "iPhone";
                          draft.searchParams.searchText = "pro max";
                          return editorSheet(s, draft);
                      },
                      false,
                      [](QWidget* widget) {
                          return !static_cast<SavedSearchEditorView*>(widget)->model().isLoadingOptions();
                      }});
    }
    // The one page here with a result list. It uses four saved searches and no cost access, and
    // has no readiness check.
    registry.add({"search-view-with-results-s10", {600, 600}, [] {
                      return new HeaderPage(1.0, sampleSearches().mid(0, 4), false, true);
                  }});
    registry.add({"search-header-saved-searches-dark-s10",
                  {600, 340},
                  [] { return new HeaderPage(1.0, sampleSearches(), true); },
                  true});
    registry.add({"search-header-dropdown-open-dark-s10",
                  {600, 420},
                  [] { return new HeaderPage(1.0, sampleSearches().mid(0, 3), true); },
                  true,
                  openWarehouseMenu});
    registry.add({"search-editor-sheet-new-dark-s10",
                  {},
                  [] {
                      // A separate draft from the one above, left blank to show the editor as it
                      // opens for a new search.
                      static SavedSearchesModel::Draft draft;
                      draft = {};
                      return editorSheet(1.0, draft);
                  },
                  true});
});

} // namespace

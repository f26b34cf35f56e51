/*
 * Assembles the search screen and wires its three bars to one model. Calls go down through lambdas
 * that hold the model's pointer; changes come back as model signals, which lead to
 * refreshChildren, where the bars read the model again. The list of subcategories is cached
 * between results. Exports run a little later and are tied to m_session, an object whose deletion
 * cancels them, so endSession replaces it. The constructors differ just in where the menu and the
 * exporter come from, and leave the rest to build.
 */
#include "search/ui/TivoraView.h"

#include "platform/MainQueue.h"
#include "search/ui/FilterOptionsView.h"
#include "search/ui/SavedSearchesView.h"
#include "search/ui/SearchBarView.h"
#include "services/ui/ExcelExportDialog.h"
#include "ui/Divider.h"
#include "ui/PanelMenu.h"

#include <QFrame>
#include <QVBoxLayout>
#include <chrono>

namespace tivora {

namespace {

// Fixed points: of the search screen only the result list and its rows follow the content scale; the
// header above it keeps its size, so the fields stay readable at the smallest scale.
constexpr int headerPadding = 16;
constexpr int headerSpacing = 8;
constexpr int savedSearchesTopPadding = 10;
constexpr int dividerPadding = 2;
constexpr int searchBarBottomPadding = 4;

} // namespace

TivoraView::TivoraView(TivoraViewModel* model, PanelMenu& menu, QWidget* parent)
    : TivoraView(model, menu, &ExcelExportDialog::exportProducts, parent) {}

TivoraView::TivoraView(TivoraViewModel* model, PanelMenu& menu, Exporter exporter, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_menu(&menu)
    , m_exporter(std::move(exporter)) {
    build();
}

TivoraView::TivoraView(TivoraViewModel* model, QWidget* parent)
    : TivoraView(model, &ExcelExportDialog::exportProducts, parent) {}

// m_ownedMenu is declared before m_menu in the class and so is initialised first; with the two
// swapped, m_menu would be read from a pointer not yet set.
TivoraView::TivoraView(TivoraViewModel* model, Exporter exporter, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_ownedMenu(std::make_unique<PanelMenu>())
    , m_menu(m_ownedMenu.get())
    , m_exporter(std::move(exporter)) {
    build();
}

// The destructor's body runs before the members are destroyed, so a menu of the view's own still
// exists here. A borrowed one has to outlive the view.
TivoraView::~TivoraView() {
    // A menu opened from this view's controls goes with them.
    m_menu->close();
}

void TivoraView::build() {
    Q_ASSERT(m_model);
    m_session = new QObject(this);
    m_model->setParent(this);
    TivoraViewModel* model = m_model;
    // The same getter and setter go to all three bars, so what one bar writes is what the others
    // read at their next refresh.
    const SearchParamsBinding params{[model] { return model->searchParams(); },
                                     [model](const ProductSearchParameters& p) {
                                         model->setSearchParams(p);
                                     }};

    m_savedSearches = new SavedSearchesView(
        model->userSettings(), params, [model] { model->performSearch(false); },
        [model](const QString& tenant, SavedSearchEditorModel::OptionsCompletion done) {
            if (model->services().dropdownOptions) {
                model->services().dropdownOptions(tenant, model, std::move(done));
            } else {
                // Without a source of options the completion still runs, at once and with an
                // error, so the caller is not left waiting for an answer.
                done(makeUnexpected(QStringLiteral("No catalogue")));
            }
        },
        this);

    // The actions are matched by position: search, clear, exclude text changed. All three have the
    // same type, so a swapped pair would still compile.
    m_searchBar = new SearchBarView(model->notifications(), params,
                                    {[model] { model->submitSearch(); }, [model] { model->clearSearch(); },
                                     [model] {
                                         model->applyFiltersAndSort();
                                     }},
                                    this);

    FilterOptionsView::Source source;
    source.params = params;
    // Builds a fresh snapshot on each call. The settings may be null, and then the VAT and
    // financing chips read as off; otherwise one shown term, say 36 months, is enough to make
    // anyFinancingTerm true.
    source.chipState = [model] {
        FilterChips::State state;
        const UserSettings* settings = model->userSettings();
        state.showPriceWithVAT = settings && settings->showPriceWithVAT();
        state.showPriceIn = model->showPriceIn();
        state.anyFinancingTerm = settings && (settings->showFinancing12() || settings->showFinancing24() ||
                                              settings->showFinancing36() || settings->showFinancing48() ||
                                              settings->showFinancing60());
        state.flags = {model->filter(TivoraViewModel::Filter::available),
                       model->filter(TivoraViewModel::Filter::endOfLife),
                       model->filter(TivoraViewModel::Filter::notEndOfLife)};
        state.sortByPrice = model->sortByPrice();
        return state;
    };
    source.setFilterFlags = [model](const FilterChips::Flags& flags) {
        model->setFilterFlag(TivoraViewModel::Filter::available, flags.available);
        model->setFilterFlag(TivoraViewModel::Filter::endOfLife, flags.endOfLife);
        model->setFilterFlag(TivoraViewModel::Filter::notEndOfLife, flags.notEndOfLife);
    };
    source.canSeeCost = [model] {
        return model->canSeeCost();
    };
    source.dropdownOptions = [model] {
        return model->dropdownOptions();
    };
    source.availableSubcategories = [this] {
        return availableSubcategories();
    };
    source.onSearch = [model] {
        model->performSearch(false);
    };
    source.onFilterChange = [model] {
        model->applyFiltersAndSort();
    };
    source.onVATToggle = [model] {
        model->toggleVAT();
    };
    source.onPriceInToggle = [model] {
        model->togglePriceIn();
    };
    source.onSortByPriceToggle = [model] {
        model->toggleSortByPrice();
    };
    source.financingAvailable = [model] {
        return model->financingAvailable();
    };
    source.settings = [model] {
        return model->userSettings();
    };
    source.protexaProductsAvailable = [model] {
        return model->financing().protexaProductsAvailable();
    };
    // The loaders and the cache's address are taken once, here, whereas the callbacks above ask
    // the model at each call. The cache object must therefore stay in place as long as the filter
    // bar uses it.
    source.financingLoaders = FinancingSettingsController::loadersFor(model->financing().service());
    source.financingCache = &model->financing().cache();
    source.onFinancingSettingsChanged = [model] {
        model->recalculateFinancing();
    };
    m_filterBar = new FilterOptionsView(*m_menu, std::move(source), this);

    auto* header = new QWidget(this);
    m_headerLayout = new QVBoxLayout(header);
    // Gives each child a box of its own, so that applyPaddings can set margins around one child
    // without moving the others. The filter bar's box is not kept, as it has no extra padding.
    auto padded = [&](QWidget* child) {
        auto* box = new QVBoxLayout;
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(child);
        m_headerLayout->addLayout(box);
        return box;
    };
    m_savedSearches->setParent(header);
    m_searchBar->setParent(header);
    m_filterBar->setParent(header);
    m_savedSearchesBox = padded(m_savedSearches);
    m_dividerBoxes[0] = padded(new Divider(header));
    m_searchBarBox = padded(m_searchBar);
    padded(m_filterBar);
    m_dividerBoxes[1] = padded(new Divider(header));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    // The result list's place, padded like the header.
    m_resultListBox = new QVBoxLayout;
    m_resultListBox->addStretch(1); // until the list comes, the header keeps its own height
    column->addLayout(m_resultListBox, 1);
    applyPaddings();

    connect(m_model, &TivoraViewModel::exportRequested, this, &TivoraView::showExport);
    connect(m_model, &TivoraViewModel::stateChanged, this, &TivoraView::refreshChildren);
    // A term from outside (a link's) lands in the field as a whole, as the last search does when the
    // panel is presented: the next key replaces it.
    connect(m_model, &TivoraViewModel::searchTextReplaced, m_searchBar,
            &SearchBarView::selectSearchTextIfFocused);
    connect(m_model, &TivoraViewModel::flattenedListChanged, this, [this] {
        // The cached list must go before the refresh; otherwise the filter bar could be given the
        // subcategories of the previous result.
        m_availableSubcategories.reset();
        refreshChildren();
    });
}

// `list` must not be null. The earlier list is deleted later from the event loop, so this can be
// called while that widget is still handling an event.
void TivoraView::setResultList(QWidget* list) {
    if (m_resultList) {
        m_resultListBox->removeWidget(m_resultList);
        m_resultList->deleteLater();
    }
    // On the first call this takes out the stretch, which would otherwise share the room with the
    // list. takeAt hands over the item, so it is deleted here.
    while (QLayoutItem* item = m_resultListBox->takeAt(0)) {
        delete item;
    }
    m_resultList = list;
    list->setParent(this);
    m_resultListBox->addWidget(list);
    list->show();
}

void TivoraView::focusSearchField() {
    m_searchBar->focusSearchField();
}

// The optional tells "not worked out yet" from an empty list, so a result without subcategories is
// not computed again at each call.
QStringList TivoraView::availableSubcategories() {
    if (!m_availableSubcategories) {
        m_availableSubcategories = m_model->availableSubcategories();
    }
    return *m_availableSubcategories;
}

// Box margins add to the header's spacing: the gap between the saved searches and the first
// divider is 8 + 2 = 10, and between the search bar and the filter bar 4 + 8 = 12.
void TivoraView::applyPaddings() {
    m_headerLayout->setContentsMargins(headerPadding, 0, headerPadding, 0);
    m_resultListBox->setContentsMargins(headerPadding, 0, headerPadding, 0);
    m_headerLayout->setSpacing(headerSpacing);
    m_savedSearchesBox->setContentsMargins(0, savedSearchesTopPadding, 0, 0);
    for (QVBoxLayout* box : m_dividerBoxes) {
        box->setContentsMargins(0, dividerPadding, 0, dividerPadding);
    }
    m_searchBarBox->setContentsMargins(0, 0, 0, searchBarBottomPadding);
}

void TivoraView::refreshChildren() {
    // Settings are compared by address: the saved-search bar is handed new ones just when the
    // model has moved to another settings object.
    if (m_savedSearches->model().settings() != m_model->userSettings()) {
        m_savedSearches->setSettings(m_model->userSettings());
    }
    m_searchBar->refresh();
    m_filterBar->refresh();
}

void TivoraView::showExport(const QList<Product>& products, const QHash<QString, QStringList>& tags) {
    // The save dialog must come to the front over other applications' windows.
    if (QWidget* top = window(); top && top->isVisible()) {
        top->raise();
        top->activateWindow();
    }
    if (!m_exporter) {
        return;
    }
    // The dialog opens a moment later, once the raised window has come to the front; not at all when
    // the session has ended meanwhile.
    QObject* session = m_session;
    MainQueue::postAfter(std::chrono::milliseconds(150), session, [this, session, products, tags] {
        // The local copy keeps the callable alive while it runs, even if the view is destroyed
        // meanwhile. Products and tags are captured by value because the signal's references may
        // be gone after the delay.
        const Exporter exporter = m_exporter;
        exporter(window(), products, tags, session);
    });
}

// Deletes at once rather than with deleteLater, so a waiting export is cancelled before this
// returns. The new object serves later exports and does not revive old ones, which hold the
// previous pointer.
void TivoraView::endSession() {
    delete m_session;
    m_session = new QObject(this);
    m_savedSearches->closeEditor();
}

} // namespace tivora

#include "search/ui/TivoraView.h"

#include "platform/MainQueue.h"
#include "search/ui/FilterOptionsView.h"
#include "search/ui/PanelMenu.h"
#include "search/ui/SavedSearchesView.h"
#include "search/ui/SearchBarView.h"
#include "services/ui/ExcelExportDialog.h"

#include <QFrame>
#include <QVBoxLayout>
#include <chrono>

namespace tivora {

namespace {

// Points, times the content scale.
constexpr qreal headerPadding = 16;
constexpr qreal headerSpacing = 8;
constexpr qreal savedSearchesTopPadding = 10;
constexpr qreal dividerPadding = 2;
constexpr qreal searchBarBottomPadding = 4;

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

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

TivoraView::TivoraView(TivoraViewModel* model, Exporter exporter, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_ownedMenu(std::make_unique<PanelMenu>())
    , m_menu(m_ownedMenu.get())
    , m_exporter(std::move(exporter)) {
    build();
}

TivoraView::~TivoraView() {
    // A menu opened from this view's controls goes with them.
    m_menu->close();
}

void TivoraView::build() {
    Q_ASSERT(m_model);
    m_model->setParent(this);
    if (UserSettings* settings = m_model->userSettings()) {
        m_scale = settings->contentScale();
    }

    TivoraViewModel* model = m_model;
    const SearchParamsBinding params{[model] { return model->searchParams(); },
                                     [model](const ProductSearchParameters& p) {
                                         model->setSearchParams(p);
                                     }};

    m_savedSearches = new SavedSearchesView(
        model->userSettings(), params, [model] { model->performSearch(false); },
        [model](const QString& tenant, SavedSearchEditorModel::OptionsCompletion done) {
            if (model->services().dropdownOptions) {
                model->services().dropdownOptions(tenant, std::move(done));
            } else {
                done(makeUnexpected(QStringLiteral("No catalogue")));
            }
        },
        this);

    m_searchBar = new SearchBarView(params,
                                    {[model] { model->submitSearch(); }, [model] { model->clearSearch(); },
                                     [model] {
                                         model->applyFiltersAndSort();
                                     }},
                                    this);

    FilterOptionsView::Source source;
    source.params = params;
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
    source.financingAvailable = TivoraViewModel::financingAvailable;
    m_filterBar = new FilterOptionsView(*m_menu, std::move(source), this);

    auto px = [this](qreal points) {
        return qRound(points * m_scale);
    };
    auto* header = new QWidget(this);
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(px(headerPadding), 0, px(headerPadding), 0);
    headerLayout->setSpacing(px(headerSpacing));
    auto padded = [&](QWidget* child, int top, int bottom) {
        auto* box = new QVBoxLayout;
        box->setContentsMargins(0, top, 0, bottom);
        box->addWidget(child);
        headerLayout->addLayout(box);
    };
    padded(m_savedSearches, px(savedSearchesTopPadding), 0);
    padded(divider(header), px(dividerPadding), px(dividerPadding));
    padded(m_searchBar, 0, px(searchBarBottomPadding));
    padded(m_filterBar, 0, 0);
    padded(divider(header), px(dividerPadding), px(dividerPadding));
    m_savedSearches->setParent(header);
    m_searchBar->setParent(header);
    m_filterBar->setParent(header);
    m_savedSearches->setContentScale(m_scale);
    m_searchBar->setContentScale(m_scale);
    m_filterBar->setContentScale(m_scale);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addStretch(1);

    connect(m_model, &TivoraViewModel::exportRequested, this, &TivoraView::showExport);
    connect(m_model, &TivoraViewModel::stateChanged, this, &TivoraView::refreshChildren);
    connect(m_model, &TivoraViewModel::flattenedListChanged, this, [this] {
        m_availableSubcategories.reset();
        refreshChildren();
    });
}

void TivoraView::setResultList(QWidget* list) {
    auto* column = static_cast<QVBoxLayout*>(layout());
    if (m_resultList) {
        column->removeWidget(m_resultList);
        m_resultList->deleteLater();
    } else {
        // The stretch that held the place.
        delete column->takeAt(column->count() - 1);
    }
    m_resultList = list;
    list->setParent(this);
    column->addWidget(list, 1);
}

QStringList TivoraView::availableSubcategories() {
    if (!m_availableSubcategories) {
        m_availableSubcategories = m_model->availableSubcategories();
    }
    return *m_availableSubcategories;
}

void TivoraView::refreshChildren() {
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
    // The dialog opens a moment later, once the raised window has come to the front.
    MainQueue::postAfter(std::chrono::milliseconds(150), this,
                         [this, products, tags] { m_exporter(window(), products, tags); });
}

} // namespace tivora

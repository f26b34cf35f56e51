/*
 * Shows a search's outcome as one of four stacked pages and handles hovering, clicking, copying
 * and financing requests in the product table. State comes in through setResults, setInputs and
 * setFinancingOptions, which bind feeds from a view model. Rows are painted by the delegate
 * instead of being widgets, so an event filter on the viewport catches the mouse, targetAt maps
 * the point to a line and column, and hover views are made on demand and kept by line id. A model
 * reset deletes those views, and financing ones also go when their figures change.
 */
#include "search/ui/ProductListView.h"

#include "details/ui/DistributorHoverView.h"
#include "details/ui/StockHoverView.h"
#include "financing/FinancingAmountText.h"
#include "financing/ui/FinancingColumnView.h"
#include "search/ListItem.h"
#include "search/PriceFormatter.h"
#include "search/SearchResultModel.h"
#include "search/TivoraViewModel.h"
#include "search/ui/ProductListDelegate.h"
#include "search/ui/ProductListHeader.h"
#include "settings/UserSettings.h"
#include "ui/ActivityIndicator.h"
#include "ui/AnchoredPopover.h"
#include "ui/Colors.h"
#include "ui/Icons.h"
#include "ui/PlainLabel.h"
#include "ui/TextStyles.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStackedLayout>
#include <QSvgRenderer>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

namespace tivora {

namespace {

using ItemType = ListItem::ItemType;

// A vertical and horizontal centring frame around `content`.
QWidget* centred(QWidget* content, QWidget* parent) {
    auto* page = new QWidget(parent);
    // The content keeps its own width; given more, its left-aligned children would sit off the middle.
    content->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    auto* column = new QVBoxLayout(page);
    column->addStretch();
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(content);
    row->addStretch();
    column->addLayout(row);
    column->addStretch();
    content->setParent(page);
    return page;
}

// A line has one financing cell per period, so the line id alone would not tell them apart: line
// "a" at 12 months gives "a/12".
QString lineKey(const QString& lineId, int period) {
    return lineId + QLatin1Char('/') + QString::number(period);
}

} // namespace

ProductListView::ProductListView(NotificationCenter& notifications, QWidget* parent)
    : QWidget(parent)
    , m_notifications(notifications)
    , m_copyState(new MpnCopyState(this)) {
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);

    // Loading: an indeterminate indicator and "Loading...", in the middle.
    auto* loading = new QWidget;
    auto* loadingRow = new QHBoxLayout(loading);
    loadingRow->addWidget(new ActivityIndicator(ActivityIndicator::side(0.8), loading));
    loadingRow->addWidget(plainLabel(tr("Loading...", "Loading indicator text"), loading));
    m_loadingPage = centred(loading, this);

    // Error: the triangle and the search's error text, in red.
    auto* error = new QWidget;
    auto* errorRow = new QHBoxLayout(error);
    m_errorIcon = new QLabel(error);
    m_errorText = plainLabel(QString(), error);
    m_errorText->setWordWrap(true);
    errorRow->addWidget(m_errorIcon);
    errorRow->addWidget(m_errorText);
    m_errorPage = centred(error, this);

    // Empty: "no products" after a search, the welcome block before the first one.
    m_emptyPage = new QWidget(this);
    auto* emptyColumn = new QVBoxLayout(m_emptyPage);
    emptyColumn->setSpacing(20);
    emptyColumn->addStretch();
    m_noProducts = plainLabel(
        tr("No products found. Try adjusting your search.", "Empty search results message"), m_emptyPage);
    m_noProducts->setAlignment(Qt::AlignCenter);
    m_noProducts->setWordWrap(true);
    emptyColumn->addWidget(m_noProducts);
    m_welcome = new QWidget(m_emptyPage);
    auto* welcomeColumn = new QVBoxLayout(m_welcome);
    welcomeColumn->setSpacing(16);
    auto* title = plainLabel(tr("Kelmo Tivora", "App title"), m_welcome);
    title->setFont(TextStyles::font(TextStyles::Style::title2, 1.0, QFont::Medium));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    title->setContentsMargins(0, 8, 0, 8);
    welcomeColumn->addWidget(title);
    m_logo = new QLabel(m_welcome);
    m_logo->setAlignment(Qt::AlignCenter);
    welcomeColumn->addWidget(m_logo);
    emptyColumn->addWidget(m_welcome);
    emptyColumn->addStretch();

    // The table: the column header over the lines.
    m_tablePage = new QWidget(this);
    auto* tableColumn = new QVBoxLayout(m_tablePage);
    tableColumn->setContentsMargins(0, 0, 0, 0);
    tableColumn->setSpacing(0);
    m_header = new ProductListHeader(m_tablePage);
    tableColumn->addWidget(m_header);
    m_table = new QListView(m_tablePage);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Headers, dividers and product rows differ in height, so the list has to ask for the size of
    // each line.
    m_table->setUniformItemSizes(false);
    m_table->setAutoFillBackground(false);
    m_table->viewport()->setAutoFillBackground(false);
    // Hovering needs moves without a pressed button, which Qt delivers just with mouse tracking
    // on. The filter is on the viewport because that is the widget that receives the mouse events
    // over the rows.
    m_table->viewport()->setMouseTracking(true);
    m_table->viewport()->installEventFilter(this);
    m_table->setContentsMargins(0, 4, 0, 4); // the scroll area's padding above and below the lines
    m_delegate = new ProductListDelegate(this);
    m_table->setItemDelegate(m_delegate);
    tableColumn->addWidget(m_table, 1);
    // The scroll bar is hidden but still holds the scroll position, so its signal tells when other
    // rows come into view and may need their financing.
    connect(m_table->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &ProductListView::scheduleFinancingRequests);

    m_stack->addWidget(m_loadingPage);
    m_stack->addWidget(m_errorPage);
    m_stack->addWidget(m_emptyPage);
    m_stack->addWidget(m_tablePage);

    // Whether "Copied" shows is read while painting and isn't part of the model, so no model
    // signal would repaint the row when it changes.
    connect(m_copyState, &MpnCopyState::changed, m_table->viewport(), qOverload<>(&QWidget::update));
    // Both calls use the pages and labels built above, so they have to come after them.
    applyAppearance();
    refreshContent();
}

// QObject would cut these connections in its own destructor, when the members of this class are
// already gone. Cutting them here keeps a late signal of the view model from running refresh on a
// half destroyed view.
ProductListView::~ProductListView() {
    for (const QMetaObject::Connection& connection : std::as_const(m_bindings)) {
        disconnect(connection);
    }
}

// The view model is captured by plain pointer in the callbacks below, so it must outlive their
// use. The closing refresh fills the view at once, without waiting for a first signal.
void ProductListView::bind(TivoraViewModel& model, StockPopoverState::Services stockServices,
                           DistributorStockPopoverState::DistributorStock distributorStock) {
    setStockServices(std::move(stockServices));
    setDistributorStock(std::move(distributorStock));
    TivoraViewModel* viewModel = &model;
    // The position is checked against the current products, so one out of range gives null and the
    // line is treated as having no product. The pointer leads into the view model's own container,
    // which is why a Line is used right away and not stored.
    setResults(&model.results(), [viewModel](int position) -> const Product* {
        const auto& products = viewModel->products();
        return position >= 0 && static_cast<size_t>(position) < products.size() ? &products[position]
                                                                                : nullptr;
    });
    setOnCalculateFinancing([viewModel](const QString& mpn) { viewModel->calculateFinancing(mpn); });
    // Each signal rebuilds the full set of inputs. setInputs and setFinancingOptions compare it
    // with what they hold and return early when nothing differs, so repeated signals cost little.
    const auto refresh = [this, viewModel] {
        const UserSettings* settings = viewModel->userSettings();
        ProductListInputs inputs;
        // Without user settings, the fields filled here keep the defaults of ProductListInputs.
        if (settings) {
            inputs.contentScale = settings->contentScale();
            inputs.defaultTenant = settings->defaultTenant();
            inputs.defaultWarehouseName = settings->defaultWarehouseName();
            // The flags run from the shortest period to the longest. Later code pairs them with
            // ProductListColumns::financingPeriods by index, so the two orders belong together.
            inputs.showFinancing = {settings->showFinancing12(), settings->showFinancing24(),
                                    settings->showFinancing36(), settings->showFinancing48(),
                                    settings->showFinancing60()};
            inputs.financingPartner = settings->selectedFinancingPartner();
            inputs.financingOffer = settings->selectedFinancingOffer();
        }
        inputs.priceTenant = viewModel->searchParams().tenant;
        inputs.showPriceIn = viewModel->showPriceIn();
        inputs.financingAvailable = viewModel->financingAvailable();
        inputs.selectedWarehouse = viewModel->searchParams().warehouse;
        inputs.accessoriesAvailabilityCache = viewModel->financing().accessoriesAvailability();
        inputs.offerDescription = viewModel->financing().currentOfferDescription();
        inputs.isLoading = viewModel->isLoading();
        inputs.errorMessage = viewModel->errorMessage();
        inputs.hasPerformedSearch = viewModel->hasPerformedSearch();
        inputs.widestStockTexts = viewModel->widestStockTexts();
        setInputs(inputs);
        setFinancingOptions(viewModel->financing().options());
    };
    m_bindings.append(connect(viewModel, &TivoraViewModel::stateChanged, this, refresh));
    m_bindings.append(connect(viewModel, &TivoraViewModel::flattenedListChanged, this, refresh));
    m_bindings.append(connect(&viewModel->financing(), &SearchFinancingHooks::changed, this, refresh));
    refresh();
}

void ProductListView::setResults(QAbstractItemModel* results,
                                 std::function<const Product*(int position)> productAt) {
    // The old model must no longer reach this view, or its resets would clear cells and request
    // marks that belong to the new list.
    if (m_results) {
        disconnect(m_results, nullptr, this, nullptr);
    }
    m_results = results;
    m_productAt = std::move(productAt);
    // The list view connects to the model before this view does, so on a reset its own handling
    // has run by the time resultsReset scrolls or looks for visible rows.
    m_table->setModel(results);
    if (results) {
        connect(results, &QAbstractItemModel::modelReset, this, &ProductListView::resultsReset);
        connect(results, &QAbstractItemModel::rowsInserted, this, &ProductListView::refreshContent);
        connect(results, &QAbstractItemModel::rowsRemoved, this, &ProductListView::refreshContent);
        connect(results, &QAbstractItemModel::dataChanged, m_table->viewport(),
                qOverload<>(&QWidget::update));
    }
    // Swapping the model counts as a reset, since hover cells and request marks refer to lines of
    // the previous one. It works with a null model too, which leaves the list without rows.
    resultsReset();
}

void ProductListView::setInputs(const ProductListInputs& inputs) {
    if (inputs == m_inputs) {
        return;
    }
    const bool scaleChanged = inputs.contentScale != m_inputs.contentScale;
    // A visible search shows its result from the top; a silent one (the catalogue changed) never
    // shows the loading state and keeps the place the user scrolled to.
    if (inputs.isLoading && !m_inputs.isLoading) {
        m_newSearch = true;
    }
    // What a financing cell and its breakdown are made from, besides the calculation.
    const bool financingChanged = scaleChanged || inputs.financingFlags() != m_inputs.financingFlags() ||
                                  inputs.financingPartner != m_inputs.financingPartner ||
                                  inputs.financingOffer != m_inputs.financingOffer ||
                                  inputs.offerDescription != m_inputs.offerDescription ||
                                  inputs.priceTenant != m_inputs.priceTenant ||
                                  inputs.defaultTenant != m_inputs.defaultTenant;
    // Stored before the cells are dropped, because dropFinancingCells may make the hovered cell
    // again at once and has to read the new values.
    m_inputs = inputs;
    if (financingChanged) {
        dropFinancingCells([](const QString&) { return true; });
    }
    // The style and the line heights are kept per scale. Both must be discarded before the layout
    // runs, or sizeHint would answer with the old heights.
    if (scaleChanged) {
        m_style.reset();
        m_delegate->invalidateHeights();
        m_table->doItemsLayout();
    }
    relayoutColumns();
    refreshContent();
    scheduleFinancingRequests();
    m_table->viewport()->update();
}

void ProductListView::setFinancingOptions(const QHash<QString, FinancingCalculationResult>& options) {
    if (options == m_financingOptions) {
        return;
    }
    // The new options are in place before any cell is dropped, as the hovered one is made again
    // from them. The old ones stay at hand for the comparison.
    const QHash<QString, FinancingCalculationResult> previous = std::exchange(m_financingOptions, options);
    // A recalculation replaces or removes a product's calculation: its cells would still show the old
    // breakdown, even over a "---".
    dropFinancingCells([&previous, this](const QString& mpn) {
        const auto before = previous.constFind(mpn);
        const auto now = m_financingOptions.constFind(mpn);
        const bool had = before != previous.constEnd();
        const bool has = now != m_financingOptions.constEnd();
        // Stale means that the calculation appeared, vanished or differs. The values are compared
        // only when both exist: the first test has already dealt with one side missing, and `had`
        // rules out that both are. A product without a calculation before and after is therefore
        // not stale.
        return had != has || (had && *before != *now);
    });
    scheduleFinancingRequests();
    m_table->viewport()->update();
}

void ProductListView::setOnCalculateFinancing(std::function<void(const QString& mpn)> calculate) {
    m_calculateFinancing = std::move(calculate);
}

ProductListInputs::Content ProductListView::content() const {
    return m_inputs.content(m_results && m_results->rowCount() > 0);
}

// Built on first use from the scale, the font and the palette, so a change to one of them has to
// reset m_style. The reference returned is good until that reset and shouldn't be kept.
const ProductRowView::Style& ProductListView::rowStyle() const {
    if (!m_style) {
        m_style = std::make_unique<ProductRowView::Style>(m_inputs.contentScale, font(), palette());
    }
    return *m_style;
}

void ProductListView::refreshContent() {
    switch (content()) {
    case ProductListInputs::Content::loading:
        m_stack->setCurrentWidget(m_loadingPage);
        break;
    case ProductListInputs::Content::error:
        m_errorText->setText(m_inputs.errorMessage.value_or(QString()));
        m_stack->setCurrentWidget(m_errorPage);
        break;
    case ProductListInputs::Content::table:
        m_stack->setCurrentWidget(m_tablePage);
        break;
    case ProductListInputs::Content::noProducts:
    case ProductListInputs::Content::welcome:
        // Two states share this page, so both blocks are set each time. Otherwise the block of the
        // previous state would stay visible beside the new one.
        m_noProducts->setVisible(content() == ProductListInputs::Content::noProducts);
        m_welcome->setVisible(content() == ProductListInputs::Content::welcome);
        m_stack->setCurrentWidget(m_emptyPage);
        break;
    }
}

void ProductListView::relayoutColumns() {
    const ProductRowView::Style& style = rowStyle();
    // The header, a typical figure (so that the column keeps its width over small results), and the
    // widest figures of this result.
    qreal stockWidth = std::max(QFontMetricsF(ProductListHeader::headerFont(m_inputs.contentScale))
                                    .horizontalAdvance(ProductListHeader::title(Column::stock)),
                                StockHoverView::contentWidth(QStringLiteral("-8888"), style.stockFont));
    // The column takes the largest candidate: with a title of 30, a typical figure of 38 and a
    // result text of 51.3, the width is 51.3 before rounding.
    for (const QString& text : m_inputs.widestStockTexts) {
        stockWidth = std::max(stockWidth, StockHoverView::contentWidth(text, style.stockFont));
    }
    // The widest price a shop lists, in the currency of the search's prices.
    const QString tenant = m_inputs.priceTenant.isEmpty() ? m_inputs.defaultTenant : m_inputs.priceTenant;
    const qreal priceWidth =
        style.priceMetrics.horizontalAdvance(PriceFormatter(tenant).formatCurrency(999999));
    // Widths are rounded up so that the measured text still fits, 51.3 becoming 52. Painting, hit
    // testing and the header all use the resulting columns, so they are replaced in one place and
    // passed on straight away.
    m_columns = ProductListColumns(m_inputs.columnOptions(std::ceil(stockWidth), std::ceil(priceWidth)),
                                   m_table->viewport()->width());
    m_header->setColumns(m_columns);
}

void ProductListView::resultsReset() {
    // The cells go first, as they are tied to lines of the list that was just replaced.
    forgetCells();
    // The mark is used up here. A visible search sets it when loading starts, its reset scrolls to
    // the top, and a later reset without loading finds it false and doesn't scroll.
    if (std::exchange(m_newSearch, false)) {
        m_table->scrollToTop();
    }
    // A rebuilt list may ask again for products that the previous one already asked about.
    m_financingRequested.clear();
    // Confirmations survive only on lines whose identity stays in the rebuilt list.
    if (!m_copyState->isEmpty() && m_results) {
        // All rows are walked to collect their ids, so this is done only while a confirmation
        // exists.
        QSet<QString> ids;
        const int rows = m_results->rowCount();
        for (int row = 0; row < rows; ++row) {
            ids.insert(m_results->index(row, 0).data(SearchResultModel::idRole).toString());
        }
        m_copyState->prune([&ids](const QString& id) { return ids.contains(id); });
    }
    refreshContent();
    scheduleFinancingRequests();
}

void ProductListView::forgetCells() {
    // The hover ends while the hashes still hold live cells, because sendHover looks the old cell
    // up there. After the deletes it could find a dangling pointer.
    setHover(std::nullopt);
    // Their popovers close with them.
    qDeleteAll(m_stockCells);
    qDeleteAll(m_distributorCells);
    for (const FinancingCell& cell : std::as_const(m_financingCells)) {
        delete cell.view;
    }
    m_stockCells.clear();
    m_distributorCells.clear();
    m_financingCells.clear();
    // The closed signal stays connected here, unlike in toggleAccessories, so its handler forgets
    // the open product as on any close that the icon didn't cause.
    if (m_accessoriesPopoverWindow) {
        m_accessoriesPopoverWindow->close();
    }
}

void ProductListView::dropFinancingCells(const std::function<bool(const QString& mpn)>& stale) {
    // The cell under the pointer is made again (and rests anew) when its product's figures changed, also
    // when it had none before.
    const int period = m_hover ? ProductListColumns::periodOf(m_hover->cell) : 0;
    const auto hoveredLine = period > 0 ? productLine(m_hover->index) : std::nullopt;
    const bool hoveredStale = hoveredLine && stale(hoveredLine->product->mpn);
    for (auto it = m_financingCells.begin(); it != m_financingCells.end();) {
        if (!stale(it->mpn)) {
            ++it;
            continue;
        }
        it->view->handleHover(false); // stops its timer and closes its breakdown
        delete it->view;
        // Erasing returns the following entry, so the iterator moves on by itself just for the
        // cells that stay.
        it = m_financingCells.erase(it);
    }
    if (!hoveredStale) {
        return;
    }
    // The cell returns only while its column is switched on: if the 24 month flag was turned off
    // under the pointer, its cell is gone for good. sendHover is called directly because the
    // target is the same as before, and setHover would return without doing anything.
    const auto flags = m_inputs.financingFlags();
    for (size_t i = 0; i < flags.size(); ++i) {
        if (ProductListColumns::financingPeriods[i] == period && flags[i]) {
            sendHover(*m_hover, true);
        }
    }
}

// Turns an index into the product and texts of its line. Headers, dividers, invalid indexes and
// positions without a product give nothing, so callers have to test the result before use.
std::optional<ProductListView::Line> ProductListView::productLine(const QModelIndex& index) const {
    if (!index.isValid() || !m_productAt ||
        static_cast<ItemType>(index.data(SearchResultModel::kindRole).toInt()) != ItemType::product) {
        return std::nullopt;
    }
    const Product* product = m_productAt(index.data(SearchResultModel::productPositionRole).toInt());
    if (!product) {
        return std::nullopt;
    }
    // A role without a value is passed to make as null, which keeps a text the model doesn't hold
    // apart from an empty one. The converted values are named locals because make receives their
    // addresses.
    const QVariant price = index.data(SearchResultModel::priceTextRole);
    const QVariant stock = index.data(SearchResultModel::stockTextRole);
    const QVariant tags = index.data(SearchResultModel::tagsRole);
    const QString priceText = price.toString();
    const QString stockText = stock.toString();
    const QStringList tagList = tags.toStringList();
    Line line;
    line.row = index.row();
    line.id = index.data(SearchResultModel::idRole).toString();
    line.product = product;
    line.texts =
        ProductRowTexts::make(*product, price.isValid() ? &priceText : nullptr,
                              stock.isValid() ? &stockText : nullptr, tags.isValid() ? &tagList : nullptr);
    return line;
}

// The pointer leads into m_financingOptions and holds until that hash changes. Null means that
// there is no calculation for the product.
const FinancingCalculationResult* ProductListView::financingFor(const QString& mpn) const {
    const auto found = m_financingOptions.constFind(mpn);
    return found == m_financingOptions.constEnd() ? nullptr : &*found;
}

// The row refers to the line's product and texts without copying them, so the line must live as
// long as the row is in use.
ProductRowView::Row ProductListView::rowOf(const Line& line) const {
    ProductRowView::Row row;
    row.product = line.product;
    row.texts = &line.texts;
    row.hasAccessories = m_inputs.hasAccessories(*line.product);
    row.financing = financingFor(line.product->mpn);
    row.showsCopied = m_copyState->isShowingConfirmation(line.id, line.product->mpn);
    return row;
}

QRect ProductListView::cellRect(int row, Column cell) const {
    if (!m_results) {
        return {};
    }
    const QModelIndex index = m_results->index(row, 0);
    const auto line = productLine(index);
    if (!line) {
        return {};
    }
    // The product's facts take part in the layout, so the same column can differ between rows.
    // targetAt builds its layout from the same facts, which makes the rectangle found here match
    // the cell that was hit.
    const ProductRowLayout layout(
        m_columns, ProductRowView::factsOf(*line->product, m_inputs.hasAccessories(*line->product)));
    const auto span = layout.span(cell);
    if (span.width <= 0) {
        return {};
    }
    const QRect rowRect = m_table->visualRect(index);
    // The left edge is rounded down and the width up: a span at 10.6 with a width of 20.2 becomes
    // 10 and 21. The result is in viewport coordinates, as visualRect is.
    return QRect(static_cast<int>(std::floor(span.left)), rowRect.top(),
                 static_cast<int>(std::ceil(span.width)), rowRect.height());
}

FinancingColumnView* ProductListView::financingCell(const QString& lineId, int period) const {
    // A missing key yields an empty entry, so the result is null until a hover has made the cell.
    return m_financingCells.value(lineKey(lineId, period)).view;
}

std::optional<ProductListView::HoverTarget> ProductListView::targetAt(const QPoint& viewportPos) const {
    const QModelIndex index = m_table->indexAt(viewportPos);
    const auto line = productLine(index);
    if (!line) {
        return std::nullopt;
    }
    const ProductRowLayout layout(
        m_columns, ProductRowView::factsOf(*line->product, m_inputs.hasAccessories(*line->product)));
    const auto cell = layout.cellAt(viewportPos.x());
    if (!cell) {
        return std::nullopt;
    }
    // The persistent index follows its row when lines are inserted or removed above it, and turns
    // invalid on a model reset. Later uses therefore have to resolve the line again, as sendHover
    // does.
    return HoverTarget{QPersistentModelIndex(index), line->id, *cell};
}

AnchoredPopover::Anchor ProductListView::anchorFor(const QPersistentModelIndex& index, Column cell) {
    AnchoredPopover::Anchor anchor;
    anchor.owner = m_table->viewport();
    QPointer<ProductListView> self(this);
    // Worked out at each call, so the popover gets the cell's current place. The guarded pointer
    // and the index check cover a popover that asks after the view or the row is gone, and an
    // empty rectangle is the answer then.
    anchor.cellGlobalRect = [self, index, cell]() -> QRect {
        if (!self || !index.isValid()) {
            return {};
        }
        const QRect rect = self->cellRect(index.row(), cell);
        return QRect(self->m_table->viewport()->mapToGlobal(rect.topLeft()), rect.size());
    };
    anchor.prepare = [self](AnchoredPopover* popover) {
        if (!self) {
            return;
        }
        // Gone with the row it belongs to: on scrolling and whenever the lines are rebuilt.
        popover->closeOn(self->m_table->verticalScrollBar(), &QScrollBar::valueChanged);
        if (self->m_results) {
            popover->closeOn(self->m_results.data(), &QAbstractItemModel::modelReset);
            popover->closeOn(self->m_results.data(), &QAbstractItemModel::layoutChanged);
        }
    };
    return anchor;
}

// Passes an enter or a leave to the hover view of the target cell. The view is made at the first
// enter and found again by line id later. A leave makes none, since there would be nothing to end,
// and columns without a hover view are ignored.
void ProductListView::sendHover(const HoverTarget& target, bool hovering) {
    const auto line = productLine(target.index);
    if (!line) {
        return;
    }
    const Product& product = *line->product;
    if (target.cell == Column::stock) {
        StockHoverView* cell = m_stockCells.value(target.lineId);
        if (!cell) {
            if (!hovering) {
                return;
            }
            cell = new StockHoverView(product, line->texts.stockString, product.available,
                                      m_inputs.contentScale, m_inputs.defaultTenant, true, this);
            cell->setPopover(anchorFor(target.index, Column::stock), m_stockServices);
            m_stockCells.insert(target.lineId, cell);
        }
        cell->handleHover(hovering);
    } else if (target.cell == Column::distributor) {
        DistributorHoverView* cell = m_distributorCells.value(target.lineId);
        if (!cell) {
            if (!hovering) {
                return;
            }
            cell = new DistributorHoverView(product, m_inputs.contentScale, m_inputs.defaultTenant, this);
            cell->setPopover(anchorFor(target.index, Column::distributor), m_distributorStock);
            m_distributorCells.insert(target.lineId, cell);
        }
        cell->handleHover(hovering);
    } else if (const int period = ProductListColumns::periodOf(target.cell); period > 0) {
        const FinancingCalculationResult* financing = financingFor(product.mpn);
        const QString key = lineKey(target.lineId, period);
        FinancingColumnView* cell = m_financingCells.value(key).view;
        if (!cell) {
            const auto option = financing ? financing->optionForPeriod(period) : std::nullopt;
            if (!hovering || !option) {
                return; // the placeholder has no hover
            }
            // The prices come from the search's tenant, so its currency applies. The default
            // tenant steps in when the search names none.
            const QString tenant =
                m_inputs.priceTenant.isEmpty() ? m_inputs.defaultTenant : m_inputs.priceTenant;
            const QString symbol = PriceFormatter::currencySymbol(tenant);
            cell = new FinancingColumnView(*option, *financing,
                                           {symbol, PriceFormatter::localeFor(symbol, tenant)},
                                           m_inputs.contentScale, m_inputs.financingPartner,
                                           m_inputs.financingOffer, m_inputs.offerDescription, this);
            cell->setPopoverAnchor(anchorFor(target.index, target.cell));
            // The product number is kept beside the cell because dropFinancingCells decides by
            // product, while the key holds just the line id and the period.
            m_financingCells.insert(key, {product.mpn, cell});
        }
        cell->handleHover(hovering);
    }
}

// The old cell gets its leave before the new one gets its enter, so two cells are not hovered at
// once. An unchanged target sends nothing, and moving within a cell therefore doesn't start its
// hover over.
void ProductListView::setHover(const std::optional<HoverTarget>& target) {
    if (target == m_hover) {
        return;
    }
    if (m_hover) {
        sendHover(*m_hover, false);
    }
    m_hover = target;
    if (m_hover) {
        sendHover(*m_hover, true);
    }
}

void ProductListView::updateHover(const QPoint& viewportPos) {
    const auto target = targetAt(viewportPos);
    setHover(target);
    // The hand appears just where handleClick acts: on the stock and accessories cells, and on the
    // product number unless its confirmation shows.
    bool pointing = false;
    if (target) {
        if (target->cell == Column::mpn) {
            const auto line = productLine(target->index);
            pointing = line && !m_copyState->isShowingConfirmation(line->id, line->product->mpn);
        } else {
            pointing = target->cell == Column::stock || target->cell == Column::accessories;
        }
    }
    m_table->viewport()->setCursor(pointing ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ProductListView::handleClick(const QPoint& viewportPos) {
    const auto target = targetAt(viewportPos);
    if (!target) {
        return;
    }
    const auto line = productLine(target->index);
    if (!line) {
        return;
    }
    const Product& product = *line->product;
    switch (target->cell) {
    case Column::mpn: {
        // While "Copied" shows, the cell has no click action.
        if (m_copyState->isShowingConfirmation(line->id, product.mpn)) {
            return;
        }
        QClipboard* clipboard = QApplication::clipboard();
        clipboard->clear();
        clipboard->setText(product.mpn);
        m_copyState->markCopied(line->id, product.mpn);
        // The pointer hasn't moved, so updateHover won't run by itself. The cursor is changed here
        // because the cell has just lost its click action.
        m_table->viewport()->setCursor(Qt::ArrowCursor);
        break;
    }
    case Column::stock: {
        // A hovered cell already has its view. A press can also come without one, for instance
        // before any move was seen, and then a temporary view serves that single call and is
        // destroyed right after it.
        StockHoverView* cell = m_stockCells.value(line->id);
        if (cell) {
            cell->showStockDetails(m_notifications);
        } else {
            StockHoverView(product, line->texts.stockString, product.available, m_inputs.contentScale,
                           m_inputs.defaultTenant, true)
                .showStockDetails(m_notifications);
        }
        break;
    }
    case Column::accessories:
        toggleAccessories(*line, target->index);
        break;
    default:
        break;
    }
}

void ProductListView::toggleAccessories(const Line& line, const QPersistentModelIndex& index) {
    const QString& mpn = line.product->mpn;
    // A click outside a Qt::Popup closes it and then reaches the icon as well: a click on the icon of
    // the product whose popover that click just closed only closes it.
    if (!m_accessoriesMpn && m_accessoriesClosed.mpn == mpn && m_accessoriesClosed.at.isValid() &&
        m_accessoriesClosed.at.elapsed() < 300) {
        // A press 80 ms after the close ends here, while one after 400 ms goes on and opens the
        // popover again. Clearing the mark lets the next click open it, however soon it comes.
        m_accessoriesClosed = {};
        return;
    }
    // Copied before closing, so that the comparison below rests on what was open when the click
    // came.
    const std::optional<QString> open = m_accessoriesMpn;
    if (m_accessoriesPopoverWindow) {
        // Closed here on purpose: not a close by itself.
        disconnect(m_accessoriesPopoverWindow, &AnchoredPopover::closed, this, nullptr);
        m_accessoriesPopoverWindow->close();
    }
    // With product A open, a click on A stops here with the popover closed. A click on B goes on
    // and replaces A's popover with its own.
    if (open == mpn) {
        m_accessoriesMpn.reset();
        return;
    }
    m_accessoriesMpn = mpn;
    if (!m_accessoriesPopover) {
        return;
    }
    const Product& product = *line.product;
    QWidget* content = m_accessoriesPopover(m_inputs.defaultTenant, product.category.value_or(QString()),
                                            product.subcategory.value_or(QString()), m_inputs.rowWarehouse());
    m_accessoriesPopoverWindow =
        AnchoredPopover::open(AnchoredPopover::Kind::click, content, anchorFor(index, Column::accessories));
    if (m_accessoriesPopoverWindow) {
        connect(m_accessoriesPopoverWindow, &AnchoredPopover::closed, this, [this, mpn] {
            // The handler holds its own copy of the product number. If another product has been
            // opened since, a late close of the older popover leaves that newer state alone.
            if (m_accessoriesMpn == mpn) {
                m_accessoriesMpn.reset();
                m_accessoriesClosed.mpn = mpn;
                m_accessoriesClosed.at.start();
            }
        });
    }
}

void ProductListView::showCopyMenu(const QPoint& viewportPos, const QPoint& globalPos) {
    const auto target = targetAt(viewportPos);
    if (!target) {
        return;
    }
    const auto line = productLine(target->index);
    if (!line) {
        return;
    }
    QString text;
    switch (target->cell) {
    case Column::name:
        text = line->product->name;
        break;
    case Column::price:
        text = line->texts.priceString;
        break;
    case Column::purchasePrice:
        text = ProductRowView::purchasePriceText(*line->product);
        break;
    default:
        return;
    }
    // A cell without text gets no menu, as there would be nothing to copy.
    if (text.isEmpty()) {
        return;
    }
    // exec runs an event loop of its own, in which the list can be rebuilt. The text was taken
    // beforehand and the action holds a copy, so nothing of the line is needed once the menu is
    // open.
    QMenu menu(this);
    QAction* copy = menu.addAction(tr("Copy", "Context menu item that copies a cell's text"));
    connect(copy, &QAction::triggered, this, [text] { QApplication::clipboard()->setText(text); });
    menu.exec(globalPos);
}

bool ProductListView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_table->viewport()) {
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseMove:
        updateHover(static_cast<QMouseEvent*>(event)->position().toPoint());
        break;
    case QEvent::Leave:
        setHover(std::nullopt);
        break;
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            handleClick(mouse->position().toPoint());
            // A left press is used up here and doesn't reach the list view. Other buttons, moves
            // and leaves are passed on to it after this view has dealt with them.
            return true;
        }
        break;
    }
    case QEvent::ContextMenu: {
        auto* menu = static_cast<QContextMenuEvent*>(event);
        showCopyMenu(menu->pos(), menu->globalPos());
        return true;
    }
    case QEvent::Resize:
        // The columns depend on the viewport's width, and a taller viewport can show rows whose
        // financing hasn't been asked for yet.
        relayoutColumns();
        scheduleFinancingRequests();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void ProductListView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange ||
        event->type() == QEvent::StyleChange) {
        // The style holds colours as well as fonts, so any of these changes makes it outdated. It
        // has to go before relayoutColumns, which measures with it.
        m_style.reset();
        m_delegate->invalidateHeights();
        // A new palette changes colours and leaves line heights alone, so the lines needn't be
        // laid out again for it.
        if (event->type() != QEvent::PaletteChange) {
            m_table->doItemsLayout();
        }
        applyAppearance();
        relayoutColumns();
    }
}

void ProductListView::applyAppearance() {
    setTextColor(m_errorText, Colors::color(Colors::Name::red, palette()));
    setTextColor(m_noProducts, Colors::color(Colors::Name::secondary, palette()));
    // The application's logo artwork (built into the application with its other icons): the light
    // drawing on a dark window, the dark one on a light window, fitted into 280 x 150.
    const bool dark = Colors::isDark(palette());
    QSvgRenderer renderer(dark ? QStringLiteral(":/tivora/icons/logo_white.svg")
                               : QStringLiteral(":/tivora/icons/Logo.svg"));
    const qreal ratio = devicePixelRatioF();
    if (renderer.isValid()) {
        QSize size = renderer.defaultSize();
        // A drawing of 400 x 100 is fitted to 280 x 70. At a pixel ratio of 2 the image gets 560 x
        // 140 pixels, and setting the ratio on the pixmap below brings it back to 280 x 70 on
        // screen with the finer detail.
        size.scale(280, 150, Qt::KeepAspectRatio);
        QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined contents, so it must be cleared before the drawing is laid
        // over it.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&painter);
        painter.end();
        QPixmap pixmap = QPixmap::fromImage(image);
        pixmap.setDevicePixelRatio(ratio);
        m_logo->setPixmap(pixmap);
    } else {
        m_logo->clear(); // a program without the application's artwork (a widget test)
    }
    m_logo->setProperty("logoName", dark ? QStringLiteral("logo_white") : QStringLiteral("Logo"));
    m_errorIcon->setPixmap(Icons::pixmap(QStringLiteral("exclamationmark.triangle"),
                                         Colors::color(Colors::Name::red, palette()), Icons::sizeFor(font()),
                                         ratio));
}

void ProductListView::scheduleFinancingRequests() {
    // Scrolling, resizing and new inputs can all call this within one turn of the event loop. The
    // flag joins those calls into a single pass.
    if (m_financingRequestQueued || !m_calculateFinancing) {
        return;
    }
    const auto flags = m_inputs.financingFlags();
    if (std::none_of(flags.begin(), flags.end(), [](bool on) { return on; })) {
        return;
    }
    // Asked after the rows have come into view, never from inside painting.
    m_financingRequestQueued = true;
    // Passing this view as context drops the call if the view is destroyed first. The flag is
    // cleared before the pass, so a change that the pass itself sets off can queue another one.
    QTimer::singleShot(0, this, [this] {
        m_financingRequestQueued = false;
        requestVisibleFinancing();
    });
}

void ProductListView::requestVisibleFinancing() {
    if (!m_results || !m_calculateFinancing || content() != ProductListInputs::Content::table) {
        return;
    }
    const auto flags = m_inputs.financingFlags();
    const QRect visible = m_table->viewport()->rect();
    QModelIndex index = m_table->indexAt(QPoint(1, visible.top()));
    // The point near the top can miss every line, and the walk then starts at the first row.
    if (!index.isValid() && m_results->rowCount() > 0) {
        index = m_results->index(0, 0);
    }
    QStringList wanted;
    for (; index.isValid(); index = index.sibling(index.row() + 1, 0)) {
        // visualRect is in viewport coordinates, so the walk ends at the first line below the
        // visible area, however long the list is. In a viewport 400 high the bottom is 399: a line
        // starting at 390 still counts, one at 400 ends the loop.
        if (m_table->visualRect(index).top() > visible.bottom()) {
            break;
        }
        const auto line = productLine(index);
        // Headers, dividers and products already asked about are passed over, but the walk goes on
        // to the lines below them.
        if (!line || m_financingRequested.contains(line->product->mpn)) {
            continue;
        }
        const FinancingCalculationResult* financing = financingFor(line->product->mpn);
        // Flags and periods share the index. One missing figure in a switched on column is enough,
        // because a request is made for the product and not for a single period.
        for (int i = 0; i < 5; ++i) {
            if (flags[i] &&
                ProductRowView::showsPlaceholder(financing, ProductListColumns::financingPeriods[i])) {
                wanted.append(line->product->mpn);
                break;
            }
        }
    }
    // Requests go out after the walk, as an answer may arrive at once and change the options while
    // rows are still being read. The same product can stand on several visible lines: P1, P2, P1
    // gives three entries but two calls.
    for (const QString& mpn : std::as_const(wanted)) {
        // One request per product while the list stands.
        if (!m_financingRequested.contains(mpn)) {
            m_financingRequested.insert(mpn);
            m_calculateFinancing(mpn);
        }
    }
}

} // namespace tivora

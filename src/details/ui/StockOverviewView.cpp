/*
 * Draws one product's stock from m_state: sort and toggle clicks go to the state, and its changed
 * signal brings control back to refresh(), which shows, hides and fills the parts. The parts with
 * a fixed place are made once in buildContent(), so refresh() and minimumSizeHint() can rely on
 * their pointers. The distributor section and the serial-number page come and go with the state.
 * Loading waits for the first showEvent().
 */
#include "details/ui/StockOverviewView.h"

#include "details/ui/SerialNumbersView.h"
#include "details/ui/StockHeaderRow.h"
#include "details/ui/StockRowsWidget.h"
#include "ui/ActivityIndicator.h"
#include "ui/BackButton.h"
#include "ui/CentredLine.h"
#include "ui/ClearLayout.h"
#include "ui/Colors.h"
#include "ui/Divider.h"
#include "ui/Icons.h"
#include "ui/PlainLabel.h"
#include "ui/TextStyles.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QScrollArea>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace tivora {

// m_state is filled before buildContent() runs, as the header reads the product and its figures
// from it. The first refresh() is called by hand: without it the status lines and the table would
// stand unset until the state signals a change.
StockOverviewView::StockOverviewView(Product product, QString tenant, std::function<void()> dismissAction,
                                     StockOverviewState::Services services,
                                     SerialNumbersState::Source serialSource, QWidget* parent)
    : QWidget(parent)
    , m_state(std::move(product), std::move(tenant), std::move(services))
    , m_dismissAction(std::move(dismissAction))
    , m_serialSource(std::move(serialSource)) {
    buildContent();
    connect(&m_state, &StockOverviewState::changed, this, &StockOverviewView::refresh);
    refresh();
}

StockOverviewView::~StockOverviewView() = default;

// Adds up the parts instead of asking the layout, because a layout leaves hidden parts out.
// Outside the header the fixed gaps come to 96: margins of 16 + 16, three spacings of 16, and two
// of 8 within the table.
QSize StockOverviewView::minimumSizeHint() const {
    const int width = 400;
    if (m_serialPage) {
        return QWidget::minimumSizeHint().expandedTo(QSize(width, 0));
    }
    const QMargins margins = m_contentColumn->contentsMargins();
    const int spacing = m_contentColumn->spacing();
    // The product's name wraps: its lines at the width the screen has.
    const int inner = std::max(this->width(), width) - margins.left() - margins.right();
    int header =
        m_header->hasHeightForWidth() ? m_header->heightForWidth(inner) : m_header->sizeHint().height();
    // A hidden line counts for nothing in the header's own height, so its height and the gap above
    // it are added by hand. isHidden() reads the line's own setting, made by refresh(), whether or
    // not the screen itself is on show.
    if (m_categoryLine->isHidden()) {
        // Shown with the rows.
        header += m_header->layout()->spacing() + m_categoryLine->sizeHint().height();
    }
    const int table = m_tableTitle->sizeHint().height() + m_headerRow->sizeHint().height() +
                      2 * m_table->layout()->spacing() + m_rows->heightOf(leastRows);
    return {width, margins.top() + m_topBar->sizeHint().height() + spacing + header + spacing +
                       m_divider->minimumHeight() + spacing + table + margins.bottom()};
}

// Makes the parts once, from top to bottom. m_outer holds the stock content and later the serial
// page as well; refreshSerialPage() switches between the two.
void StockOverviewView::buildContent() {
    // The least height follows the parts (minimumSizeHint), not a number of points: on a short or scaled
    // screen the panel gives the screen the room there is, down to it.
    setMinimumWidth(400);
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    m_outer->setSpacing(0);

    m_content = new QWidget(this);
    m_contentColumn = new QVBoxLayout(m_content);
    m_contentColumn->setContentsMargins(15, 16, 15, 16);
    m_contentColumn->setSpacing(16);

    auto* topBar = new QHBoxLayout;
    auto* back = backButton(tr("Back", "Back button"), m_content);
    back->setObjectName(QStringLiteral("backButton"));
    connect(back, &QToolButton::clicked, this, [this] {
        // An empty std::function would throw when called, so a screen built without a dismiss
        // action ignores the click.
        if (m_dismissAction) {
            m_dismissAction();
        }
    });
    topBar->addWidget(back);
    topBar->addStretch(1);
    m_topBar = topBar;
    m_contentColumn->addLayout(topBar);
    m_header = buildHeader();
    m_contentColumn->addWidget(m_header);
    m_divider = new Divider(m_content);
    m_contentColumn->addWidget(m_divider);
    m_contentColumn->addWidget(buildStatusLine());
    m_contentColumn->addWidget(buildTable(), 1);

    // The top bar and the product header keep their place in every state, so that nothing jumps
    // when the rows arrive: with rows the table's scroll area takes the height below them, without
    // rows the status line sits in the middle of that room (the stretch is switched in refresh()).
    m_outer->addWidget(m_content, 1);
}

// Runs once, so the product's texts and figures stay as they were when the screen was built; the
// category line is left empty here and filled by refresh(). Without specifications or figures no
// row is made for them, so no gap is left either.
QWidget* StockOverviewView::buildHeader() {
    const Product& product = m_state.product();
    auto* header = new QWidget(m_content);
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    auto* name =
        plainLabel(product.name, TextStyles::font(TextStyles::Style::title, 1.0, QFont::Bold), header);
    name->setWordWrap(true);
    name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(name);
    auto* code = plainLabel(product.mpn, TextStyles::font(TextStyles::Style::subheadline), header);
    code->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setTextColor(code, Colors::Name::secondary);
    column->addWidget(code);
    if (!product.specifications.isEmpty()) {
        auto* specifications =
            plainLabel(product.specifications, TextStyles::font(TextStyles::Style::subheadline), header);
        specifications->setTextInteractionFlags(Qt::TextSelectableByMouse);
        setTextColor(specifications, Colors::Name::accent);
        column->addWidget(specifications);
    }

    m_categoryLine = new QWidget(header);
    auto* categoryRow = new QHBoxLayout(m_categoryLine);
    categoryRow->setContentsMargins(0, 2, 0, 0);
    categoryRow->setSpacing(4);
    m_category = plainLabel({}, TextStyles::font(TextStyles::Style::caption), m_categoryLine);
    auto* dot = plainLabel(tr("•"), TextStyles::font(TextStyles::Style::caption), m_categoryLine);
    m_subcategory = plainLabel({}, TextStyles::font(TextStyles::Style::caption), m_categoryLine);
    for (QLabel* label : {m_category, dot, m_subcategory}) {
        setTextColor(label, Colors::Name::secondary);
        categoryRow->addWidget(label);
    }
    categoryRow->addStretch(1);
    column->addWidget(m_categoryLine);

    const auto figures = m_state.figures();
    if (!figures.isEmpty()) {
        auto* figuresRow = new QHBoxLayout;
        figuresRow->setContentsMargins(0, 8, 0, 0);
        figuresRow->setSpacing(16);
        for (const auto& figure : figures) {
            auto* cell = new QVBoxLayout;
            cell->setSpacing(0);
            auto* label = plainLabel(figure.label, TextStyles::font(TextStyles::Style::caption), header);
            setTextColor(label, Colors::Name::secondary);
            cell->addWidget(label);
            cell->addWidget(plainLabel(figure.value, TextStyles::font(TextStyles::Style::headline), header));
            figuresRow->addLayout(cell);
            // setAlignment() finds the cell only once it is in the row, so this has to follow
            // addLayout().
            figuresRow->setAlignment(cell, Qt::AlignTop);
        }
        figuresRow->addStretch(1);
        column->addLayout(figuresRow);
    }
    return header;
}

// The three lines share one place between two stretches, which centre whichever of them is
// visible. They are built up front and refresh() picks the one that fits the status, so a change
// of status makes no widgets.
QWidget* StockOverviewView::buildStatusLine() {
    auto* status = new QWidget(m_content);
    m_statusLine = status;
    auto* stack = new QVBoxLayout(status);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addStretch(1);

    auto* loadingText = plainLabel(tr("Loading stock details...", "Loading message for stock details"),
                                   TextStyles::font(TextStyles::Style::body), status);
    m_loadingLine = centredLine(status, new ActivityIndicator(ActivityIndicator::side(0.8)), loadingText);
    m_loadingLine->layout()->setContentsMargins(0, 10, 0, 10);
    stack->addWidget(m_loadingLine);

    auto* warning = new QLabel(status);
    const QColor red = Colors::color(Colors::Name::red, palette());
    warning->setPixmap(Icons::pixmap(QStringLiteral("exclamationmark.triangle"), red, Icons::sizeFor(font()),
                                     devicePixelRatioF()));
    m_errorText = plainLabel({}, TextStyles::font(TextStyles::Style::body), status);
    m_errorText->setWordWrap(true);
    setTextColor(m_errorText, Colors::Name::red);
    m_errorLine = centredLine(status, warning, m_errorText);
    stack->addWidget(m_errorLine);

    auto* emptyText =
        plainLabel(tr("No stock information available", "Empty state message for stock details"),
                   TextStyles::font(TextStyles::Style::body), status);
    setTextColor(emptyText, Colors::Name::secondary);
    m_emptyLine = centredLine(status, nullptr, emptyText);
    stack->addWidget(m_emptyLine);
    stack->addStretch(1);
    return status;
}

// Title, column heads and rows share one widget, so refresh() shows or hides them with a single
// call. The distributor section is inside it as well and therefore appears only together with
// warehouse rows.
QWidget* StockOverviewView::buildTable() {
    m_table = new QWidget(m_content);
    auto* section = new QVBoxLayout(m_table);
    section->setContentsMargins(0, 0, 0, 0);
    section->setSpacing(8);
    m_tableTitle = plainLabel(tr("Stock by Warehouse", "Header for stock by warehouse section"),
                              TextStyles::font(TextStyles::Style::headline), m_table);
    section->addWidget(m_tableTitle);
    m_headerRow = new StockHeaderRow(m_table);
    // A click goes to the state and touches neither the heads nor the rows here; both take their
    // sort from the state in refresh().
    connect(m_headerRow, &StockHeaderRow::sortFieldClicked, &m_state, &StockOverviewState::selectSortField);
    section->addWidget(m_headerRow);

    m_scroll = new QScrollArea(m_table);
    m_scroll->setFocusPolicy(Qt::NoFocus); // a frame; its rows take no keys
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The holder follows the viewport's width, and the stretch below the rows keeps a few of them
    // at the top when there is height to spare.
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto* rowsHolder = new QWidget;
    rowsHolder->setAutoFillBackground(false);
    auto* rowsLayout = new QVBoxLayout(rowsHolder);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(0);
    m_rows = new StockRowsWidget(rowsHolder);
    rowsLayout->addWidget(m_rows);
    rowsLayout->addStretch(1);
    m_scroll->setWidget(rowsHolder);
    // A few rows stay in sight however short the screen; more scroll.
    m_scroll->setMinimumHeight(m_rows->heightOf(leastRows));
    section->addWidget(m_scroll, 1);
    // Under the table, outside its scroll area: the distributor summary stays in view.
    m_distributorSection = new QWidget(m_table);
    section->addWidget(m_distributorSection);
    return m_table;
}

// Runs on every refresh() and either keeps the section or builds it anew; nullopt means that no
// section is wanted. The comparison covers the sorted list, so a changed order counts as new stock
// too.
void StockOverviewView::buildDistributorSection() {
    const std::optional<QList<DistributorStockLevel>> stock =
        m_state.showsDistributorSection() ? std::optional(m_state.sortedDistributorStock()) : std::nullopt;
    // The toggle is checked because showDistributorDetails() sets its icon without a test for
    // null; the list is made together with it.
    if (stock && stock == m_builtDistributorStock && m_distributorToggle) {
        // Only the details were toggled: the list fades, the section stays.
        showDistributorDetails(m_state.showDistributorDetails(), true);
        return;
    }
    m_builtDistributorStock = stock;
    // A change of data may come while a button of the section is in its own signal, so the old content
    // goes on a later turn.
    if (QLayout* old = m_distributorSection->layout()) {
        clearLayoutLater(old);
        // The layout itself is deleted now: a widget takes one layout at a time, and the new one
        // below would be refused while the old is still installed.
        delete old;
    }
    if (!stock) {
        m_distributorSection->hide();
        return;
    }
    auto* section = new QVBoxLayout(m_distributorSection);
    section->setContentsMargins(0, 0, 0, 0);
    section->setSpacing(8);
    auto* spacedDivider = new QVBoxLayout;
    spacedDivider->setContentsMargins(0, 8, 0, 8);
    spacedDivider->addWidget(new Divider(m_distributorSection));
    section->addLayout(spacedDivider);

    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(plainLabel(tr("Distributor Stock", "Header for distributor stock section"),
                                   TextStyles::font(TextStyles::Style::headline), m_distributorSection));
    titleRow->addStretch(1);
    auto* toggle = new QToolButton(m_distributorSection);
    toggle->setObjectName(QStringLiteral("distributorToggle"));
    toggle->setAutoRaise(true);
    // The click changes the state alone; the list follows when refresh() comes back to this method
    // and finds the same stock.
    connect(toggle, &QToolButton::clicked, &m_state, &StockOverviewState::toggleDistributorDetails);
    titleRow->addWidget(toggle);
    m_distributorToggle = toggle;
    section->addLayout(titleRow);

    auto* summary = new QLabel(m_distributorSection);
    summary->setTextFormat(Qt::PlainText);
    summary->setText(tr("Total Available from Distributors", "Total available from distributors label"));
    summary->setFont(TextStyles::font(TextStyles::Style::subheadline));
    setTextColor(summary, Colors::Name::secondary);
    auto* total =
        plainLabel(StockOverviewState::integerText(m_state.totalDistributorStock()),
                   TextStyles::font(TextStyles::Style::title2, 1.0, QFont::Bold), m_distributorSection);
    setTextColor(total, Colors::Name::blue);
    // The style sheets name their frame: a plain QFrame selector would also tint the labels inside.
    auto* box = new QFrame(m_distributorSection);
    box->setObjectName(QStringLiteral("distributorSummary"));
    // HexArgb keeps the opacity in the colour's text; the plain name would be #rrggbb and give a
    // solid box.
    box->setStyleSheet(QStringLiteral("#distributorSummary { background: %1; border-radius: 8px; }")
                           .arg(Colors::withOpacity(Colors::color(Colors::Name::blue, palette()), 0.1)
                                    .name(QColor::HexArgb)));
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(10, 10, 10, 10);
    boxLayout->setSpacing(4);
    boxLayout->addWidget(summary);
    boxLayout->addWidget(total);
    section->addWidget(box);

    {
        // Built with the section and shown or hidden by the toggle.
        auto* listWidget = new QWidget(m_distributorSection);
        listWidget->setObjectName(QStringLiteral("distributorList"));
        auto* list = new QVBoxLayout(listWidget);
        list->setContentsMargins(0, 4, 0, 0);
        list->setSpacing(12);
        for (const DistributorStockLevel& level : *stock) {
            auto* row = new QFrame(listWidget);
            row->setObjectName(QStringLiteral("distributorRow"));
            row->setStyleSheet(
                QStringLiteral("#distributorRow { background: %1; border-radius: 8px; }")
                    .arg(Colors::withOpacity(Colors::color(Colors::Name::gray, palette()), 0.05)
                             .name(QColor::HexArgb)));
            auto* rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(10, 10, 10, 10);
            auto* icon = new QLabel(row);
            icon->setFixedSize(24, 24);
            icon->setAlignment(Qt::AlignCenter);
            icon->setPixmap(Icons::pixmap(QStringLiteral("building.fill"),
                                          Colors::color(Colors::Name::secondary, palette()), 18,
                                          devicePixelRatioF()));
            rowLayout->addWidget(icon);
            auto* names = new QVBoxLayout;
            names->setSpacing(2);
            names->addWidget(
                plainLabel(level.supplier.toUpper(), TextStyles::font(TextStyles::Style::headline), row));
            auto* caption = plainLabel(tr("Available Stock", "Available stock label"),
                                       TextStyles::font(TextStyles::Style::caption), row);
            setTextColor(caption, Colors::Name::secondary);
            names->addWidget(caption);
            rowLayout->addLayout(names);
            rowLayout->addStretch(1);
            auto* figure = plainLabel(StockOverviewState::integerText(level.stockLevel),
                                      TextStyles::font(TextStyles::Style::title3, 1.0, QFont::DemiBold), row);
            setTextColor(figure, level.stockLevel >= 1 ? Colors::Name::blue : Colors::Name::secondary);
            rowLayout->addWidget(figure);
            list->addWidget(row);
        }
        section->addWidget(listWidget);
        m_distributorList = listWidget;
    }
    // A new section takes its state without a fade, so a rebuild while the details are open shows
    // them at once. m_distributorToggle and m_distributorList have to be set before this call.
    showDistributorDetails(m_state.showDistributorDetails(), false);
    m_distributorSection->show();
}

// Needs a built section, as neither the toggle nor the list is tested for null. With animation the
// list stays in the layout until a fade-out ends, so its room closes up only then.
void StockOverviewView::showDistributorDetails(bool shown, bool animated) {
    m_distributorToggle->setIcon(
        Icons::icon(shown ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"),
                    Colors::color(Colors::Name::secondary, palette()), 14));
    QWidget* list = m_distributorList;
    // A fade still running is replaced by the new one, which starts from where it stands.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(list->graphicsEffect());
    // A fade-out caught at 0.4 gives 0.4, and a new fade-in then runs from 0.4 to 1. Without an
    // effect no fade is under way and the list counts as 1 or 0; isVisibleTo() answers for the
    // list even while the screen is hidden.
    const qreal from = effect ? effect->opacity() : (list->isVisibleTo(m_distributorSection) ? 1.0 : 0.0);
    // stop() before the end does not emit finished, so the replaced fade neither removes the
    // effect nor hides the list. Fades are looked up as direct children of the list, which is why
    // the new one below gets it as its parent.
    for (auto* running : list->findChildren<QPropertyAnimation*>(QString(), Qt::FindDirectChildrenOnly)) {
        running->stop();
    }
    if (!animated) {
        // Removing the effect deletes it, so `effect` must not be used past this point.
        list->setGraphicsEffect(nullptr);
        list->setVisible(shown);
        return;
    }
    if (effect == nullptr) {
        effect = new QGraphicsOpacityEffect(list);
        list->setGraphicsEffect(effect);
    }
    effect->setOpacity(from);
    list->show();
    auto* fade = new QPropertyAnimation(effect, "opacity", list);
    fade->setDuration(350); // the default animation
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    fade->setStartValue(from);
    fade->setEndValue(shown ? 1.0 : 0.0);
    // The effect is needed only while fading; without it the list paints directly again. `list` is
    // the context object, so the handler is dropped if the list is deleted in mid-fade.
    connect(fade, &QPropertyAnimation::finished, list, [list, shown] {
        list->setGraphicsEffect(nullptr);
        list->setVisible(shown);
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

// Sets the widgets from the whole state, so it can run again at any time and need not know what
// changed. Texts, rows and distributor content go in before the layouts are activated; otherwise
// that layout would be made for the old content.
void StockOverviewView::refresh() {
    const auto status = m_state.status();
    m_loadingLine->setVisible(status == StockOverviewState::Status::loading);
    m_errorLine->setVisible(status == StockOverviewState::Status::error);
    m_emptyLine->setVisible(status == StockOverviewState::Status::empty);
    m_statusLine->setVisible(status != StockOverviewState::Status::none);
    // On a screen 400 wide the limit below is 300: a message of 220 asks for 222, while one of 500
    // gets 300 and wraps.
    if (m_state.errorMessage()) {
        m_errorText->setText(*m_state.errorMessage());
        // A wrapped label between two stretches would be squeezed to a column: it asks for its one-line
        // width, up to most of the screen, and wraps beyond that.
        m_errorText->setMinimumWidth(
            std::min(m_errorText->fontMetrics().horizontalAdvance(m_errorText->text()) + 2, width() * 3 / 4));
    }

    // The texts go in before the line shows, which lays it out.
    const auto category = m_state.categoryLine();
    if (category) {
        m_category->setText(category->first);
        m_subcategory->setText(category->second);
    }
    m_categoryLine->setVisible(category.has_value());

    // The table depends on the rows alone, not on the status, so rows the state holds stay in view
    // whatever the status line says.
    const bool hasRows = !m_state.stockDetail().empty();
    m_table->setVisible(hasRows);
    m_headerRow->setSort(m_state.sortField(), m_state.sortOrder());
    m_rows->setRows(m_state.sortedStockDetail());
    buildDistributorSection();
    m_contentColumn->setStretchFactor(m_statusLine, hasRows ? 0 : 1);
    // Laid out now, so that the screen never shows a frame with the previous state's gaps.
    m_contentColumn->activate();
    // The outer layout may have cached the content's old sizes; without this it could be activated
    // and still work from them.
    m_outer->invalidate();
    m_outer->activate();
    refreshSerialPage();
}

// Makes the page when the state asks for it and leaves it alone on later refreshes, so it keeps
// the warehouse selected at that moment. selectedWarehouse() must hold a value whenever
// showingSerialNumbers() is true, as it is dereferenced untested.
void StockOverviewView::refreshSerialPage() {
    const bool showSerials = m_state.showingSerialNumbers();
    if (showSerials && !m_serialPage) {
        m_serialPage = new SerialNumbersView(
            m_state.product(), *m_state.selectedWarehouse(), m_state.tenant(), m_dismissAction,
            [this] { m_state.backToStock(); }, m_serialSource, this);
        m_outer->addWidget(m_serialPage, 1);
        m_serialPage->show();
    } else if (!showSerials && m_serialPage) {
        // The way back starts in a callback handed to the page, so deleting the page right here
        // could destroy it while its own code is running. The pointer is cleared by hand because
        // the page lives on until the event loop deletes it, and a new request must not find it.
        m_serialPage->deleteLater();
        m_serialPage = nullptr;
    }
    m_content->setVisible(!showSerials);
}

void StockOverviewView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(),
                     Colors::withOpacity(Colors::color(Colors::Name::windowBackground, palette()), 0.9));
}

void StockOverviewView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // minimumSizeHint() depends on the width through the wrapped header, not on the height, so a
    // change of height alone asks for no new layout.
    if (event->size().width() != event->oldSize().width()) {
        updateGeometry(); // the product's name may wrap to another number of lines
    }
}

// Show events come again when the screen is hidden and shown; m_loaded keeps those from loading
// anew. It is set before the call, so a show event arriving during loadStockData() can't start a
// second load.
void StockOverviewView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        m_state.loadStockData();
    }
}

} // namespace tivora

/*
 * Builds the price screen once in the constructor and afterwards just refills it: refresh() reads
 * the state anew and sets the chips, model picker, VAT switch, note and content area from it.
 * Control runs in a circle: a click calls a method of m_state, and the state's changed signal
 * leads back to refresh(), so no click handler here touches a widget itself. Being shown starts
 * the load in that same state object. Chips and price rows are thrown away and made again on each
 * refresh, while the other widgets live as long as the screen.
 */
#include "details/ui/ServicePriceView.h"

#include "ui/ActivityIndicator.h"
#include "ui/ClearLayout.h"
#include "ui/Colors.h"
#include "ui/Divider.h"
#include "ui/DropdownField.h"
#include "ui/Icons.h"
#include "ui/Metrics.h"
#include "ui/PanelMenu.h"
#include "ui/PlainLabel.h"
#include "ui/TextStyles.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tivora {

namespace {

// Writes the colour as #AARRGGBB, a form Qt style sheets read with its alpha, so half-transparent
// black becomes #80000000. The plain name() would drop the alpha and turn the faint backgrounds
// solid.
QString rgba(const QColor& color) {
    return color.name(QColor::HexArgb);
}

// Content centred in the remaining height.
QWidget* centred(QWidget* parent, QWidget* lead, QLabel* text) {
    // `lead` may be null, which leaves the text alone. Both widgets end up as children of the box:
    // adding the line to the column reparents them, so a lead made without a parent is owned from
    // then on.
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch(1);
    auto* line = new QHBoxLayout;
    line->addStretch(1);
    if (lead) {
        line->addWidget(lead);
    }
    line->addWidget(text);
    line->addStretch(1);
    column->addLayout(line);
    column->addStretch(1);
    return box;
}

// The chips' and the VAT switch's text: the system font at 12 of its 13 points, medium weight.
QFont smallControlFont() {
    return TextStyles::system(12.0 / 13.0, 1.0, QFont::Medium);
}

} // namespace

ServicePriceView::ServicePriceView(std::function<void()> dismissAction, const UserSettings* settings,
                                   ServicePriceState::Source source, UserDefaults& defaults, QWidget* parent)
    : QWidget(parent)
    , m_state(settings, std::move(source), defaults)
    , m_dismissAction(std::move(dismissAction)) {
    const QPalette pal = palette();
    const QColor secondary = Colors::color(Colors::Name::secondary, pal);
    const QFont labelFont = TextStyles::font(TextStyles::Style::subheadline, 1.0, QFont::Medium);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(Metrics::standardPadding, Metrics::standardPadding, Metrics::standardPadding,
                               Metrics::standardPadding);
    column->setSpacing(0);

    // Category block.
    auto* categoryBlock = new QVBoxLayout;
    categoryBlock->setSpacing(8);
    categoryBlock->setContentsMargins(0, 0, 0, 16);
    categoryBlock->addWidget(plainLabel(tr("Category", "Category filter label"), labelFont, this));
    auto* categoryRow = new QHBoxLayout;
    categoryRow->setSpacing(8);
    m_chipScroll = new QScrollArea(this);
    m_chipScroll->setObjectName(QStringLiteral("categoryChips"));
    m_chipScroll->setFrameShape(QFrame::NoFrame);
    m_chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_chipScroll->setWidgetResizable(true);
    m_chipScroll->viewport()->setAutoFillBackground(false);
    auto* chipHolder = new QWidget;
    chipHolder->setAutoFillBackground(false);
    m_chips = new QHBoxLayout(chipHolder);
    m_chips->setContentsMargins(0, 0, 0, 0);
    m_chips->setSpacing(8);
    m_chips->setAlignment(Qt::AlignLeft);
    m_chipScroll->setWidget(chipHolder);
    categoryRow->addWidget(m_chipScroll, 1);
    // Takes the free width while the chip area is hidden, so that the VAT switch stays at the
    // trailing edge. With chips visible their stretch of 1 wins and this one shrinks to nothing.
    categoryRow->addStretch(0);
    m_vatButton = new QPushButton(this);
    m_vatButton->setObjectName(QStringLiteral("vatSwitch"));
    m_vatButton->setFont(smallControlFont());
    m_vatButton->setFixedHeight(25);
    m_vatButton->setCursor(Qt::PointingHandCursor);
    m_vatButton->setLayoutDirection(Qt::RightToLeft); // the symbol follows the text
    // The click changes the state alone; the button's symbol and colours follow in refresh().
    connect(m_vatButton, &QPushButton::clicked, &m_state, &ServicePriceState::toggleVAT);
    categoryRow->addWidget(m_vatButton);
    categoryBlock->addLayout(categoryRow);
    column->addLayout(categoryBlock);

    // Model block.
    auto* modelBlock = new QVBoxLayout;
    modelBlock->setSpacing(8);
    modelBlock->setContentsMargins(0, 0, 0, 8);
    modelBlock->addWidget(plainLabel(tr("Model", "Model filter label"), labelFont, this));
    // Made before the picker, which is given a reference to it.
    m_menu = std::make_unique<PanelMenu>();
    m_modelPicker = new DropdownField(
        *m_menu, QString(),
        [this] {
            // The category's models, the chosen one checked; names are shown as plain text.
            PanelMenuEntries entries;
            // Read from the state when the callback runs, so the entries belong to the category
            // chosen at that time. The model is captured by value because the list it comes from
            // is a temporary.
            for (const QString& model : m_state.modelsForSelectedCategory()) {
                entries.append(PanelMenuEntry::item(model, model == m_state.selectedModel(),
                                                    [this, model] { m_state.selectModel(model); }));
            }
            return entries;
        },
        this);
    m_modelPicker->setObjectName(QStringLiteral("modelPicker"));
    m_modelPicker->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    modelBlock->addWidget(m_modelPicker);
    // Stands in the picker's place while there are no models to choose from; refresh() shows one
    // of the two.
    m_modelPlaceholder = plainLabel(tr("Select Model", "Default model selection text"), font(), this);
    m_modelPlaceholder->setObjectName(QStringLiteral("modelPlaceholder"));
    m_modelPlaceholder->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: %2; border-radius: 6px; "
                       "padding: 5px 10px; }")
            .arg(rgba(secondary), rgba(pal.color(QPalette::Base))));
    modelBlock->addWidget(m_modelPlaceholder);
    column->addLayout(modelBlock);

    m_vatNote = plainLabel({}, TextStyles::font(TextStyles::Style::caption), this);
    m_vatNote->setObjectName(QStringLiteral("vatNote"));
    setTextColor(m_vatNote, secondary);
    column->addWidget(m_vatNote);
    column->addSpacing(8);
    column->addWidget(new Divider(this));
    column->addSpacing(8);

    // Content area.
    const QFont body = TextStyles::font(TextStyles::Style::body);
    auto* spinner = new ActivityIndicator(ActivityIndicator::side(0.8));
    // The loading, error and empty lines and the list share the same place: each has a stretch of
    // 1 and refresh() leaves exactly one visible, which then fills the remaining height.
    m_loadingLine =
        centred(this, spinner, plainLabel(tr("Loading...", "Loading indicator text"), body, this));
    column->addWidget(m_loadingLine, 1);
    const QColor red = Colors::color(Colors::Name::red, pal);
    auto* warning = new QLabel(this);
    warning->setPixmap(Icons::pixmap(QStringLiteral("exclamationmark.triangle"), red, Icons::sizeFor(body),
                                     devicePixelRatioF()));
    m_errorText = plainLabel({}, body, this);
    m_errorText->setObjectName(QStringLiteral("errorText"));
    setTextColor(m_errorText, red);
    m_errorLine = centred(this, warning, m_errorText);
    column->addWidget(m_errorLine, 1);
    auto* emptyText = plainLabel(tr("No service prices found", "Empty service prices message"), body, this);
    setTextColor(emptyText, secondary);
    m_emptyLine = centred(this, nullptr, emptyText);
    column->addWidget(m_emptyLine, 1);
    m_list = new QScrollArea(this);
    m_list->setObjectName(QStringLiteral("priceList"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setWidgetResizable(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->viewport()->setAutoFillBackground(false);
    auto* rowHolder = new QWidget;
    rowHolder->setAutoFillBackground(false);
    m_rows = new QVBoxLayout(rowHolder);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    // Keeps a short list together at the top; without it a few rows would be spread over the whole
    // height.
    m_rows->setAlignment(Qt::AlignTop);
    m_list->setWidget(rowHolder);
    column->addWidget(m_list, 1);

    connect(&m_state, &ServicePriceState::changed, this, &ServicePriceView::refresh);
    // Gives the widgets their first look without waiting for a signal. It has to come last, as
    // refresh() uses the widgets made above without checking their pointers.
    refresh();
}

// Defined here, where PanelMenu is a complete type; the header merely declares it, and the
// unique_ptr could not delete it there.
ServicePriceView::~ServicePriceView() = default;

void ServicePriceView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. They do not start another load.
    if (!event->spontaneous()) {
        m_state.loadServicePrices();
    }
}

void ServicePriceView::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event);
    QPainter painter(this);
    // Fills at 0.9 opacity, so a tenth of what lies beneath still comes through.
    painter.fillRect(rect(),
                     Colors::withOpacity(Colors::color(Colors::Name::windowBackground, palette()), 0.9));
}

// Brings the whole screen in line with the state. It keeps no record of what changed, so it can be
// called at any time once the constructor has made the widgets.
void ServicePriceView::refresh() {
    const QPalette pal = palette();
    rebuildChips();

    const bool showVAT = m_state.showVAT();
    const QColor green = Colors::color(Colors::Name::green, pal);
    const QColor primary = Colors::color(Colors::Name::primary, pal);
    const QColor vatForeground = showVAT ? Colors::color(Colors::Name::white, pal) : primary;
    m_vatButton->setText(tr("VAT", "Value Added Tax toggle button"));
    m_vatButton->setIcon(
        Icons::icon(showVAT ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                    vatForeground, Icons::sizeFor(m_vatButton->font(), Icons::ImageScale::small)));
    m_vatButton->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 6px; "
                       "padding: 5px 10px; }")
            .arg(rgba(vatForeground),
                 rgba(showVAT ? green : Colors::withOpacity(Colors::color(Colors::Name::gray, pal), 0.3))));

    const QStringList models = m_state.modelsForSelectedCategory();
    m_modelPicker->setVisible(!models.isEmpty());
    m_modelPlaceholder->setVisible(models.isEmpty());
    // The title is the selected model only if the current category offers it. With models A and B
    // on offer and C still selected, the picker gets an empty title.
    m_modelPicker->setTitle(models.contains(m_state.selectedModel()) ? m_state.selectedModel() : QString());
    m_modelPicker->setEnabled(!m_state.selectedCategory().isEmpty());

    m_vatNote->setText(showVAT ? tr("Price includes VAT", "VAT information note")
                               : tr("Price without VAT", "Non-VAT information note"));

    const QList<ServicePrice> prices = m_state.pricesForSelectedModel();
    const bool loading = m_state.isLoading();
    // Loading comes before an error, an error before the list, and the list before the empty line.
    // With three prices at hand and an error message set, the error is shown and the prices are
    // not; while a load runs, neither is.
    const bool error = !loading && m_state.errorMessage().has_value();
    const bool list = !loading && !error && !prices.isEmpty();
    m_loadingLine->setVisible(loading);
    m_errorLine->setVisible(error);
    m_errorText->setText(m_state.errorMessage().value_or(QString()));
    m_list->setVisible(list);
    m_emptyLine->setVisible(!loading && !error && !list);
    // Must follow the setVisible() call on m_list, because rebuildRows() makes rows only for a
    // list that is to be seen.
    rebuildRows();
    // No frame with the previous state's layout.
    m_errorLine->layout()->activate();
    layout()->activate();
}

void ServicePriceView::rebuildChips() {
    // Later deletion: the chip whose click led here is still emitting.
    clearLayoutLater(m_chips);
    // A copy held in a member, so the loop below runs over a list that stays put while the chips
    // are made.
    m_chipCategories = m_state.availableCategories();
    m_chipScroll->setVisible(!m_chipCategories.isEmpty());
    const QPalette pal = palette();
    const QColor accent = Colors::color(Colors::Name::accent, pal);
    const QColor primary = Colors::color(Colors::Name::primary, pal);
    const QColor grey = Colors::withOpacity(Colors::color(Colors::Name::gray, pal), 0.2);
    int height = 0;
    for (const QString& category : m_chipCategories) {
        const bool selected = category == m_state.selectedCategory();
        // A button takes a single ampersand as the mark of a shortcut key, so it is doubled:
        // "Pumps & Seals" is passed as "Pumps && Seals" and shows one. The change is made on a
        // copy; comparison and selection keep the unaltered category.
        auto* chip = new QPushButton(QString(category).replace(QLatin1Char('&'), QStringLiteral("&&")));
        chip->setFont(smallControlFont());
        chip->setCursor(Qt::PointingHandCursor);
        chip->setMinimumWidth(60);
        chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        chip->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 6px; "
                           "padding: 6px 12px; }")
                .arg(rgba(selected ? Colors::color(Colors::Name::white, pal) : primary),
                     rgba(selected ? accent : grey)));
        // The category is captured by value, since the loop's reference points into
        // m_chipCategories, which the next rebuild replaces.
        connect(chip, &QPushButton::clicked, &m_state,
                [this, category] { m_state.selectCategory(category); });
        m_chips->addWidget(chip);
        chip->show(); // at once, not in a later turn: the holder may be visible already
        height = std::max(height, chip->sizeHint().height());
    }
    // As high as the tallest chip, so that none is cut, and never below the VAT switch's 25. Size
    // hints of 22 and 28 give 28; a lone chip of 22 gives 25.
    m_chipScroll->setFixedHeight(std::max(height, 25));
}

void ServicePriceView::rebuildRows() {
    // The rows can be deleted at once, unlike the chips, because nothing in a row is connected to
    // a handler that leads back here. takeAt() hands over the layout item, which does not own its
    // widget, so both are deleted.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Asks whether the list would be visible if this screen were, which also holds for a refresh
    // before the screen is shown; isVisible() would be false then. The old rows are already gone
    // here, so a hidden list keeps none.
    if (!m_list->isVisibleTo(this)) {
        return;
    }
    const QPalette pal = palette();
    const QColor accent = Colors::color(Colors::Name::accent, pal);
    const QFont repairFont = TextStyles::font(TextStyles::Style::body, 1.0, QFont::Medium);
    const QFont priceFont = TextStyles::font(TextStyles::Style::body, 1.0, QFont::DemiBold);
    for (const ServicePrice& price : m_state.pricesForSelectedModel()) {
        auto* row = new QWidget;
        row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        auto* rowColumn = new QVBoxLayout(row);
        rowColumn->setContentsMargins(0, 4, 0, 4);
        rowColumn->setSpacing(4);
        auto* line = new QHBoxLayout;
        line->setContentsMargins(0, 4, 0, 4);
        line->setSpacing(8);
        auto* symbol = new QLabel(row);
        symbol->setPixmap(Icons::pixmap(ServicePriceState::iconForRepair(price.repair), accent,
                                        Icons::sizeFor(repairFont), devicePixelRatioF()));
        line->addWidget(symbol);
        auto* repair = plainLabel(price.repair, repairFont, row);
        repair->setTextInteractionFlags(Qt::TextSelectableByMouse);
        line->addWidget(repair, 1);
        // The state words the amount; this screen does no arithmetic on prices.
        auto* amount = plainLabel(m_state.priceText(price), priceFont, row);
        amount->setObjectName(QStringLiteral("priceText"));
        amount->setTextInteractionFlags(Qt::TextSelectableByMouse);
        amount->setStyleSheet(
            QStringLiteral("QLabel { background: %1; border-radius: 4px; padding: 4px 12px; }")
                .arg(rgba(Colors::withOpacity(accent, 0.1))));
        line->addWidget(amount);
        rowColumn->addLayout(line);
        rowColumn->addWidget(new Divider(row));
        m_rows->addWidget(row);
        // Shown at once, like the chips, since the layout would otherwise show the new row in a
        // later turn of the event loop.
        row->show();
    }
}

} // namespace tivora

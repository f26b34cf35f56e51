/*
 * Builds the widgets once in the constructor and from then on redraws them together in refresh(),
 * from what the controller reports. Control runs in a loop: a click or pick calls a handler on
 * m_controller, and the controller's `changed` signal, or a notify signal of the settings object,
 * runs refresh(). So that the loop does not feed itself, the inputs are wired to signals that a
 * programmatic update does not emit. open() creates the content before the popover that holds it
 * and therefore fills in the dismiss action afterwards. setSettings() swaps the edited object
 * underneath the same store and controller.
 */
#include "financing/ui/FinancingSettingsPopover.h"

#include "settings/UserSettings.h"
#include "ui/ActivityIndicator.h"
#include "ui/Colors.h"
#include "ui/ControlContrast.h"
#include "ui/Divider.h"
#include "ui/Icons.h"
#include "ui/Metrics.h"
#include "ui/PlainLabel.h"
#include "ui/TextStyles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace tivora {

namespace {

QToolButton* closeButton(const QColor& tint, int side, QWidget* parent) {
    auto* button = new QToolButton(parent);
    // Auto-raise leaves out the button's frame until the mouse is over it, so the symbol stands
    // alone.
    button->setAutoRaise(true);
    button->setIcon(Icons::icon(QStringLiteral("xmark.circle.fill"), tint, side));
    button->setIconSize(QSize(side, side));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The colour as style sheet text with alpha first, "#AARRGGBB": opaque pure red gives "#ffff0000".
// The plain name() would lose the alpha that the tinted backgrounds here depend on.
QString rgba(const QColor& color) {
    return color.name(QColor::HexArgb);
}

// A picker with its label; the spinner stands in its place while its names load.
// Both labels take `labelWidth`, so the pickers line up.
QWidget* pickerRow(const QString& label, int labelWidth, QComboBox* picker, QWidget* spinner,
                   QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* text = new QLabel(row);
    // Set before the text, so that a translation containing markup characters is shown literally
    // and not detected as rich text.
    text->setTextFormat(Qt::PlainText);
    text->setText(label);
    text->setFixedWidth(labelWidth);
    layout->addWidget(text);
    // Picker and spinner share the row, and refresh() shows one of them at a time. Adding them to
    // this layout also makes the row their parent, whichever widget they were created with.
    layout->addWidget(picker, 1);
    layout->addWidget(spinner);
    layout->addStretch(0);
    return row;
}

// The picker's entry for the bound value: the placeholder for none, -1 for a name it does not list.
int indexFor(const QComboBox* picker, const std::optional<QString>& value) {
    if (!value) {
        return 0;
    }
    // Starts at 1 because entry 0 is the placeholder, which carries no data.
    for (int i = 1; i < picker->count(); ++i) {
        if (picker->itemData(i).toString() == *value) {
            return i;
        }
    }
    return -1;
}

// Rebuilds the list from scratch with the placeholder at index 0 and the names from 1 on;
// indexFor() and valueAt() both rely on that layout. Each name is stored as item data as well as
// text, since those two read the data. Signals are blocked throughout, so clearing and refilling
// does not look like a change of selection.
void fill(QComboBox* picker, const QString& placeholder, const QStringList& names,
          const std::optional<QString>& selected) {
    const QSignalBlocker blocker(picker);
    picker->clear();
    picker->addItem(placeholder);
    for (const QString& name : names) {
        picker->addItem(name, name); // item texts are plain in a combo box
    }
    // A selected name missing from `names` gives -1, which leaves the box without a current entry.
    // With "A" and "B" listed, "B" selects index 2 and "C" selects nothing; falling back to 0
    // would show the placeholder as if no value were stored.
    picker->setCurrentIndex(indexFor(picker, selected));
}

// The reverse of indexFor(): the placeholder at 0 and the "no entry" index -1 both mean no value.
std::optional<QString> valueAt(const QComboBox* picker, int index) {
    if (index <= 0) {
        return std::nullopt;
    }
    return picker->itemData(index).toString();
}

// Button texts treat a single '&' as the marker of a keyboard shortcut and swallow it; doubled, it
// is drawn as one '&'. Taken by value because replace() edits the string in place.
QString escapedForButton(QString text) {
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

// The controller receives the address of m_store, so m_store has to stay declared before
// m_controller: members are constructed in declaration order and destroyed in reverse. `dismiss`
// may be empty, as it is when open() calls this.
FinancingSettingsPopover::FinancingSettingsPopover(UserSettings* settings, QString tenant,
                                                   bool protexaProductsAvailable,
                                                   std::function<void()> onSettingsChanged,
                                                   FinancingSettingsController::Loaders loaders,
                                                   const FinancingCache& cache, std::function<void()> dismiss,
                                                   QWidget* parent)
    : QWidget(parent)
    , m_store(settings)
    , m_controller(&m_store, std::move(tenant), protexaProductsAvailable, std::move(loaders), cache,
                   std::move(onSettingsChanged))
    , m_dismiss(std::move(dismiss)) {
    // The size does not follow the content. Rows that refresh() hides leave free room, which the
    // stretch at the end of the column takes up.
    setFixedSize(popoverWidth, popoverHeight);
    const QPalette pal = palette();
    const QColor primary = Colors::color(Colors::Name::primary, pal);
    const QColor secondary = Colors::color(Colors::Name::secondary, pal);
    const QFont caption = TextStyles::font(TextStyles::Style::caption);
    const int symbolSide = Icons::sizeFor(font());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(Metrics::standardPadding, Metrics::standardPadding, Metrics::standardPadding,
                               Metrics::standardPadding);
    column->setSpacing(16);

    auto* header = new QHBoxLayout;
    header->addWidget(symbolLabel(QStringLiteral("chart.line.uptrend.xyaxis"),
                                  Colors::color(Colors::Name::blue, pal), symbolSide, this));
    header->addWidget(plainLabel(tr("Financing Settings", "Financing settings popover title"),
                                 TextStyles::font(TextStyles::Style::headline), primary, this));
    header->addStretch(1);
    auto* close = closeButton(secondary, symbolSide, this);
    close->setObjectName(QStringLiteral("closeButton"));
    // Reads m_dismiss at the moment of the click and not when connecting, so an action assigned
    // after construction still takes effect.
    connect(close, &QToolButton::clicked, this, [this] {
        if (m_dismiss) {
            m_dismiss();
        }
    });
    header->addWidget(close);
    column->addLayout(header);
    column->addWidget(new Divider(this));

    m_banner = new QFrame(this);
    m_banner->setObjectName(QStringLiteral("selectionBanner"));
    const QColor orange = Colors::color(Colors::Name::orange, pal);
    // The selector names the object, so the tint and rounded corners stay on the banner frame. A
    // bare QFrame rule would also reach the labels inside it, as QLabel derives from QFrame.
    m_banner->setStyleSheet(QStringLiteral("QFrame#selectionBanner { background: %1; border-radius: 6px; }")
                                .arg(rgba(Colors::withOpacity(orange, 0.1))));
    auto* bannerRow = new QHBoxLayout(m_banner);
    bannerRow->setContentsMargins(8, 8, 8, 8);
    bannerRow->setSpacing(8);
    bannerRow->addWidget(symbolLabel(QStringLiteral("info.circle.fill"), orange, symbolSide, m_banner));
    // Empty for now; refresh() supplies the text and decides whether the banner is visible.
    m_bannerText = plainLabel({}, caption, primary, m_banner);
    m_bannerText->setWordWrap(true);
    bannerRow->addWidget(m_bannerText, 1);
    auto* bannerClose = closeButton(secondary, symbolSide, m_banner);
    bannerClose->setObjectName(QStringLiteral("bannerCloseButton"));
    connect(bannerClose, &QToolButton::clicked, &m_controller,
            &FinancingSettingsController::dismissSelectionBanner);
    bannerRow->addWidget(bannerClose);
    column->addWidget(m_banner);

    m_error = plainLabel({}, caption, Colors::color(Colors::Name::red, pal), this);
    m_error->setObjectName(QStringLiteral("loadError"));
    m_error->setWordWrap(true);
    column->addWidget(m_error);

    const QString partnerLabel = tr("Partner", "Financing partner picker label");
    const QString offerLabel = tr("Offer", "Financing offer picker label");
    // The wider of the two translated labels sets the width for both, plus 4 pixels of slack:
    // texts 48 and 30 pixels wide both get 52. Measuring at run time keeps longer translations
    // from being cut off.
    const int labelWidth =
        std::max(fontMetrics().horizontalAdvance(partnerLabel), fontMetrics().horizontalAdvance(offerLabel)) +
        4;
    m_partnerPicker = new QComboBox(this);
    m_partnerPicker->setObjectName(QStringLiteral("partnerPicker"));
    m_partnerSpinner = new ActivityIndicator(ActivityIndicator::side(0.8), this);
    column->addWidget(pickerRow(partnerLabel, labelWidth, m_partnerPicker, m_partnerSpinner, this));
    m_offerPicker = new QComboBox(this);
    m_offerPicker->setObjectName(QStringLiteral("offerPicker"));
    m_offerSpinner = new ActivityIndicator(ActivityIndicator::side(0.8), this);
    column->addWidget(pickerRow(offerLabel, labelWidth, m_offerPicker, m_offerSpinner, this));
    // `activated` comes only from the user; clears and refills of the lists stay silent.
    connect(m_partnerPicker, &QComboBox::activated, this,
            [this](int index) { m_controller.choosePartner(valueAt(m_partnerPicker, index)); });
    connect(m_offerPicker, &QComboBox::activated, this,
            [this](int index) { m_controller.chooseOffer(valueAt(m_offerPicker, index)); });

    m_description = plainLabel({}, caption, secondary, this);
    m_description->setObjectName(QStringLiteral("offerDescription"));
    m_description->setWordWrap(true);
    // These margins sit inside the label, so they pad the text within the tinted background.
    m_description->setContentsMargins(8, 6, 8, 6);
    m_description->setStyleSheet(
        QStringLiteral("QLabel { background: %1; border-radius: 4px; }")
            .arg(rgba(Colors::withOpacity(Colors::color(Colors::Name::blue, pal), 0.1))));
    column->addWidget(m_description);
    column->addWidget(new Divider(this));

    m_tradeInRow = new QWidget(this);
    auto* tradeIn = new QHBoxLayout(m_tradeInRow);
    tradeIn->setContentsMargins(0, 0, 0, 0);
    m_tradeIn =
        new QCheckBox(escapedForButton(tr("Forward Trade-In", "Forward trade-in toggle")), m_tradeInRow);
    m_tradeIn->setObjectName(QStringLiteral("forwardTradeIn"));
    ControlContrast::apply(m_tradeIn);
    // `clicked` and not `toggled`: setChecked() in refresh() emits `toggled` too, which would send
    // each redraw back to the controller as if the user had made a choice. The same holds for the
    // other check boxes.
    connect(m_tradeIn, &QCheckBox::clicked, &m_controller, &FinancingSettingsController::setForwardTradeIn);
    tradeIn->addWidget(m_tradeIn);
    tradeIn->addStretch(1);
    const QColor green = Colors::color(Colors::Name::green, pal);
    m_residualBadge =
        plainLabel(tr("Residual: Available", "Residual value badge"), caption, green, m_tradeInRow);
    m_residualBadge->setObjectName(QStringLiteral("residualBadge"));
    m_residualBadge->setContentsMargins(8, 4, 8, 4);
    m_residualBadge->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 4px; }")
                                       .arg(rgba(green), rgba(Colors::withOpacity(green, 0.2))));
    tradeIn->addWidget(m_residualBadge);
    column->addWidget(m_tradeInRow);

    // Decided once, at construction. Without these products both check boxes stay null, and
    // refresh() tests for that before touching them.
    if (m_controller.protexaProductsAvailable()) {
        column->addWidget(new Divider(this));
        auto* plan = new QVBoxLayout;
        plan->setSpacing(8);
        m_includeProtexa =
            new QCheckBox(escapedForButton(tr("Include Protexa", "Include service plan toggle")), this);
        m_includeProtexa->setObjectName(QStringLiteral("includeProtexa"));
        ControlContrast::apply(m_includeProtexa);
        connect(m_includeProtexa, &QCheckBox::clicked, &m_controller,
                &FinancingSettingsController::setIncludeProtexa);
        plan->addWidget(m_includeProtexa);
        m_protexaRebate =
            new QCheckBox(escapedForButton(tr("50% Protexa Rebate", "Service plan rebate checkbox")), this);
        m_protexaRebate->setObjectName(QStringLiteral("protexaRebate"));
        ControlContrast::apply(m_protexaRebate);
        connect(m_protexaRebate, &QCheckBox::clicked, &m_controller,
                &FinancingSettingsController::setProtexaRebate);
        auto* indented = new QHBoxLayout;
        // The left margin sets the rebate under the plan it depends on; refresh() shows it just
        // while the plan is included.
        indented->setContentsMargins(20, 0, 0, 0);
        indented->addWidget(m_protexaRebate);
        plan->addLayout(indented);
        column->addLayout(plan);
    }
    column->addWidget(new Divider(this));

    auto* periods = new QVBoxLayout;
    periods->setSpacing(6);
    periods->addWidget(
        plainLabel(tr("Display Periods", "Financing periods section title"), caption, secondary, this));
    // Matched by index to FinancingChoices::periodMonths, so the order must be the same and there
    // must be a text for each entry of that array. The texts are written out as literals so that
    // the translation tools can find them.
    const QString periodTexts[] = {
        tr("12 months", "Financing period checkbox"), tr("24 months", "Financing period checkbox"),
        tr("36 months", "Financing period checkbox"), tr("48 months", "Financing period checkbox"),
        tr("60 months", "Financing period checkbox")};
    for (std::size_t i = 0; i < m_periods.size(); ++i) {
        const int months = FinancingChoices::periodMonths[i];
        m_periods[i] = new QCheckBox(periodTexts[i], this);
        m_periods[i]->setObjectName(QStringLiteral("period%1").arg(months));
        ControlContrast::apply(m_periods[i]);
        // The signal carries no more than the new state, so each handler captures its own month
        // count, by value because `months` ends with the loop pass.
        connect(m_periods[i], &QCheckBox::clicked, this,
                [this, months](bool on) { m_controller.setShowPeriod(months, on); });
        periods->addWidget(m_periods[i]);
    }
    column->addLayout(periods);
    column->addStretch(1);

    // Last in the constructor, since refresh() touches nearly every widget made above. The
    // connections come first, and the direct call then gives the widgets their initial state.
    connect(&m_controller, &FinancingSettingsController::changed, this, &FinancingSettingsPopover::refresh);
    observe(settings);
    refresh();
}

// The content starts without a dismiss action because closing needs the popover, which exists only
// once AnchoredPopover::open has returned.
AnchoredPopover* FinancingSettingsPopover::open(const AnchoredPopover::Anchor& chip, UserSettings* settings,
                                                const QString& tenant, bool protexaProductsAvailable,
                                                std::function<void()> onSettingsChanged,
                                                FinancingSettingsController::Loaders loaders,
                                                const FinancingCache& cache) {
    auto* content = new FinancingSettingsPopover(settings, tenant, protexaProductsAvailable,
                                                 std::move(onSettingsChanged), std::move(loaders), cache, {});
    AnchoredPopover* popover = AnchoredPopover::open(AnchoredPopover::Kind::click, content, chip);
    // When no popover was opened there is nothing to close, so m_dismiss stays empty and the close
    // button does nothing.
    if (popover) {
        content->m_dismiss = [popover] {
            popover->close();
        };
    }
    return popover;
}

// Switches to another settings object, or to none with null. Old connections go first, then the
// store and the controller change over, and the new object is observed and drawn last.
void FinancingSettingsPopover::setSettings(UserSettings* settings) {
    if (settings == m_store.settings()) {
        return;
    }
    // Has to run before m_store is replaced, because afterwards the old object can no longer be
    // reached from here. A settings object already deleted reads as null and took its connections
    // with it.
    if (m_store.settings()) {
        disconnect(m_store.settings(), nullptr, this, nullptr);
    }
    m_store = UserSettingsFinancingStore(settings);
    // The store object stays the same, so the controller is told of the new settings object explicitly.
    m_controller.setStore(nullptr);
    m_controller.setStore(&m_store);
    observe(settings);
    refresh();
}

// Connects by introspection, so a property added to the settings class with a notify signal is
// picked up without a change here. Null is allowed and leaves nothing observed.
void FinancingSettingsPopover::observe(UserSettings* settings) {
    if (!settings) {
        return;
    }
    // Changes made elsewhere while the popover is open show at once.
    const QMetaMethod refreshSlot = metaObject()->method(metaObject()->indexOfSlot("refresh()"));
    const QMetaObject* meta = settings->metaObject();
    // Starting at the offset covers the properties declared by the object's own class and leaves
    // out inherited ones such as QObject's objectName.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.hasNotifySignal()) {
            // A notify signal may pass the new value; the slot takes no parameters, so Qt drops
            // it. Properties that share one signal each add a connection, and refresh() then runs
            // once for each.
            connect(settings, property.notifySignal(), this, refreshSlot);
        }
    }
}

void FinancingSettingsPopover::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. Just a show requested by the program starts a load.
    if (!event->spontaneous()) {
        m_controller.loadPartners();
    }
}

// Copies the controller's state into the widgets and writes nothing back, so it can run any number
// of times, in response to any signal.
void FinancingSettingsPopover::refresh() {
    const FinancingChoices choices = m_controller.choices();
    m_banner->setVisible(choices.selectionChanged.has_value());
    m_bannerText->setText(choices.selectionChanged.value_or(QString()));
    m_error->setVisible(m_controller.loadError().has_value());
    m_error->setText(tr("Error: ", "Financing settings load failure; the failure's description follows") +
                     m_controller.loadError().value_or(QString()));

    m_partnerSpinner->setVisible(m_controller.isLoadingPartners());
    m_partnerPicker->setVisible(!m_controller.isLoadingPartners());
    // While the names have not arrived, the list holds just the placeholder. A stored partner then
    // finds no match and the picker has no current entry; the refresh after loading selects it.
    fill(m_partnerPicker, tr("Select Partner", "Financing partner placeholder"),
         m_controller.availablePartners(), choices.partner);
    m_offerSpinner->setVisible(m_controller.isLoadingOffers());
    m_offerPicker->setVisible(!m_controller.isLoadingOffers());
    fill(m_offerPicker, tr("Select Offer", "Financing offer placeholder"), m_controller.availableOffers(),
         choices.offer);
    m_offerPicker->setEnabled(m_controller.isOfferPickerEnabled());

    const std::optional<QString>& description = m_controller.currentOfferDescription();
    // An offer without a description and one with an empty description both hide the label, so no
    // empty tinted box remains.
    m_description->setVisible(description && !description->isEmpty());
    m_description->setText(description.value_or(QString()));

    m_tradeInRow->setVisible(m_controller.showForwardTradeInToggle());
    m_tradeIn->setChecked(choices.forwardTradeIn);
    // The badge follows the trade-in choice, but it sits inside m_tradeInRow and so disappears
    // with the row whatever its own flag says.
    m_residualBadge->setVisible(choices.forwardTradeIn);
    // Both check boxes are created together, so testing one is enough.
    if (m_includeProtexa) {
        m_includeProtexa->setChecked(choices.includeProtexa);
        m_protexaRebate->setChecked(choices.protexaRebate);
        m_protexaRebate->setVisible(choices.includeProtexa);
    }
    // showPeriod uses the index order of periodMonths, the same order in which the boxes were
    // created.
    for (std::size_t i = 0; i < m_periods.size(); ++i) {
        m_periods[i]->setChecked(choices.showPeriod[i]);
    }
}

} // namespace tivora

/*
 * Builds the preferences screen: a fixed header, a scrolling column of sections, a fixed footer
 * and, on top, the overlay that records a shortcut. Controls send the user's choices to
 * PreferencesViewModel, and its changed signal leads back to refresh, which rewrites the widgets
 * from the model; the open-at-login toggle works with a model of its own. The recording flag lives
 * in the view model, and refresh carries it to the recorder, the overlay and the Return and Escape
 * shortcuts. A successful save, Cancel, Back, Escape and a finished sign-out end in the dismiss
 * action given to the constructor.
 */
#include "preferences/ui/PreferencesView.h"

#include "backend/AuthManager.h"
#include "models/PlainTextOrder.h"
#include "preferences/AppInfo.h"
#include "preferences/AppUpdater.h"
#include "preferences/LaunchAtLoginModel.h"
#include "preferences/PreferencesViewModel.h"
#include "preferences/ui/KeyRecorderView.h"
#include "preferences/ui/LaunchAtLoginToggle.h"
#include "preferences/ui/PreferenceRow.h"
#include "preferences/ui/PreferenceSection.h"
#include "preferences/ui/RecordingOverlay.h"
#include "settings/UserSettings.h"
#include "ui/ActivityIndicator.h"
#include "ui/Colors.h"
#include "ui/ControlContrast.h"
#include "ui/Divider.h"
#include "ui/DropdownField.h"
#include "ui/FocusRing.h"
#include "ui/Icons.h"
#include "ui/PanelMenu.h"
#include "ui/PlainLabel.h"
#include "ui/ProminentButton.h"
#include "ui/SegmentedControl.h"
#include "ui/TextStyles.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tivora {

// One line of text shortened in the middle when it does not fit (a long e-mail keeps its domain).
class MiddleElidedLabel : public QWidget {
public:
    explicit MiddleElidedLabel(QWidget* parent)
        : QWidget(parent) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

    void setText(const QString& text) {
        m_text = text;
        // The size hint depends on the text, so the layout has to ask for it again; update alone
        // would repaint at the old width.
        updateGeometry();
        update();
    }
    QString text() const { return m_text; }
    // Worked out from the current width at each call, so the result changes when the widget is
    // resized. Text that fits comes back whole; otherwise an ellipsis replaces its middle.
    QString shownText() const { return fontMetrics().elidedText(m_text, Qt::ElideMiddle, width()); }

    QSize sizeHint() const override {
        // One pixel more than the measured text, so that a label given its full hint has a little
        // slack and is not shortened.
        return {fontMetrics().horizontalAdvance(m_text) + 1, fontMetrics().height()};
    }
    // Reports the width set with setMinimumWidth, which is 80 for the account e-mail. The text's
    // length plays no part, so a long address can shrink to 80 rather than force the row wider.
    QSize minimumSizeHint() const override { return {minimumWidth(), fontMetrics().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter, shownText());
    }

private:
    QString m_text;
};

namespace {

// A text button drawn as plain text (no bezel), as the screen's link-like buttons are.
QPushButton* makePlainButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // Flat, the desktop style draws no mark when it has the keyboard.
    FocusRing::attach(button);
    return button;
}

// The reset confirmation's least width, in pixels: its message then takes two or three lines.
constexpr int confirmationTextWidth = 380;

} // namespace

// `dismissAction` must hold a callable, since it is invoked without a check. The order of the
// steps matters: makeSections needs the login model and sets m_firstSection, from which the scroll
// area's least height is then measured, and the closing refresh needs the overlay, both shortcuts
// and the widgets made by makeSections and makeFooter.
PreferencesView::PreferencesView(const Services& services, std::function<void()> dismissAction,
                                 QWidget* parent)
    : QWidget(parent)
    , m_viewModel(std::make_unique<PreferencesViewModel>(
          services.settings, services.authManager, services.signOut, services.configuration, services.hotKey))
    , m_launchAtLogin(std::make_unique<LaunchAtLoginModel>(services.loginItems))
    , m_dismissAction(std::move(dismissAction))
    , m_updater(services.updater) {
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    // The least height is what the header, the footer and the first section take (the layout's
    // minimum), not a number of points: on a short or scaled screen the panel gives the screen the room
    // there is, down to it.
    setMinimumWidth(500);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeHeader());
    layout->addSpacing(10);
    layout->addWidget(new Divider(this));
    auto* scroll = new QScrollArea(this);
    scroll->setFocusPolicy(Qt::NoFocus); // a frame; the Tab stops are the controls in it
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the size of the viewport, down to its own minimum. With the horizontal
    // bar off, the rows are laid out to the width there is and scrolling is vertical.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(makeSections(services));
    scroll->viewport()->setAutoFillBackground(false);
    // setWidget switches the content's background filling on, so this has to come after it. With
    // both fills off, the view's own window colour shows between the cards.
    scroll->widget()->setAutoFillBackground(false);
    // However short the screen, the first section (its title and its rows) stays whole between the
    // header and the footer; the rest scrolls.
    scroll->setMinimumHeight(scroll->widget()->layout()->contentsMargins().top() +
                             m_firstSection->sizeHint().height());
    layout->addWidget(scroll, 1);
    layout->addWidget(new Divider(this));
    layout->addWidget(makeFooter());

    // Return saves and Escape closes, except while a shortcut is recorded (then the recorder has them).
    m_returnKey = new QShortcut(QKeySequence(Qt::Key_Return), this);
    m_returnKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(m_returnKey, &QShortcut::activated, this, &PreferencesView::save);
    auto* enterKey = new QShortcut(QKeySequence(Qt::Key_Enter), this);
    enterKey->setContext(Qt::WidgetWithChildrenShortcut);
    // Qt reports Return and the keypad's Enter as different keys. Enter is passed on as
    // m_returnKey's signal, which reaches save even while m_returnKey itself is disabled; that is
    // why save checks for recording on its own.
    connect(enterKey, &QShortcut::activated, m_returnKey, &QShortcut::activated);
    m_escapeKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_escapeKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(m_escapeKey, &QShortcut::activated, this, [this] { m_dismissAction(); });

    // Made after the other children, so it is stacked above them. A recording runs in a circle:
    // the Record button sets the view model's flag, refresh starts the recorder and shows the
    // overlay, a recorded key goes to the view model, and the end of the recording clears the flag
    // again.
    m_overlay = new RecordingOverlay(this);
    KeyRecorder& recorder = m_overlay->recorderView()->recorder();
    connect(m_overlay, &RecordingOverlay::cancelRequested, this,
            [this] { m_viewModel->setRecording(false); });
    connect(&recorder, &KeyRecorder::keyRecorded, this,
            [this](const QString& shortcut) { m_viewModel->recordShortcut(shortcut); });
    // Escape stops the recorder itself; the overlay goes with it.
    connect(&recorder, &KeyRecorder::isRecordingChanged, this, [this](bool recording) {
        // Just the stop is passed back. A start comes from the view model in the first place, by
        // way of refresh.
        if (!recording) {
            m_viewModel->setRecording(false);
        }
    });

    connect(m_viewModel.get(), &PreferencesViewModel::changed, this, &PreferencesView::refresh);
    connect(m_viewModel.get(), &PreferencesViewModel::signOutFinished, this, [this] { m_dismissAction(); });
    // refresh reads the user straight from the AuthManager, so a change there has to trigger it as
    // well.
    connect(&services.authManager, &AuthManager::currentUserChanged, this, &PreferencesView::refresh);
    refresh();
}

// This body runs before the members are destroyed and before QWidget deletes the children, so the
// overlay and its recorder still exist. Qt would drop the connections to this view by itself only
// in the QObject destructor, which is too late for lambdas that use m_viewModel.
PreferencesView::~PreferencesView() {
    // The recorder hears of its hiding while the children go, after the view model is gone.
    m_overlay->recorderView()->recorder().disconnect(this);
}

QString PreferencesView::versionText() {
    // The version goes in as an argument, not as part of the key.
    return tr("Version %1", "Version line in the preferences footer")
        .arg(AppInfo::version() + QStringLiteral(" (") + AppInfo::buildNumber() + QLatin1Char(')'));
}

QString PreferencesView::emailText() const {
    return m_email->text();
}

// Depends on the label's present width, unlike emailText, which returns the whole address.
QString PreferencesView::shownEmailText() const {
    return m_email->shownText();
}

// `index` counts from 0 in the order Small, Medium, Large and is passed on without a check.
QAbstractButton* PreferencesView::contentSizeButton(int index) const {
    return m_contentSizes->segment(index);
}

QWidget* PreferencesView::makeHeader() {
    auto* header = new QWidget(this);
    m_back = makePlainButton(tr("Back", "Navigation back button"), header);
    QFont backFont = TextStyles::font(TextStyles::Style::body, 1.0, QFont::Medium);
    m_back->setFont(backFont);
    m_back->setIcon(Icons::icon(QStringLiteral("chevron.left"),
                                Colors::color(Colors::Name::primary, palette()),
                                Icons::sizeFor(backFont, Icons::ImageScale::small)));
    connect(m_back, &QPushButton::clicked, this, [this] { m_dismissAction(); });

    auto* title = plainLabel(tr("Preferences", "Preferences view title"),
                             TextStyles::font(TextStyles::Style::headline, 1.0, QFont::DemiBold), header);
    // Balances the back button, so that the title stays centred.
    auto* balance = new QWidget(header);
    // A least width for now; it is matched to the back button once that has its font, text and
    // icon and can be measured.
    balance->setFixedWidth(60);

    auto* layout = new QHBoxLayout(header);
    const int padding = 16;
    layout->setContentsMargins(padding, padding, padding, 0);
    layout->addWidget(m_back);
    layout->addStretch(1);
    layout->addWidget(title);
    layout->addStretch(1);
    layout->addWidget(balance);
    // The back button and the balance are as wide as each other.
    m_back->setFixedWidth(std::max(m_back->sizeHint().width(), balance->width()));
    // The wider of the two wins: a back button that wants 74 gives 74 on both sides, one that
    // wants 48 gives 60. With equal sides, the two equal stretches leave the title in the middle
    // whatever the length of the translated "Back".
    balance->setFixedWidth(m_back->width());
    return header;
}

// Creates the scrolled content and fills the members that refresh writes to later. Texts that
// depend on state, such as those of the sign-out and record buttons, are left empty here and get
// their first value from the refresh at the end of the constructor.
QWidget* PreferencesView::makeSections(const Services& services) {
    const int controlWidth = 180;
    const QFont body = TextStyles::font(TextStyles::Style::body);
    const QFont subheadline = TextStyles::font(TextStyles::Style::subheadline);
    const QFont caption = TextStyles::font(TextStyles::Style::caption);

    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 20, 16, 20);
    layout->setSpacing(24);

    // General: warehouse, prices, account.
    auto* general = new PreferenceSection(tr("General", "General preferences section"), content);
    m_warehouseControl = new QStackedWidget(general);
    // The fixed width keeps the row steady when the pages change. It also takes effect at once, so
    // refreshWarehouses can shorten an error to this width before the first layout has run.
    m_warehouseControl->setFixedWidth(controlWidth);
    auto* loading = new QWidget(m_warehouseControl);
    auto* loadingLayout = new QHBoxLayout(loading);
    loadingLayout->setContentsMargins(0, 0, 0, 0);
    loadingLayout->setSpacing(8);
    // A small indicator at 0.7 in a 16-point frame.
    auto* spinner = new ActivityIndicator(ActivityIndicator::side(0.7), loading);
    auto* spinnerFrame = new QWidget(loading);
    spinnerFrame->setFixedSize(16, 16);
    auto* spinnerFrameLayout = new QHBoxLayout(spinnerFrame);
    spinnerFrameLayout->setContentsMargins(0, 0, 0, 0);
    spinnerFrameLayout->addWidget(spinner, 0, Qt::AlignCenter);
    auto* loadingText = plainLabel(tr("Loading...", "Loading warehouses indicator"), subheadline, loading);
    setTextColor(loadingText, Colors::Name::secondary);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(spinnerFrame);
    loadingLayout->addWidget(loadingText);
    loadingLayout->addStretch(1);
    PanelMenu* menu = services.panelMenu;
    if (!menu) {
        // Without a menu from the caller the view makes its own and keeps it in a member, because
        // the picker goes on using it after this function returns.
        m_ownedMenu = std::make_unique<PanelMenu>();
        menu = m_ownedMenu.get();
    }
    // The picker gets a function instead of a finished list, so the entries reflect the warehouses
    // and the choice at the time it is called.
    m_warehousePicker = new DropdownField(
        *menu, QString(), [this] { return warehouseEntries(); }, m_warehouseControl);
    m_warehouseError = plainLabel(QString(), subheadline, m_warehouseControl);
    m_warehouseError->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTextColor(m_warehouseError, Colors::Name::red);
    // The order of these three calls sets the page numbers that refreshWarehouses uses: 0 loading,
    // 1 picker, 2 error. Change both together.
    m_warehouseControl->addWidget(loading);
    m_warehouseControl->addWidget(m_warehousePicker);
    m_warehouseControl->addWidget(m_warehouseError);
    general->addRow(new PreferenceRow(QStringLiteral("building.2"),
                                      tr("Default Warehouse", "Default warehouse selection field label"),
                                      m_warehouseControl));

    m_vatSwitch = new QCheckBox(tr("With VAT included", "Option to show prices with VAT"), general);
    ControlContrast::apply(m_vatSwitch);
    m_vatSwitch->setFont(body);
    m_vatSwitch->setLayoutDirection(Qt::RightToLeft);
    m_vatSwitch->setMinimumWidth(controlWidth);
    // toggled also fires when refresh sets the box, which hands the model the value it has just
    // given. This cannot go round in circles: setting the box to the state it already has emits
    // nothing.
    connect(m_vatSwitch, &QCheckBox::toggled, this,
            [this](bool on) { m_viewModel->setShowPriceWithVAT(on); });
    general->addRow(new PreferenceRow(QStringLiteral("banknote"),
                                      tr("Show prices:", "Price display setting label"), m_vatSwitch));

    auto* account = new QWidget(general);
    account->setMinimumWidth(controlWidth);
    // Takes the row's free width, so that only an address longer than that is shortened.
    account->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* accountLayout = new QHBoxLayout(account);
    accountLayout->setContentsMargins(0, 0, 0, 0);
    accountLayout->setSpacing(12);
    m_email = new MiddleElidedLabel(account);
    m_email->setFont(subheadline);
    m_email->setMinimumWidth(80);
    setTextColor(m_email, Colors::Name::secondary);
    m_signOut = makePlainButton(QString(), account);
    m_signOut->setFont(body);
    setTextColor(m_signOut, Colors::Name::accent);
    connect(m_signOut, &QPushButton::clicked, this, [this] { m_viewModel->signOut(); });
    accountLayout->addWidget(m_email, 1);
    accountLayout->addWidget(m_signOut);
    general->addRow(new PreferenceRow(QStringLiteral("person.crop.circle"),
                                      tr("Account", "Account section label"), account));
    layout->addWidget(general);
    m_firstSection = general;

    // Interface: content size.
    auto* interface = new PreferenceSection(tr("Interface", "Interface preferences section"), content);
    // The segments must stand in the order of PreferencesViewModel::contentScales, since the two
    // are matched by position. Clicking Medium sends 1, and the entry at index 1 becomes the
    // scale.
    m_contentSizes = new SegmentedControl({tr("Small", "Small content size option"),
                                           tr("Medium", "Medium content size option"),
                                           tr("Large", "Large content size option")},
                                          interface);
    m_contentSizes->setMinimumWidth(controlWidth);
    m_contentSizes->setFont(body);
    connect(m_contentSizes, &SegmentedControl::activated, this,
            [this](int id) { m_viewModel->setContentScale(PreferencesViewModel::contentScales.at(id)); });
    interface->addRow(new PreferenceRow(QStringLiteral("textformat.size"),
                                        tr("Content Size:", "Content size setting label"), m_contentSizes));
    layout->addWidget(interface);

    // Behavior: shortcut, open at login, updates.
    auto* behavior = new PreferenceSection(tr("Behavior", "Behavior preferences section"), content);
    auto* shortcut = new QWidget(behavior);
    shortcut->setMinimumWidth(controlWidth);
    auto* shortcutLayout = new QGridLayout(shortcut);
    shortcutLayout->setContentsMargins(0, 0, 0, 0);
    shortcutLayout->setHorizontalSpacing(8);
    shortcutLayout->setVerticalSpacing(2);
    m_shortcut = plainLabel(QString(), QFontDatabase::systemFont(QFontDatabase::FixedFont), shortcut);
    QFont mono = m_shortcut->font();
    // The system's fixed-pitch font brings its own size; taking the body text's size makes the
    // shortcut match the rest of the row.
    mono.setPointSizeF(body.pointSizeF());
    m_shortcut->setFont(mono);
    m_shortcut->setMinimumWidth(80);
    m_shortcut->setContentsMargins(8, 3, 8, 3);
    m_shortcut->setAutoFillBackground(true);
    // The text-background box, set apart from the card it sits on.
    m_shortcut->setBackgroundRole(QPalette::AlternateBase);
    m_record = new QPushButton(shortcut);
    m_record->setFont(subheadline);
    // One button both starts and cancels: the handler flips the view model's flag, and refresh
    // swaps the caption between "Record" and "Cancel".
    connect(m_record, &QPushButton::clicked, this,
            [this] { m_viewModel->setRecording(!m_viewModel->isRecording()); });
    // Why the recorded combination cannot be the hot key.
    m_shortcutError = plainLabel(QString(), caption, shortcut);
    m_shortcutError->setWordWrap(true);
    m_shortcutError->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTextColor(m_shortcutError, Colors::Name::red);
    shortcutLayout->addWidget(m_shortcut, 0, 0);
    shortcutLayout->addWidget(m_record, 0, 1);
    // Second line of the grid, across both columns, so that the message wraps under the shortcut
    // and the button together. refresh hides it while there is no error.
    shortcutLayout->addWidget(m_shortcutError, 1, 0, 1, 2);
    behavior->addRow(new PreferenceRow(
        QStringLiteral("command"), tr("Global Shortcut:", "Global keyboard shortcut field label"), shortcut));

    // This switch acts at the click, through its own model, and does not wait for Save. It also
    // keeps itself up to date, so refresh does not touch it.
    auto* toggle = new LaunchAtLoginToggle(*m_launchAtLogin, behavior);
    toggle->setMinimumWidth(controlWidth);
    behavior->addRow(new PreferenceRow(QStringLiteral("power"),
                                       tr("Open at Login:", "Launch at login setting label"), toggle));

    m_checkForUpdates = makePlainButton(tr("Check for Updates", "Check for updates button"), behavior);
    m_checkForUpdates->setFont(body);
    setTextColor(m_checkForUpdates, Colors::Name::accent);
    // Without an updater the link stays visible but disabled. The handler tests the pointer again,
    // so it does nothing even if the button is enabled elsewhere.
    m_checkForUpdates->setEnabled(m_updater != nullptr);
    connect(m_checkForUpdates, &QPushButton::clicked, this, [this] {
        if (m_updater) {
            m_updater->checkForUpdates();
        }
    });
    auto* updates = new QWidget(behavior);
    updates->setMinimumWidth(controlWidth);
    auto* updatesLayout = new QHBoxLayout(updates);
    updatesLayout->setContentsMargins(0, 0, 0, 0);
    updatesLayout->addStretch(1);
    updatesLayout->addWidget(m_checkForUpdates);
    behavior->addRow(new PreferenceRow(QStringLiteral("arrow.clockwise"),
                                       tr("Updates:", "Updates section label"), updates));
    layout->addWidget(behavior);

    // Reset, Cancel and Save.
    auto* buttons = new QWidget(content);
    auto* buttonsLayout = new QHBoxLayout(buttons);
    buttonsLayout->setContentsMargins(0, 16, 0, 0);
    buttonsLayout->setSpacing(12);
    m_reset = makePlainButton(tr("Reset to Defaults", "Reset preferences to default values"), buttons);
    m_reset->setFont(body);
    setTextColor(m_reset, Colors::Name::red);
    connect(m_reset, &QPushButton::clicked, this, &PreferencesView::confirmReset);
    m_cancel = new QPushButton(tr("Cancel", "Cancel button"), buttons);
    m_cancel->setFont(body);
    // Like Back and Escape, this just dismisses the screen; the view model is not told that
    // anything was given up.
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_dismissAction(); });
    // The screen's main action, filled with the accent; Return presses it.
    m_save = new ProminentButton(tr("Save", "Save button"), buttons);
    m_save->setFont(body);
    // Qt lets Return press a default button inside a QDialog. In other windows it is the shortcut
    // made in the constructor that leads Return to save.
    m_save->setDefault(true);
    connect(m_save, &QPushButton::clicked, this, &PreferencesView::save);
    buttonsLayout->addWidget(m_reset);
    buttonsLayout->addStretch(1);
    buttonsLayout->addWidget(m_cancel);
    buttonsLayout->addWidget(m_save);
    layout->addWidget(buttons);
    // When the viewport is taller than the content, the spare height gathers here and the sections
    // keep their spacing.
    layout->addStretch(1);
    return content;
}

QWidget* PreferencesView::makeFooter() {
    auto* footer = new QWidget(this);
    const QFont caption = TextStyles::font(TextStyles::Style::caption);
    // The footer lies outside the scroll area, so a failed sign-out can be read wherever the
    // sections are scrolled to.
    m_signOutError = plainLabel(QString(), caption, footer);
    setTextColor(m_signOutError, Colors::Name::red);
    auto* version = plainLabel(versionText(), caption, footer);
    setTextColor(version, Colors::Name::secondary);
    auto* layout = new QHBoxLayout(footer);
    const int vertical = 12;
    const int horizontal = 16;
    layout->setContentsMargins(horizontal, vertical, horizontal, vertical);
    layout->addWidget(m_signOutError);
    layout->addStretch(1);
    layout->addWidget(version);
    return footer;
}

void PreferencesView::confirmReset() {
    // One confirmation at a time: a further request while the box is there changes nothing.
    if (m_confirmation) {
        return;
    }
    m_confirmation = new QMessageBox(this);
    m_confirmation->setAttribute(Qt::WA_DeleteOnClose);
    // Window modality goes with the open() call at the end: it blocks this window's input but
    // returns at once, so the answer arrives through the reset button's signal and not as a result
    // here.
    m_confirmation->setWindowModality(Qt::WindowModal);
    m_confirmation->setTextFormat(Qt::PlainText);
    m_confirmation->setIcon(QMessageBox::Warning);
    m_confirmation->setText(tr("Reset all preferences?", "Reset confirmation dialog title"));
    m_confirmation->setInformativeText(
        tr("This will reset all preferences to their default values. This action cannot be undone.",
           "Reset confirmation message"));
    QPushButton* reset =
        m_confirmation->addButton(tr("Reset", "Confirm reset button"), QMessageBox::DestructiveRole);
    QPushButton* cancel =
        m_confirmation->addButton(tr("Cancel", "Cancel reset button"), QMessageBox::RejectRole);
    // Cancel answers to both Return and Escape, so a stray key cannot wipe the preferences;
    // resetting takes a deliberate choice of the other button.
    m_confirmation->setDefaultButton(cancel);
    m_confirmation->setEscapeButton(cancel);
    connect(reset, &QPushButton::clicked, this, [this] { m_viewModel->resetToDefaults(); });
    // Wide enough for its message on two or three lines: left to itself the box wraps the message
    // word by word into a narrow column.
    if (auto* grid = qobject_cast<QGridLayout*>(m_confirmation->layout())) {
        // An empty item of no height, on a new row past the existing ones and across all columns,
        // holds the whole grid at 380 or wider. It is added once the texts and buttons are set, so
        // that the row count includes them. A box whose layout is not a grid keeps its own width.
        grid->addItem(new QSpacerItem(confirmationTextWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    m_confirmation->open();
}

// Takes down an open confirmation as if it had been cancelled. The reset hangs on a click of its
// button, so rejecting the box leaves the preferences alone; with no box open nothing happens.
void PreferencesView::endSession() {
    if (m_confirmation) {
        m_confirmation->reject();
    }
}

void PreferencesView::save() {
    // While recording, refresh disables the Return shortcut but not the Enter one, so a save asked
    // for through Enter is turned away here.
    if (m_viewModel->isRecording()) {
        return;
    }
    // A shortcut that cannot be grabbed keeps the screen open with the reason in its row.
    if (m_viewModel->saveSettings()) {
        m_dismissAction();
    }
}

// Copies the whole state of the view model into the widgets, whatever it was that changed, so it
// can run at any time after construction and as often as needed. The steps at the end, which
// switch recording on or off, depend on their order.
void PreferencesView::refresh() {
    const PreferencesViewModel& model = *m_viewModel;
    refreshWarehouses();

    m_vatSwitch->setChecked(model.showPriceWithVAT());

    const auto user = model.authManager().currentUser();
    const QString email = user ? user->email : tr("Guest", "Default display name when not logged in");
    m_email->setText(email);
    m_signOut->setText(model.isSigningOut() ? tr("Signing out...", "Sign out in progress")
                                            : tr("Sign Out", "Sign out button"));
    // Disabled while a sign-out is under way, so that a second click cannot ask for another.
    m_signOut->setEnabled(!model.isSigningOut());

    // Finds the segment by an exact match of the scale: a scale equal to the second entry gives 1,
    // which is Medium. A scale that equals none of the entries leaves -1. The loop runs over the
    // segments, so contentScales needs at least as many entries.
    int sizeIndex = -1;
    for (int i = 0; i < m_contentSizes->count(); ++i) {
        if (PreferencesViewModel::contentScales.at(i) == model.contentScale()) {
            sizeIndex = i;
        }
    }
    m_contentSizes->setCurrentIndex(sizeIndex);

    m_shortcut->setText(model.globalShortcut());
    m_shortcutError->setText(model.shortcutError().value_or(QString()));
    m_shortcutError->setVisible(model.shortcutError().has_value());
    m_record->setText(model.isRecording() ? tr("Cancel", "Cancel recording button")
                                          : tr("Record", "Start recording button"));

    m_signOutError->setText(model.signOutError().value_or(QString()));
    m_signOutError->setVisible(model.signOutError().has_value());

    // Both keys belong to the recorder during a recording: Return may be part of the shortcut and
    // Escape ends the recording, not the screen.
    m_returnKey->setEnabled(!model.isRecording());
    m_escapeKey->setEnabled(!model.isRecording());
    // The recorder is started before the overlay is shown. That works because KeyRecorderView
    // waits for the next turn of the event loop to take the focus, and by then the overlay has
    // been told to show.
    m_overlay->recorderView()->recorder().setRecording(model.isRecording());
    m_overlay->setShown(model.isRecording());
    // The keyboard leaves the fading overlay, so that Return and Escape reach the screen at once.
    if (!model.isRecording() && m_overlay->isAncestorOf(QApplication::focusWidget())) {
        // Done just when the focus is inside the overlay, so a refresh for some other reason does
        // not pull it away from the control in use. The recorder has already been stopped above
        // when the focus leaves it.
        m_record->setFocus(Qt::OtherFocusReason);
    }
}

// Picks one of the three pages. Loading comes before an error and an error before the picker, so
// an error still held from an earlier attempt is not shown during a new one.
void PreferencesView::refreshWarehouses() {
    const PreferencesViewModel& model = *m_viewModel;
    if (model.isLoading()) {
        m_warehouseControl->setCurrentIndex(0);
        return;
    }
    if (model.errorMessage()) {
        m_warehouseControl->setCurrentIndex(2);
        // One line: elided, the whole text in the tooltip.
        const QString text = *model.errorMessage();
        // Measured with the label's own font against the fixed 180 of the control. The label's
        // width would not do, as it may not have been laid out yet.
        m_warehouseError->setText(
            m_warehouseError->fontMetrics().elidedText(text, Qt::ElideRight, m_warehouseControl->width()));
        m_warehouseError->setToolTip(text);
        return;
    }
    m_warehouseControl->setCurrentIndex(1);
    // The chosen warehouse's name, or "All Warehouses" when the choice names none of the list.
    QString title = tr("All Warehouses", "Option to show all warehouses");
    // With "b" chosen and the list holding "a" and "b", the title becomes the name of "b". An
    // empty choice, or an id the list does not hold, leaves "All Warehouses". The test for an
    // empty choice also keeps a warehouse without an id from being taken for it.
    for (const Warehouse& warehouse : model.warehouses()) {
        if (!model.selectedWarehouseId().isEmpty() && warehouse._id == model.selectedWarehouseId()) {
            title = warehouse.name;
            break;
        }
    }
    m_warehousePicker->setTitle(title);
}

// Builds the picker's menu: the choice of all warehouses, which is stored as an empty id, then a
// divider and the warehouses by name. Three warehouses give five entries; with none, the first
// entry stands alone and the divider is left out.
PanelMenuEntries PreferencesView::warehouseEntries() const {
    const PreferencesViewModel& model = *m_viewModel;
    PanelMenuEntries entries{PanelMenuEntry::item(tr("All Warehouses", "Option to show all warehouses"),
                                                  model.selectedWarehouseId().isEmpty(),
                                                  [this] { m_viewModel->selectWarehouse(QString()); })};
    // A copy, so that sorting for the menu leaves the view model's own order as it is.
    std::vector<Warehouse> sorted = model.warehouses();
    sortByPlainText(sorted, [](const Warehouse& warehouse) { return warehouse.name; });
    if (!sorted.empty()) {
        entries.append(PanelMenuEntry::divider());
    }
    for (const Warehouse& warehouse : sorted) {
        // Copied for the lambda, which runs after this function has returned; `warehouse` refers
        // into the local list and would be gone by then.
        const QString id = warehouse._id;
        entries.append(PanelMenuEntry::item(warehouse.name, id == model.selectedWarehouseId(),
                                            [this, id] { m_viewModel->selectWarehouse(id); }));
    }
    return entries;
}

} // namespace tivora

/*
 * Lays out the footer: help button and catalogue status on the left, an optional export button and
 * the gear menu on the right. Export clicks and menu choices leave as signals for the owner to act
 * on; only the help popover is handled here. Opening and closing that popover, as well as showing
 * the footer, are reported to m_helpHint, which keeps the hint's state.
 */
#include "search/ui/FooterView.h"

#include "search/ui/CatalogStatusView.h"
#include "search/ui/HelpButton.h"
#include "search/ui/HelpPopoverView.h"
#include "ui/AnchoredPopover.h"
#include "ui/Colors.h"
#include "ui/DropdownButton.h"
#include "ui/IconTextButton.h"
#include "ui/Icons.h"
#include "ui/Metrics.h"
#include "ui/PanelMenu.h"
#include "ui/TextStyles.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QShowEvent>

namespace tivora {

// The options are taken by value, so their callbacks can be moved out one at a time: the help
// clock here, the status source and clock further down.
FooterView::FooterView(UserDefaults& defaults, NotificationCenter& notifications, Options options,
                       QWidget* parent)
    : QWidget(parent)
    , m_helpHint(defaults, std::move(options.helpClock)) {
    const QPalette pal = palette();
    // The help and gear symbols: one size, the title-3 font's.
    const int symbolSide = Icons::sizeFor(TextStyles::font(TextStyles::Style::title3));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 2, 16, 2);
    row->setSpacing(8);

    m_helpButton = new HelpButton(m_helpHint, this);
    m_helpButton->setIconSize(QSize(symbolSide, symbolSide));
    connect(m_helpButton, &HelpButton::clicked, this, &FooterView::showHelp);
    row->addWidget(m_helpButton, 0, Qt::AlignVCenter);

    m_status = new CatalogStatusView(std::move(options.statusSource), std::move(options.statusClock),
                                     notifications, this);
    row->addWidget(m_status, 0, Qt::AlignVCenter);
    // The stretch takes up the free width, which keeps whatever is added after it at the right
    // edge.
    row->addStretch(1);

    if (options.showExport) {
        // The text, then the symbol at the small image scale, 4 apart; 10 left and right, 5 above and
        // below, on blue with radius 6, 25 high.
        const QFont exportFont = TextStyles::font(TextStyles::Style::subheadline);
        IconTextButton::Look look;
        look.symbol = QStringLiteral("square.and.arrow.up");
        look.iconSize = Icons::sizeFor(exportFont, Icons::ImageScale::small);
        look.iconPosition = IconTextButton::IconPosition::trailing;
        look.gap = Metrics::smallSpacing;
        look.padding = QMargins(10, 5, 10, 5);
        look.cornerRadius = Metrics::buttonRadius;
        look.fill = Colors::Name::blue;
        look.textColor = Colors::Name::white;
        m_export = new IconTextButton(tr("Export", "Export button"), look, this);
        m_export->setObjectName(QStringLiteral("exportButton"));
        m_export->setFont(exportFont);
        m_export->setFixedHeight(25);
        // The button can be reached with the Tab key, but a mouse click does not take the focus
        // away from where the user is typing.
        m_export->setFocusPolicy(Qt::TabFocus);
        connect(m_export, &QAbstractButton::clicked, this, &FooterView::exportRequested);
        row->addWidget(m_export, 0, Qt::AlignVCenter);
    }

    PanelMenu* menu = options.panelMenu;
    if (!menu) {
        // Without a menu from the options the footer makes its own and keeps it as a member,
        // because the gear button is given a reference to it.
        m_ownedMenu = std::make_unique<PanelMenu>();
        menu = m_ownedMenu.get();
    }
    auto* gear = new DropdownButton(
        *menu, [this] { return settingsMenuEntries(); }, this);
    m_gear = gear;
    m_gear->setObjectName(QStringLiteral("gearButton"));
    m_gear->setIcon(
        Icons::icon(QStringLiteral("gearshape"), Colors::color(Colors::Name::secondary, pal), symbolSide));
    m_gear->setIconSize(QSize(symbolSide, symbolSide));
    m_gear->setFixedSize(30, 30);
    m_gear->setAccessibleName(tr("Preferences...", "Preferences menu item"));
    m_gear->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_gear, 0, Qt::AlignVCenter);
}

// Destroying the owned menu needs the full PanelMenu type, which is included here.
FooterView::~FooterView() = default;

PanelMenuEntries FooterView::settingsMenuEntries() {
    // The drop-down runs an action after it has closed; the footer only emits, its owner acts.
    const auto emitter = [this](void (FooterView::*signal)()) {
        // The action can run after the footer is gone, so it holds a guarded pointer and then does
        // nothing. The signal is stored as a member pointer, which lets one helper serve all four
        // menu items.
        return [footer = QPointer<FooterView>(this), signal] {
            if (footer) {
                (footer.data()->*signal)();
            }
        };
    };
    return {
        PanelMenuEntry::item(tr("About Tivora", "About menu item"), false,
                             emitter(&FooterView::aboutRequested)),
        PanelMenuEntry::item(tr("Check for Updates", "Check for updates menu item"), false,
                             emitter(&FooterView::checkForUpdatesRequested)),
        PanelMenuEntry::item(tr("Preferences...", "Preferences menu item"), false,
                             emitter(&FooterView::preferencesRequested)),
        PanelMenuEntry::divider(),
        PanelMenuEntry::item(tr("Quit Tivora", "Quit app menu item"), false,
                             emitter(&FooterView::quitRequested)),
    };
}

void FooterView::showHelp() {
    // Called before the check for an open popover, so the hint hears of each click on the help
    // button, even one that opens nothing new.
    m_helpHint.showHelp();
    if (m_helpPopover) {
        return;
    }
    m_helpPopover = new AnchoredPopover(AnchoredPopover::Kind::click, new HelpPopoverView, m_helpButton);
    // The counterpart of showHelp() above: however the popover comes to emit closed, the hint is
    // told that help has ended.
    connect(m_helpPopover, &AnchoredPopover::closed, &m_helpHint, &HelpHint::closeHelp);
    // Its arrow sits on the button's top edge: the popover opens above the footer.
    m_helpPopover->setPreferredEdge(AnchoredPopover::Edge::above);
    // The popover is placed in screen coordinates, so the button's corner is mapped to global
    // while its size stays as it is.
    m_helpPopover->popUp(QRect(m_helpButton->mapToGlobal(QPoint(0, 0)), m_helpButton->size()));
}

void FooterView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // At 0.8 opacity a fifth of whatever lies behind the footer shows through.
    painter.fillRect(rect(),
                     Colors::withOpacity(Colors::color(Colors::Name::windowBackground, palette()), 0.8));
}

void FooterView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Only a show made by the program itself checks whether the hint is due.
    if (!event->spontaneous()) {
        m_helpHint.checkHelpHint();
    }
}

} // namespace tivora

/*
 * Drives the main view with posted notifications and mouse clicks, then looks at what is drawn,
 * what still takes clicks and what the host was told. The fixture injects small widgets for the
 * search and preferences screens and stock services that answer inside the call. Opening an
 * overlay reports false to the host and fades in a veil over the content. Closing the last one
 * reports true and frees the content at once, while the old overlay lives until its fade-out ends,
 * so tests wait out the fade before they measure dimming or deletion.
 */
#include "search/ui/MainContentView.h"

#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "search/PanelHost.h"
#include "search/ui/FooterView.h"
#include "search/ui/OverlayVeil.h"
#include "settings/UserSettings.h"
#include "support/AsyncWait.h"
#include "ui/IconTextButton.h"
#include "ui/PanelMenu.h"

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace tivora;

namespace {

// Keeps what the view reports in the order it arrives: true in modes when the main content is in
// front, false when an overlay is. Tests can compare whole lists, so a repeated or missing report
// shows up as well as a wrong one.
class FakePanel : public PanelHost {
public:
    void setShowingMainContent(bool showing) override { modes.push_back(showing); }
    void showAbout() override { calls << QStringLiteral("about"); }
    void checkForUpdates() override { calls << QStringLiteral("updates"); }
    void quit() override { calls << QStringLiteral("quit"); }
    std::vector<bool> modes;
    QStringList calls;
};

Product product(const char* mpn) {
    Product p;
    p.name = QStringLiteral("AirPods Pro");
    p.mpn = QString::fromLatin1(mpn);
    return p;
}

class MainContentViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The defaults live in a temporary directory, so a flag stored by an earlier run, such as
        // the one for the help button, can't change the result.
        defaults = std::make_unique<UserDefaults>(dir.filePath(QStringLiteral("defaults.conf")));
        MainContentView::Dependencies deps;
        deps.settings = &settings;
        deps.host = &panel;
        deps.notifications = &center;
        deps.defaults = defaults.get();
        deps.panelMenu = &menu;
        // A search view with one button, to see whether clicks reach the content beneath.
        deps.makeSearchView = [this](QWidget* parent) {
            auto* search = new QWidget(parent);
            auto* layout = new QVBoxLayout(search);
            contentButton = new QPushButton(QStringLiteral("Search"), search);
            layout->addWidget(contentButton);
            layout->addStretch(1);
            // Rows of text low in the content, where the stock overview has none of its own.
            contentText =
                new QLabel(QStringLiteral("iPhone 16 Pro 256GB   11 995 kr   686\n").repeated(4), search);
            QFont font = contentText->font();
            font.setPointSize(14);
            font.setBold(true);
            contentText->setFont(font);
            // Black also while the overlay disables the content, as the result list paints its rows.
            QPalette palette = contentText->palette();
            palette.setColor(QPalette::WindowText, Qt::black);
            contentText->setPalette(palette);
            layout->addWidget(contentText);
            return search;
        };
        deps.makePreferences = [this](UserSettings&, AuthManager*, std::function<void()> dismiss,
                                      QWidget* parent) {
            // The view's own closing callback is kept, so a test can dismiss the preferences as
            // their screen would.
            dismissPreferences = std::move(dismiss);
            auto* screen = new QWidget(parent);
            screen->setObjectName(QStringLiteral("preferences"));
            return screen;
        };
        deps.stockServices.stockAvailability = [this](const QString& code, auto completion) {
            requestedCodes << code;
            completion(std::vector<StockAvailability>{});
        };
        deps.stockServices.distributorStock = [](const QString&) {
            return QList<DistributorStockLevel>{};
        };
        deps.statusSource.lastChecked = [] {
            return std::optional<QDateTime>();
        };
        deps.statusSource.sourceOK = [] {
            return true;
        };
        view = std::make_unique<MainContentView>(deps);
        view->resize(600, 850);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        QObject::connect(contentButton, &QPushButton::clicked, [this] { ++contentClicks; });
    }

    // The click is sent to the window and not to the button, so Qt looks up the widget at that
    // point. A veil or overlay lying above the button can then take the click, which a click sent
    // straight to the button would not show.
    void clickContentButton() {
        const QPoint at = contentButton->mapTo(view.get(), contentButton->rect().center());
        QTest::mouseClick(view->windowHandle(), Qt::LeftButton, {}, at);
    }

    QToolButton* backButton(QWidget* overlay) {
        return overlay->findChild<QToolButton*>(QStringLiteral("backButton"));
    }

    // Members are destroyed in reverse order, so the view goes before the defaults, centre, menu,
    // settings and panel it was given pointers to. Keep those declared above it.
    QTemporaryDir dir;
    std::unique_ptr<UserDefaults> defaults;
    NotificationCenter center;
    PanelMenu menu;
    UserSettings settings{"dk", "", "Lund", "⌃⌥S", true, {}, std::nullopt, 1.0};
    FakePanel panel;
    std::unique_ptr<MainContentView> view;
    QPushButton* contentButton = nullptr;
    QLabel* contentText = nullptr;
    int contentClicks = 0;
    std::function<void()> dismissPreferences;
    QStringList requestedCodes;
};

} // namespace

TEST_F(MainContentViewTest, AStockOverviewCoversTheContentUntilItsFadeOutEnds) {
    EXPECT_EQ(panel.modes, (std::vector<bool>{true, true})); // view and column appear
    clickContentButton();
    EXPECT_EQ(contentClicks, 1);

    center.post(NotificationNames::showStockDetails, QVariant::fromValue(product("MQD83")));
    // A QPointer turns null when its widget is deleted, so it can tell an overlay that is fading
    // out from one that is gone.
    QPointer<QWidget> overlay = view->stockOverlay();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(panel.modes.back(), false);
    EXPECT_TRUE(view->veil()->isVisible());
    test::spinEventLoop(std::chrono::milliseconds(MainContentView::fadeMilliseconds + 100));
    EXPECT_EQ(requestedCodes, QStringList{QStringLiteral("MQD83")});
    EXPECT_NEAR(view->veil()->dim(), 1.0, 0.01);

    clickContentButton(); // the dimmed content takes no clicks
    EXPECT_EQ(contentClicks, 1);

    QTest::mouseClick(backButton(overlay), Qt::LeftButton);
    EXPECT_EQ(panel.modes.back(), true);
    EXPECT_FALSE(view->stockOverlay());
    ASSERT_TRUE(overlay); // still drawn while it fades out
    clickContentButton(); // but the content is live again at once
    EXPECT_EQ(contentClicks, 2);
    test::spinEventLoop(std::chrono::milliseconds(MainContentView::fadeMilliseconds + 150));
    EXPECT_TRUE(overlay.isNull());
    EXPECT_FALSE(view->veil()->isVisible());
    clickContentButton();
    EXPECT_EQ(contentClicks, 3);
}

// The strongest step between neighbouring pixels of `image` in `area`: how sharply anything drawn there
// stands out, in levels of grey.
int sharpestEdge(const QImage& image, const QRect& area) {
    // Pixels are compared along the rows, since upright strokes already give strong steps there.
    // Greys of 250, 245 and 120 side by side step by 5 and 125, so the result is 125. The inner
    // loop stops before the right edge because it reads the pixel at x + 1.
    int sharpest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x < area.right(); ++x) {
            sharpest = std::max(sharpest, std::abs(qGray(image.pixel(x, y)) - qGray(image.pixel(x + 1, y))));
        }
    }
    return sharpest;
}

// Under the stock overview the content is dimmed, blurred and covered by the overview's own background,
// so that none of its text can be read there: what shows of it has no sharp edge left. Taken from what
// the window shows, as painted on its way to the screen.
TEST_F(MainContentViewTest, NothingUnderTheStockOverviewIsReadable) {
    const QRect text(contentText->mapTo(view.get(), QPoint(0, 0)), contentText->size());
    // The view is 850 high; the text has to lie in its lower part for the overview's own text to
    // stay out of the measured area.
    ASSERT_GT(text.top(), 600);
    const auto shown = [this] {
        view->repaint();
        return view->screen()->grabWindow(view->winId()).toImage();
    };
    // Proves that the text is sharp while uncovered. Without this a blank grab would also pass the
    // last check, having no edges at all.
    ASSERT_GT(sharpestEdge(shown(), text), 100);

    center.post(NotificationNames::showStockDetails, QVariant::fromValue(product("MQD83")));
    test::spinEventLoop(std::chrono::milliseconds(MainContentView::fadeMilliseconds + 100));
    ASSERT_NEAR(view->veil()->dim(), 1.0, 0.01);
    const QImage covered = shown();
    // Unblurred, the letters' edges would still step by 7 levels of grey at 3 % of their contrast.
    EXPECT_LE(sharpestEdge(covered, text), 2);
}

// The stock overview is opened first and the preferences second, yet the stock overview must end
// up in front: the stacking follows the kind of overlay and not the order of opening.
TEST_F(MainContentViewTest, PreferencesOpenBelowAStockOverviewAndClosingThemKeepsTheOverlayForm) {
    center.post(NotificationNames::showStockDetails, QVariant::fromValue(product("A1")));
    center.post(NotificationNames::showPreferences);
    QWidget* stock = view->stockOverlay();
    QWidget* preferences = view->preferencesOverlay();
    ASSERT_TRUE(stock && preferences);
    const QObjectList stack = view->children();
    // Qt paints sibling widgets in list order, so a higher index lies further forward.
    EXPECT_GT(stack.indexOf(stock), stack.indexOf(preferences)); // the stock overview lies on top
    EXPECT_GT(stack.indexOf(preferences), stack.indexOf(view->veil()));

    // Cleared so that the reports from opening don't count. Dismissing the preferences must give
    // one report, and it is false because the stock overview still covers the content.
    panel.modes.clear();
    dismissPreferences();
    EXPECT_EQ(panel.modes, std::vector<bool>{false});
    EXPECT_TRUE(view->stockOverlay());
    clickContentButton();
    EXPECT_EQ(contentClicks, 0);
}

TEST_F(MainContentViewTest, TheFootersGearAndHelpReachTheHostAndTheDefaults) {
    FooterView* footer = view->footer();
    ASSERT_TRUE(footer->exportButton()); // the search tab exports
    int exports = 0;
    center.addObserver(NotificationNames::exportProducts, view.get(),
                       [&](const Notification&) { ++exports; });
    QTest::mouseClick(footer->exportButton(), Qt::LeftButton);
    EXPECT_EQ(exports, 1);

    QTest::mouseClick(footer->gearButton(), Qt::LeftButton);
    EXPECT_TRUE(menu.isOpen());
    menu.close();

    const PanelMenuEntries entries = footer->settingsMenuEntries();
    QStringList titles;
    for (const PanelMenuEntry& entry : entries) {
        titles << (entry.isDivider() ? QStringLiteral("---") : entry.title);
        EXPECT_FALSE(entry.selected);
    }
    EXPECT_EQ(titles,
              (QStringList{"About Tivora", "Check for Updates", "Preferences...", "---", "Quit Tivora"}));
    // Runs the enabled entries from top to bottom. Three reach the host, while Preferences opens
    // an overlay in the view itself, which is why it is missing from the recorded calls.
    for (const PanelMenuEntry& entry : entries) {
        if (entry.isEnabled()) {
            entry.action();
        }
    }
    EXPECT_EQ(panel.calls, (QStringList{"about", "updates", "quit"}));
    EXPECT_TRUE(view->preferencesOverlay());
    EXPECT_EQ(panel.modes.back(), false);

    // The hint is animating while the defaults hold no flag for it; showing the help must store
    // that flag.
    EXPECT_TRUE(footer->helpHint().isAnimatingHelp());
    footer->helpHint().showHelp();
    EXPECT_TRUE(defaults->value(QStringLiteral("hasSeenHelpButton")).toBool());
}

#include "app/AppContext.h"
#include "app/AppTranslations.h"
#include "app/MainContentFactory.h"
#include "app/PanelAnchor.h"
#include "app/PopoverWindow.h"
#include "backend/AuthManager.h"
#include "backend/KeychainSession.h"
#include "details/ui/StockHeaderRow.h"
#include "details/ui/StockOverviewView.h"
#include "details/ui/StockRowsWidget.h"
#include "details/ui/StockTableColumns.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "preferences/ui/PreferenceSection.h"
#include "preferences/ui/PreferencesView.h"
#include "search/PanelHost.h"
#include "search/ui/FooterView.h"
#include "search/ui/MainContentView.h"
#include "settings/UserSettings.h"
#include "settings/UserSettingsStore.h"
#include "support/AccentFill.h"
#include "support/DevBackend.h"
#include "support/TranslationsFixture.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tivora {
namespace {

class PanelOf : public PanelHost {
public:
    explicit PanelOf(PopoverWindow& window)
        : m_window(window) {}
    void setShowingMainContent(bool showing) override { m_window.setShowingMainContent(showing); }
    void showAbout() override {}
    void checkForUpdates() override {}
    void quit() override {}

private:
    PopoverWindow& m_window;
};

// The signed-in content as the program builds it, in the panel at the sizes of small screens: down to
// the panel's least size the footer (status line, Export, gear) stays in view without scrolling, and on
// a screen shorter than that the content scrolls instead of being cut.
TEST(PanelFitTest, TheSignedInContentKeepsItsFooterInViewOnSmallScreens) {
    Log::setSink([](const QString&) {});
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("panel.conf")));
    AppContext context;
    UserSettings settings("se", "L1", "Lund", "⌃⌥S", false, {}, std::nullopt, 1.0);
    PopoverWindow window(PopoverWindow::defaultMainSize, defaults);
    window.setupAppearance();
    PanelOf host(window);
    window.setContent(makeMainContent(context, settings, host));
    window.setShowingMainContent(true);
    auto* content = qobject_cast<MainContentView*>(window.content());
    ASSERT_NE(content, nullptr);

    struct Case {
        const char* name;
        QSize userSize;
        QSize room;
        bool scrolls;
    };
    const Case cases[] = {
        {"1366 x 768 under a top tray", {600, 850}, {1366, 726}, false},
        {"the panel's least size", {600, 550}, {1366, 726}, false},
        {"scale 2 on a 1080-pixel screen", {600, 850}, {960, 514}, true},
    };
    for (const Case& c : cases) {
        window.resize(c.userSize);
        window.fitInto(c.room);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(20);
        EXPECT_LE(window.height(), c.room.height()) << c.name;
        EXPECT_EQ(window.contentScrolls(), c.scrolls) << c.name;
        if (!c.scrolls) {
            const QRect footer(content->footer()->mapTo(&window, QPoint(0, 0)), content->footer()->size());
            EXPECT_TRUE(window.rect().contains(footer)) << c.name << ": footer at " << footer.y() << "+"
                                                        << footer.height() << " in " << window.height();
        }
        window.hide();
    }
    window.setContent(nullptr);
    Log::setSink({});
}

// The overlays in the panel as the program assembles it (the application's factory over a session
// restored from the secret store, with the development backend's catalogue), fitted to the room a short
// screen leaves under the tray icon, as the panel's controller fits it.
class ShortScreenOverlayTest : public test::TranslationsFixture {
protected:
    void SetUp() override {
        Log::setSink([](const QString&) {});
        Backend::setKeychainService(QStringLiteral("com.kelmo.Tivora.test.%1.session")
                                        .arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
        ASSERT_TRUE(m_backend.storeSession()) << "the secret store is not available";
        bool checked = false;
        m_context.authManager().checkAuthStatus([&] { checked = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return checked; }, 10000));
        ASSERT_TRUE(m_context.authManager().isAuthenticated());
    }

    void TearDown() override {
        m_window.reset();
        m_settings.reset();
        bool signedOut = false;
        m_context.authManager().signOut([&] { signedOut = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return signedOut; }, 10000));
        Log::setSink({});
        TranslationsFixture::TearDown();
    }

    // The panel with the signed-in content, fitted into `room` and shown.
    void build(const QSize& room) {
        m_settings = m_context.settingsStore().loadForUser(test::DevBackend::email());
        m_window = std::make_unique<PopoverWindow>(PopoverWindow::defaultMainSize, m_defaults);
        m_window->setupAppearance();
        m_host = std::make_unique<PanelOf>(*m_window);
        m_window->setContent(makeMainContent(m_context, *m_settings, *m_host));
        m_window->setShowingMainContent(true);
        m_window->fitInto(room);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    MainContentView* content() const { return qobject_cast<MainContentView*>(m_window->content()); }
    // The panel's own scroll area, around the whole content.
    QScrollArea* panelScroll() const {
        return m_window->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    }
    // Where `widget` is in the panel.
    QRect inPanel(const QWidget* widget) const {
        return QRect(widget->mapTo(m_window.get(), QPoint(0, 0)), widget->size());
    }
    // Whether `widget` is shown whole within the panel.
    bool inView(const QWidget* widget) const {
        return widget->isVisible() && m_window->rect().contains(inPanel(widget));
    }
    // Turns the mouse wheel five notches down over the middle of `widget`.
    static void wheelDown(QWidget* widget) {
        const QPointF at = QRectF(widget->rect()).center();
        QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, -5 * 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &wheel);
        QTest::qWait(20);
    }
    // The stock overview of the catalogue's iPhone 15 128GB Black, as its stock cell opens it, once its
    // rows are in.
    StockOverviewView* openStockOverview() {
        Product product;
        product.name = QStringLiteral("iPhone 15 128GB Black");
        product.mpn = QStringLiteral("MTP03");
        m_context.notifications().post(NotificationNames::showStockDetails, QVariant::fromValue(product));
        auto* overview = qobject_cast<StockOverviewView*>(content()->stockOverlay());
        if (overview == nullptr ||
            !QTest::qWaitFor([&] { return !overview->state().stockDetail().empty(); }, 20000)) {
            return nullptr;
        }
        QTest::qWait(MainContentView::fadeMilliseconds + 50);
        return overview;
    }

    QTemporaryDir m_dir;
    UserDefaults m_defaults{m_dir.filePath(QStringLiteral("panel.conf"))};
    test::DevBackend m_backend;
    AppContext m_context;
    std::unique_ptr<UserSettings> m_settings;
    std::unique_ptr<PanelOf> m_host;
    std::unique_ptr<PopoverWindow> m_window;
};

// The room a screen of `pixels` leaves the panel under a tray icon in a bar at its top, at a desktop scale
// (Xft.dpi: 120 or QT_SCALE_FACTOR=1.25 is 1.25): the screen in points, as Qt gives it, less the bar's
// 25 points and the panel's gap, as the panel's controller computes it.
QSize roomUnderTray(const QSize& pixels, qreal scale) {
    const QRect screen(QPoint(0, 0), QSizeF(pixels.width() / scale, pixels.height() / scale).toSize());
    return PanelAnchor::room(QRect(screen.right() - 140, 0, 25, 25), screen);
}

// Short screens: laptops' 1366 × 768 at 100 % and 125 %, the end-to-end tests' 1280 × 800, 1280 × 720,
// and 1920 × 1080 at 175 %.
struct ShortScreen {
    const char* name;
    QSize room;
};
const ShortScreen shortScreens[] = {
    {"1366 x 768", roomUnderTray({1366, 768}, 1.0)},
    {"1366 x 768 at 125 %", roomUnderTray({1366, 768}, 1.25)},
    {"1280 x 800", roomUnderTray({1280, 800}, 1.0)},
    {"1280 x 720", roomUnderTray({1280, 720}, 1.0)},
    {"1920 x 1080 at 175 %", roomUnderTray({1920, 1080}, 1.75)},
};

// The preferences keep the form's width and the screen's height, with no scroll bar of the panel's own:
// Back, the title and the version line stay in sight, and only the sections (with the button row)
// scroll, in their own scroll view. The form gives way down to the least height in which the header,
// the footer and the first section fit; only below that does the panel scroll them all. Save is drawn
// filled with the accent.
TEST_F(ShortScreenOverlayTest, PreferencesKeepTheirHeaderAndFooterInSightAndScrollOnlyTheSections) {
    ASSERT_NO_FATAL_FAILURE(build(shortScreens[0].room));
    m_context.notifications().post(NotificationNames::showPreferences);
    auto* preferences = qobject_cast<PreferencesView*>(content()->preferencesOverlay());
    ASSERT_NE(preferences, nullptr);
    QLabel* title = nullptr;
    QLabel* version = nullptr;
    for (QLabel* label : preferences->findChildren<QLabel*>()) {
        title = label->text() == QStringLiteral("Preferences") ? label : title;
        version = label->text() == PreferencesView::versionText() ? label : version;
    }
    ASSERT_TRUE(title && version);
    QScrollArea* sections = nullptr;
    for (QScrollArea* area : preferences->findChildren<QScrollArea*>()) {
        sections =
            area->widget() && area->widget()->isAncestorOf(preferences->saveButton()) ? area : sections;
    }
    ASSERT_NE(sections, nullptr) << "the sections are in no scroll view of their own";
    auto* general = sections->widget()->findChild<PreferenceSection*>();
    ASSERT_NE(general, nullptr);

    const int least = m_window->form().minimum.height();
    struct Room {
        std::string name;
        QSize room;
        std::optional<bool> sectionsScroll; // none: they scroll when they have more than their view
    };
    std::vector<Room> rooms;
    for (const ShortScreen& screen : shortScreens) {
        // With 700 points or more the sections show whole.
        rooms.push_back(
            {screen.name, screen.room, screen.room.height() >= 700 ? std::optional(false) : std::nullopt});
    }
    rooms.push_back({"just above the least height", {1366, least + 10}, true});
    rooms.push_back({"the least height", {1366, least}, true});
    for (const Room& c : rooms) {
        SCOPED_TRACE(c.name);
        m_window->fitInto(c.room);
        QTest::qWait(MainContentView::fadeMilliseconds + 50);
        EXPECT_EQ(m_window->size(), QSize(500, c.room.height()));
        EXPECT_FALSE(m_window->contentScrolls());
        EXPECT_FALSE(panelScroll()->verticalScrollBar()->isVisible()) << "the panel shows a scroll bar";
        EXPECT_EQ(preferences->size(), m_window->size());
        EXPECT_TRUE(inView(preferences->backButton()));
        EXPECT_TRUE(inView(title));
        EXPECT_TRUE(inView(version)) << "version line at " << inPanel(version).top();
        EXPECT_TRUE(inView(sections->viewport()));
        // The first section whole in the sections' view, however short the screen.
        EXPECT_GE(sections->viewport()->height(), general->height());
        const bool sectionsScroll = sections->verticalScrollBar()->maximum() > 0;
        EXPECT_EQ(sectionsScroll, c.sectionsScroll.value_or(sectionsScroll));

        // The wheel over the header moves nothing; over the sections it scrolls only them.
        sections->verticalScrollBar()->setValue(0);
        const QRect back = inPanel(preferences->backButton());
        wheelDown(title);
        wheelDown(sections->viewport());
        EXPECT_EQ(inPanel(preferences->backButton()), back);
        EXPECT_EQ(panelScroll()->verticalScrollBar()->value(), 0);
        EXPECT_EQ(sections->verticalScrollBar()->value() > 0, sectionsScroll);
        EXPECT_TRUE(inView(version));
        // Save is in reach within the sections' view.
        sections->ensureWidgetVisible(preferences->saveButton());
        const QRect save(preferences->saveButton()->mapTo(sections->viewport(), QPoint(0, 0)),
                         preferences->saveButton()->size());
        EXPECT_TRUE(sections->viewport()->rect().contains(save));
    }

    // Below the least height the preferences keep it and the panel scrolls them, beside its own bar.
    m_window->fitInto({1366, least - 60});
    QTest::qWait(50);
    EXPECT_EQ(m_window->height(), least - 60);
    EXPECT_TRUE(m_window->contentScrolls());
    EXPECT_EQ(preferences->height(), least);
    EXPECT_TRUE(panelScroll()->verticalScrollBar()->isVisible());
    EXPECT_EQ(panelScroll()->viewport()->width(), 500) << "the scroll bar covers the preferences";

    // Save in the prominent look: filled with the accent, its text in the colour drawn on it.
    EXPECT_TRUE(test::isFilledWithAccent(preferences->saveButton())) << "Save is not filled with the accent";
}

// The stock overview keeps the form's width and the screen's height: the table's scroll view takes the
// height below the header, and Back and the product stay in sight, down to the least height in which a
// few rows show below them.
TEST_F(ShortScreenOverlayTest, TheStockOverviewStretchesOnlyItsTable) {
    ASSERT_NO_FATAL_FAILURE(build(shortScreens[0].room));
    StockOverviewView* overview = openStockOverview();
    ASSERT_NE(overview, nullptr) << "the stock overview showed no rows";
    auto* back = overview->findChild<QAbstractButton*>(QStringLiteral("backButton"));
    QLabel* name = nullptr;
    for (QLabel* label : overview->findChildren<QLabel*>()) {
        name = label->text() == QStringLiteral("iPhone 15 128GB Black") ? label : name;
    }
    auto* table = overview->findChild<QScrollArea*>();
    auto* rows = overview->findChild<StockRowsWidget*>();
    ASSERT_TRUE(back && name && table && rows);

    const int least = m_window->form().minimum.height();
    std::vector<std::pair<std::string, QSize>> rooms;
    for (const ShortScreen& screen : shortScreens) {
        rooms.emplace_back(screen.name, screen.room);
    }
    rooms.emplace_back("the least height", QSize(1366, least));
    for (const auto& [roomName, room] : rooms) {
        SCOPED_TRACE(roomName);
        m_window->fitInto(room);
        QTest::qWait(50);
        EXPECT_EQ(m_window->size(), QSize(500, room.height()));
        EXPECT_FALSE(m_window->contentScrolls());
        EXPECT_FALSE(panelScroll()->verticalScrollBar()->isVisible()) << "the panel shows a scroll bar";
        EXPECT_EQ(overview->size(), m_window->size());
        EXPECT_TRUE(inView(back));
        EXPECT_TRUE(inView(name));
        // The table reaches down to the column's bottom margin, with a few rows in sight.
        EXPECT_TRUE(inView(table->viewport()));
        EXPECT_NEAR(inPanel(table).bottom(), m_window->height() - 1 - 16, 1);
        EXPECT_GE(table->viewport()->height(), rows->heightOf(StockOverviewView::leastRows));
        const QRect backAt = inPanel(back);
        wheelDown(name);
        wheelDown(table->viewport());
        EXPECT_EQ(inPanel(back), backAt);
        EXPECT_EQ(panelScroll()->verticalScrollBar()->value(), 0);
    }

    // Below the least height the overview keeps it and the panel scrolls it.
    m_window->fitInto({1366, least - 60});
    QTest::qWait(50);
    EXPECT_TRUE(m_window->contentScrolls());
    EXPECT_EQ(overview->height(), least);
}

// In Swedish the stock table's titles are longer ("Beställt", "Inkommande", "Tillgängligt"): each is
// shown whole and inside its own column, so that no two run into each other, in the tests' font and in
// the wider one of a Debian desktop, which the program draws with there.
TEST_F(ShortScreenOverlayTest, InSwedishEveryColumnTitleStaysWholeInItsColumn) {
    ASSERT_TRUE(
        AppTranslations::install(*QCoreApplication::instance(), QLocale(QLocale::Swedish, QLocale::Sweden)));
    ASSERT_EQ(StockOverviewState::title(StockOverviewState::SortField::coming), QStringLiteral("Inkommande"));
    ASSERT_NO_FATAL_FAILURE(build(shortScreens[0].room));
    StockOverviewView* overview = openStockOverview();
    ASSERT_NE(overview, nullptr) << "the stock overview showed no rows";
    auto* header = overview->findChild<StockHeaderRow*>();
    ASSERT_NE(header, nullptr);

    const QFont original = QApplication::font();
    const auto restore = qScopeGuard([&original] { QApplication::setFont(original); });
    for (const QString& family : {QStringLiteral("Inter"), QStringLiteral("DejaVu Sans")}) {
        SCOPED_TRACE(family.toStdString());
        QFont desktop = original;
        desktop.setFamily(family);
        QApplication::setFont(desktop);
        ASSERT_EQ(QFontInfo(header->titleFont()).family(), family) << "the font is not installed";
        for (const StockOverviewState::SortField field : StockOverviewState::sortFields()) {
            EXPECT_EQ(header->shownTitle(field), StockOverviewState::title(field));
        }
        // No ink of a title in the gaps between the figures' columns, in the band of the titles.
        const QImage image = header->grab().toImage();
        const auto cells = StockTableColumns::cells(header->rect().adjusted(0, 4, 0, -4));
        const int titlesTop = 4 + 16 + 2; // inset, symbol, gap
        const QColor band = image.pixelColor(cells[0].right() + 4, titlesTop + 4);
        for (std::size_t column = 1; column + 1 < cells.size(); ++column) {
            int ink = 0;
            for (int x = cells[column].right() + 1; x < cells[column + 1].left(); ++x) {
                for (int y = titlesTop; y < image.height() - 4; ++y) {
                    ink += std::abs(image.pixelColor(x, y).lightness() - band.lightness()) > 30 ? 1 : 0;
                }
            }
            EXPECT_EQ(ink, 0) << "a title runs into the gap after column " << column;
        }
    }
}

} // namespace
} // namespace tivora

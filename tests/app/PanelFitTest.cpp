#include "app/AppContext.h"
#include "app/MainContentFactory.h"
#include "app/PopoverWindow.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "search/PanelHost.h"
#include "search/ui/FooterView.h"
#include "search/ui/MainContentView.h"
#include "settings/UserSettings.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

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

} // namespace
} // namespace tivora

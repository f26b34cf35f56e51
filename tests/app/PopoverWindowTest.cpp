#include "app/PopoverWindow.h"

#include "platform/UserDefaults.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace tivora {
namespace {

class PopoverWindowTest : public ::testing::Test {
protected:
    std::unique_ptr<PopoverWindow> makeWindow() {
        auto window = std::make_unique<PopoverWindow>(QSize(600, 850), m_defaults);
        window->setMinimumSize(600, 550);
        window->setupAppearance();
        window->loadSavedSize();
        return window;
    }

    QTemporaryDir m_dir;
    UserDefaults m_defaults{m_dir.filePath(QStringLiteral("settings.conf"))};
};

TEST_F(PopoverWindowTest, StoredSizeIsReadStrictlyAndClamped) {
    struct Case {
        const char* stored;
        std::optional<QSize> expected;
    };
    const Case cases[] = {
        {"{700, 720}", QSize(700, 720)},
        {"{400, 300}", QSize(600, 550)},      // raised to the minimum
        {"{5000, 4000}", QSize(5000, 4000)},  // the user's; each showing fits it to the screen
        {"{650.5, 700.25}", QSize(651, 700)}, // fractions round
        {"{nan, 700}", std::nullopt},
        {"{inf, 700}", std::nullopt},
        {"{700}", std::nullopt},
        {"700x900", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        m_defaults.setValue(PopoverWindow::sizeKey, QString::fromLatin1(c.stored));
        EXPECT_EQ(makeWindow()->savedSize(), c.expected) << c.stored;
    }
    EXPECT_EQ(PopoverWindow::formatSize(QSize(600, 850)), QStringLiteral("{600, 850}"));
}

TEST_F(PopoverWindowTest, FormsKeepTheirSizesAndOnlyTheMainFormIsSaved) {
    auto window = makeWindow();
    // Without a saved size the main form opens at 600 × 850.
    window->setShowingMainContent(true);
    EXPECT_EQ(window->size(), QSize(600, 850));

    // The sign-in form is fixed at 500 × 550 although the main form's minimum is 600 × 550.
    window->setShowingMainContent(false);
    window->setFixedForm(QSize(500, 550));
    EXPECT_EQ(window->size(), QSize(500, 550));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    window->saveSize();
    EXPECT_FALSE(m_defaults.contains(PopoverWindow::sizeKey));

    window->setShowingMainContent(true);
    window->resize(720, 640);
    window->show();
    window->hide(); // hiding the main form saves it
    EXPECT_EQ(m_defaults.string(PopoverWindow::sizeKey), QStringLiteral("{720, 640}"));

    // The overlay form is fixed at 500 × 850; back in the main form the saved size returns.
    window->setShowingMainContent(false);
    EXPECT_EQ(window->size(), QSize(500, 850));
    window->setShowingMainContent(true);
    EXPECT_EQ(window->size(), QSize(720, 640));

    // The next panel starts from the stored size.
    EXPECT_EQ(makeWindow()->savedSize(), QSize(720, 640));
}

// On a screen shorter than a form the panel takes the room there is, and its content scrolls where it
// cannot lay out in it; the size the user chose is what is saved, never the one fitted to a short
// screen.
TEST_F(PopoverWindowTest, ShortScreensScrollTheContentAndKeepTheUsersSize) {
    m_defaults.setValue(PopoverWindow::sizeKey, QStringLiteral("{640, 820}"));
    auto window = makeWindow();
    auto* content = new QLabel(QStringLiteral("content"));
    content->setMinimumSize(500, 700); // the signed-in content's least size
    window->setContent(content);
    window->setShowingMainContent(true);
    window->fitInto(QSize(1366, 600));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_EQ(window->size(), QSize(640, 600));
    EXPECT_TRUE(window->contentScrolls());
    window->hide();
    EXPECT_EQ(m_defaults.string(PopoverWindow::sizeKey), QStringLiteral("{640, 820}"));

    // The overlay form keeps its width and lays the content out in the room, down to the content's
    // least height (its minimum, 550); on a screen shorter still the content keeps that and scrolls.
    content->setMinimumSize(500, 550);
    window->setShowingMainContent(false);
    window->show();
    EXPECT_EQ(window->size(), QSize(500, 600));
    EXPECT_FALSE(window->contentScrolls());
    EXPECT_EQ(content->size(), QSize(500, 600));
    window->fitInto(QSize(1366, 726));
    EXPECT_EQ(window->size(), QSize(500, 726));
    EXPECT_FALSE(window->contentScrolls());
    EXPECT_EQ(content->size(), QSize(500, 726));
    window->fitInto(QSize(1366, 500));
    QTest::qWait(20); // the scroll bar comes, and the content is laid out beside it
    EXPECT_EQ(window->height(), 500);
    EXPECT_TRUE(window->contentScrolls());
    EXPECT_EQ(content->height(), 550);
    content->setMinimumSize(500, 700);

    // On a tall screen the user's size returns; a resize of the user's own is saved.
    window->setShowingMainContent(true);
    window->fitInto(QSize(1920, 1040));
    EXPECT_EQ(window->size(), QSize(640, 820));
    EXPECT_FALSE(window->contentScrolls());
    window->resize(700, 760);
    window->hide();
    EXPECT_EQ(m_defaults.string(PopoverWindow::sizeKey), QStringLiteral("{700, 760}"));
    window->fitInto(QSize(1366, 600));
    window->fitInto(QSize(1920, 1040));
    EXPECT_EQ(window->size(), QSize(700, 760));
}

TEST_F(PopoverWindowTest, WindowManagerCloseOnlyAsksToHide) {
    auto window = makeWindow();
    window->setContent(new QLabel(QStringLiteral("content")));
    window->show();
    QSignalSpy closeRequested(window.get(), &PopoverWindow::closeRequested);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(closeRequested.size(), 1);
    EXPECT_NE(window->content(), nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tivora"));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
}

// Another window of ours taking the keyboard (About, a dialog) must not be covered by the panel; once
// the keyboard comes back, the panel floats again. The flag changes on the window handle, so the
// visible panel is never hidden by it.
TEST_F(PopoverWindowTest, FloatsExceptWhileAnotherWindowOfOursHasTheKeyboard) {
    auto window = makeWindow();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const auto floats = [&] {
        return window->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
    };
    EXPECT_TRUE(floats());

    QWidget dialog;
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_FALSE(floats());
    EXPECT_TRUE(window->isVisible());

    dialog.hide();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_TRUE(floats());
    EXPECT_TRUE(window->isVisible());
}

// A right press or a menu of the panel while the keyboard is elsewhere first brings the panel forward;
// presses and menus outside the panel leave it alone.
TEST_F(PopoverWindowTest, ContextUseTakesTheKeyboardFirst) {
    auto window = makeWindow();
    auto* label = new QLabel(QStringLiteral("content"));
    window->setContent(label);
    window->show();
    QWidget other;
    other.resize(200, 200);
    other.show();
    const auto focusOther = [&] {
        other.activateWindow();
        return QTest::qWaitForWindowActive(&other);
    };

    ASSERT_TRUE(focusOther());
    QTest::mousePress(&other, Qt::RightButton);
    QTest::mouseRelease(&other, Qt::RightButton);
    QMenu otherMenu(&other);
    otherMenu.addAction(QStringLiteral("elsewhere"));
    otherMenu.popup(other.mapToGlobal(QPoint(10, 10)));
    QTest::qWait(50);
    EXPECT_FALSE(window->isActiveWindow());
    otherMenu.hide();

    QTest::mousePress(label, Qt::LeftButton);
    QTest::mouseRelease(label, Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_FALSE(window->isActiveWindow()); // left presses are the window manager's business

    QTest::mousePress(label, Qt::RightButton);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::mouseRelease(label, Qt::RightButton);

    ASSERT_TRUE(focusOther());
    QMenu menu(label);
    menu.addAction(QStringLiteral("copy"));
    menu.popup(label->mapToGlobal(QPoint(5, 5)));
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_TRUE(menu.isVisible());
    menu.hide();
}

} // namespace
} // namespace tivora

#include "app/PopoverWindow.h"
#include "platform/UserDefaults.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

namespace tivora {
namespace {

// The panel with a button over all of its content, so that every press at the border lands on a control,
// on the offscreen screen, where the window system offers no resize of its own: the edges follow the
// pointer in the panel itself.
class EdgeResizeTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        button = new QPushButton(QStringLiteral("Search"));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        column->addWidget(button);
        panel.setContent(content);
        panel.setShowingMainContent(true);
        panel.fitInto(room);
        panel.move(100, 20);
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        ASSERT_EQ(panel.geometry(), QRect(100, 20, 600, 560));
        ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry().width(), 800);
    }

    void TearDown() override {
        while (QGuiApplication::overrideCursor() != nullptr) {
            QGuiApplication::restoreOverrideCursor();
        }
    }

    // Presses at `from` (in the panel), moves the pointer by `by` in steps as a hand does, releases. The
    // panel changes under the pointer, so each position is given where the pointer then is in it.
    void drag(QPoint from, QPoint by) {
        QWindow* window = panel.windowHandle();
        const QPoint globalStart = panel.mapToGlobal(from);
        QTest::mousePress(window, Qt::LeftButton, {}, globalStart - panel.pos());
        for (int step = 1; step <= 4; ++step) {
            QTest::mouseMove(window, globalStart + by * step / 4 - panel.pos());
        }
        QTest::mouseRelease(window, Qt::LeftButton, {}, globalStart + by - panel.pos());
    }

    Qt::CursorShape pointerShape() const {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        return cursor != nullptr ? cursor->shape() : Qt::ArrowCursor;
    }

    // The room under an icon at the top of the offscreen platform's 800 pixel wide screen.
    const QSize room{800, 560};
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("settings.conf"))};
    PopoverWindow panel{QSize(600, 700), defaults};
    QPushButton* button = nullptr;
};

TEST_F(EdgeResizeTest, EdgesAndCornersResizeOverTheControlsUnderThem) {
    QSignalSpy clicks(button, &QPushButton::clicked);
    QSignalSpy resized(&panel, &PopoverWindow::userResized);

    // The left edge out: the right edge stays.
    drag(QPoint(2, 300), QPoint(-80, 15));
    EXPECT_EQ(panel.geometry(), QRect(20, 20, 680, 560));
    // The bottom edge up, down to the least size.
    drag(QPoint(300, 558), QPoint(0, -100));
    EXPECT_EQ(panel.geometry(), QRect(20, 20, 680, 550));
    // The top left corner, from along the top edge near the corner.
    drag(QPoint(12, 1), QPoint(-10, -5));
    EXPECT_EQ(panel.geometry(), QRect(10, 15, 690, 555));

    EXPECT_EQ(clicks.size(), 0) << "a press at the border is no click of the control there";
    EXPECT_EQ(resized.size(), 3);
    EXPECT_EQ(panel.savedSize(), QSize(690, 555));
    EXPECT_EQ(defaults.string(PopoverWindow::sizeKey), QStringLiteral("{690, 555}"));

    // Inside the border the control keeps its press, and the panel moves by nothing.
    QTest::mouseClick(panel.windowHandle(), Qt::LeftButton, {}, QPoint(300, 300));
    EXPECT_EQ(clicks.size(), 1);
    EXPECT_EQ(panel.geometry(), QRect(10, 15, 690, 555));
}

// Neither an edge nor the grip makes the panel larger than the screen, or reach past its edges.
TEST_F(EdgeResizeTest, NeitherAnEdgeNorTheGripGoesPastTheScreen) {
    drag(QPoint(598, 200), QPoint(900, 0));
    EXPECT_EQ(panel.geometry(), QRect(100, 20, 700, 560));
    drag(QPoint(2, 200), QPoint(-900, 0));
    EXPECT_EQ(panel.geometry(), QRect(0, 20, 800, 560));

    panel.setGeometry(QRect(100, 20, 600, 560));
    // The grip in the bottom right corner, dragged far out.
    drag(QPoint(594, 554), QPoint(1500, 900));
    const QRect grown = panel.geometry();
    EXPECT_EQ(grown.topLeft(), QPoint(100, 20));
    EXPECT_LE(grown.right(), 799);
    EXPECT_LE(grown.bottom(), 599);
    EXPECT_EQ(grown, QRect(100, 20, 700, 560));
}

TEST_F(EdgeResizeTest, ThePointerShowsTheEdgeAndAFixedFormKeepsItsSize) {
    QWindow* window = panel.windowHandle();
    QTest::mouseMove(window, QPoint(300, 300));
    EXPECT_EQ(pointerShape(), Qt::ArrowCursor);
    QTest::mouseMove(window, QPoint(1, 300));
    EXPECT_EQ(pointerShape(), Qt::SizeHorCursor);
    QTest::mouseMove(window, QPoint(599, 559));
    EXPECT_EQ(pointerShape(), Qt::SizeFDiagCursor);
    QTest::mouseMove(window, QPoint(300, 300));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // The sign-in form has one size: its border is the controls'.
    panel.setFixedForm(QSize(500, 550));
    QSignalSpy clicks(button, &QPushButton::clicked);
    const QRect fixed = panel.geometry();
    QTest::mouseMove(window, QPoint(1, 300));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    drag(QPoint(1, 300), QPoint(-80, 0));
    EXPECT_EQ(panel.size(), fixed.size());
    EXPECT_EQ(clicks.size(), 0); // the drag moved off the button before the release
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(1, 300));
    EXPECT_EQ(clicks.size(), 1);
}

} // namespace
} // namespace tivora

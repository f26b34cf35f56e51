#include "app/PopoverWindow.h"
#include "platform/UserDefaults.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

namespace tivora {
namespace {

// The panel with a caption and a button, shown on the offscreen screen, where the window system offers
// no move of its own: the panel follows the pointer itself.
class BackgroundDragTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        caption = new QLabel(QStringLiteral("Stock by Warehouse"));
        button = new QPushButton(QStringLiteral("Export"));
        column->addWidget(caption);
        column->addWidget(button);
        column->addStretch(1);
        panel.setContent(content);
        panel.move(200, 100);
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    }

    // Press at `from` in `widget`, move the pointer by `by` in steps as a hand does, release. The window
    // may move under the pointer, so each position is given where the pointer then is in it.
    void drag(QWidget* widget, QPoint from, QPoint by) {
        QWindow* window = panel.windowHandle();
        const QPoint globalStart = widget->mapToGlobal(from);
        QTest::mousePress(window, Qt::LeftButton, {}, globalStart - panel.pos());
        for (int step = 1; step <= 4; ++step) {
            QTest::mouseMove(window, globalStart + by * step / 4 - panel.pos());
        }
        QTest::mouseRelease(window, Qt::LeftButton, {}, globalStart + by - panel.pos());
    }

    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("settings.conf"))};
    PopoverWindow panel{QSize(600, 700), defaults};
    QLabel* caption = nullptr;
    QPushButton* button = nullptr;
};

TEST_F(BackgroundDragTest, ThePanelMovesByItsBackgroundAndNotByItsControls) {
    drag(caption, caption->rect().center(), QPoint(60, 40));
    EXPECT_EQ(panel.pos(), QPoint(260, 140));

    // A press on the empty area below the controls moves it as well.
    drag(&panel, QPoint(300, 600), QPoint(-30, 10));
    EXPECT_EQ(panel.pos(), QPoint(230, 150));

    // A control keeps its press: the button is clicked and the panel stays.
    QSignalSpy clicks(button, &QPushButton::clicked);
    drag(button, button->rect().center(), QPoint(40, 40));
    EXPECT_EQ(panel.pos(), QPoint(230, 150));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks.size(), 1);
}

} // namespace
} // namespace tivora

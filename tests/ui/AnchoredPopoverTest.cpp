#include "ui/AnchoredPopover.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace tivora;

TEST(AnchoredPopoverTest, PlacementBelowAboveAndInsideTheScreen) {
    const QRect screen(0, 0, 1000, 800);
    struct Case {
        const char* what;
        QRect anchor;
        QSize size;
        QRect expected;
    };
    const Case cases[] = {
        {"below, left edges aligned", {100, 100, 80, 20}, {250, 200}, {100, 122, 250, 200}},
        {"above when there is no room below", {100, 700, 80, 20}, {250, 200}, {100, 498, 250, 200}},
        {"kept inside on the right", {900, 100, 80, 20}, {250, 200}, {750, 122, 250, 200}},
        {"kept inside on the left", {-50, 100, 80, 20}, {250, 200}, {0, 122, 250, 200}},
        // Too tall for either side: the side with more room, then shifted inside.
        {"tall near the top", {100, 150, 80, 20}, {250, 700}, {100, 100, 250, 700}},
        {"taller than the screen keeps its top", {100, 400, 80, 20}, {250, 900}, {100, 0, 250, 900}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnchoredPopover::placement(c.size, c.anchor, screen, 2), c.expected) << c.what;
    }
}

namespace {

struct Panel {
    QWidget window;
    QLineEdit* field = new QLineEdit(&window);
    QLabel* cell = new QLabel(QStringLiteral("cell"), &window);

    Panel() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(cell);
        window.resize(300, 200);
        window.show();
        QApplication::setActiveWindow(&window);
        field->setFocus();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QRect cellRect() const { return QRect(cell->mapToGlobal(QPoint(0, 0)), cell->size()); }
};

} // namespace

TEST(AnchoredPopoverTest, HoverPopoverTakesNoFocusNoGrabAndNoInput) {
    Panel panel;
    ASSERT_EQ(QApplication::focusWidget(), panel.field);
    auto* popover =
        new AnchoredPopover(AnchoredPopover::Kind::hover, new QLabel(QStringLiteral("stock")), panel.cell);
    popover->popUp(panel.cellRect());
    QTest::qWait(20);

    EXPECT_TRUE(popover->isVisible());
    EXPECT_TRUE(popover->windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(popover->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_EQ(popover->windowType(), Qt::ToolTip);
    EXPECT_EQ(QApplication::focusWidget(), panel.field);
    EXPECT_EQ(QApplication::activeWindow(), &panel.window);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    EXPECT_GE(popover->geometry().top(), panel.cellRect().bottom());
    popover->close();
}

TEST(AnchoredPopoverTest, ClickPopoverIsAPopup) {
    Panel panel;
    auto* popover = new AnchoredPopover(AnchoredPopover::Kind::click, new QLineEdit, panel.cell);
    popover->popUp(panel.cellRect());
    QTest::qWait(20);
    EXPECT_EQ(QApplication::activePopupWidget(), popover);
    popover->close();
}

TEST(AnchoredPopoverTest, ClosesAndDeletesItselfOnceWhenThePanelHidesOrASignalFires) {
    for (const bool bySignal : {false, true}) {
        Panel panel;
        QLineEdit scrolled; // stands in for a list whose scrolling closes the popover
        QPointer<AnchoredPopover> popover =
            new AnchoredPopover(AnchoredPopover::Kind::hover, new QLabel(QStringLiteral("x")), panel.cell);
        popover->closeOn(&scrolled, &QLineEdit::textChanged);
        QSignalSpy closed(popover.data(), &AnchoredPopover::closed);
        popover->popUp(panel.cellRect());
        QTest::qWait(10);

        if (bySignal) {
            scrolled.setText(QStringLiteral("moved"));
        } else {
            panel.window.hide();
        }
        QTest::qWait(10);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(popover.isNull()) << (bySignal ? "signal" : "hide");
        EXPECT_EQ(closed.count(), 1) << (bySignal ? "signal" : "hide");
    }
}

TEST(AnchoredPopoverTest, GoesAwayWithItsAnchor) {
    Panel panel;
    QPointer<QWidget> content = new QLabel(QStringLiteral("x"));
    auto* popover = new AnchoredPopover(AnchoredPopover::Kind::hover, content, panel.cell);
    popover->popUp(panel.cellRect());
    delete panel.cell;
    panel.cell = nullptr;
    EXPECT_TRUE(content.isNull());
}

// A popover takes its content's height at its width; on a screen too short for it, it is cut to the
// screen and its content scrolls, never cut itself.
TEST(AnchoredPopoverTest, PopoverFitsTheScreenAndScrollsWhatDoesNotFit) {
    EXPECT_EQ(AnchoredPopover::fittedSize({382, 600}, {1366, 728}, 15), QSize(382, 600));
    EXPECT_EQ(AnchoredPopover::fittedSize({382, 900}, {1366, 728}, 15), QSize(397, 728));
    EXPECT_EQ(AnchoredPopover::fittedSize({382, 900}, {390, 728}, 15), QSize(390, 728));

    const QRect screen(0, 0, 1000, 800);
    // The room on the side the popover goes: a help popover of 650 over a footer button at 573 on a
    // 768-pixel screen keeps above it, cut to the 571 pixels there.
    EXPECT_EQ(AnchoredPopover::room({382, 650}, {770, 573, 30, 30}, QRect(0, 0, 1366, 768), 2,
                                    AnchoredPopover::Edge::above),
              QSize(1366, 571));
    EXPECT_EQ(AnchoredPopover::room({250, 200}, {100, 100, 80, 20}, screen), QSize(1000, 678));
    // Above the cell when asked, below it when there is no room above.
    EXPECT_EQ(
        AnchoredPopover::placement({250, 200}, {100, 700, 80, 20}, screen, 2, AnchoredPopover::Edge::above),
        QRect(100, 498, 250, 200));
    EXPECT_EQ(
        AnchoredPopover::placement({250, 200}, {100, 100, 80, 20}, screen, 2, AnchoredPopover::Edge::above),
        QRect(100, 122, 250, 200));

    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.setGeometry(available.left() + 10, available.bottom() - 100, 300, 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Word-wrapped text much taller than the screen at its fixed width.
    auto* content = new QLabel(QStringLiteral("A line of help that wraps. ").repeated(400));
    content->setWordWrap(true);
    content->setFixedWidth(380);
    QPointer<AnchoredPopover> popover = new AnchoredPopover(AnchoredPopover::Kind::click, content, &window);
    popover->setPreferredEdge(AnchoredPopover::Edge::above);
    popover->popUp(QRect(window.mapToGlobal(QPoint(0, 0)), QSize(30, 30)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover.data()));
    EXPECT_TRUE(available.contains(popover->geometry()));
    EXPECT_TRUE(popover->scrolls());
    EXPECT_GE(content->height(), content->heightForWidth(380));
    popover->close();
}

// A popover opens small ("Loading...") and grows when its rows arrive: near the foot of the screen it
// then goes above its cell, whole on the screen, and back to its natural size when the rows go again.
TEST(AnchoredPopoverTest, GrowingContentIsPlacedAgainWholeOnTheScreen) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.setGeometry(available.left() + 10, available.bottom() - 400, 300, 340);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The cell sits 60 pixels above the screen's foot: room for "Loading...", not for eleven lines.
    const QRect cell(QPoint(available.left() + 30, available.bottom() - 60 - 29), QSize(40, 30));

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->addWidget(new QLabel(QStringLiteral("Loading...")));
    QPointer<AnchoredPopover> popover = new AnchoredPopover(AnchoredPopover::Kind::hover, content, &window);
    popover->popUp(cell);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover.data()));
    EXPECT_GT(popover->geometry().top(), cell.bottom());

    QList<QLabel*> lines;
    for (int i = 0; i < 11; ++i) {
        lines << new QLabel(QStringLiteral("Warehouse %1").arg(i), content);
        column->addWidget(lines.back());
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return popover->geometry().bottom() < cell.top(); }, 1000));
    EXPECT_TRUE(available.contains(popover->geometry()));
    EXPECT_GE(popover->height(), content->sizeHint().height());
    EXPECT_FALSE(popover->scrolls());

    qDeleteAll(lines);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popover->geometry().top() > cell.bottom(); }, 1000));
    EXPECT_TRUE(available.contains(popover->geometry()));
    popover->close();
}

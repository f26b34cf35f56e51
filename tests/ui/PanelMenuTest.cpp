/*
 * Drives a panel's drop-down menu with window events rather than direct calls. A press outside an
 * open menu closes it and still reaches the widget below, which may then open a menu of its own.
 * Both fields share one PanelMenu, and a clock moved by hand decides whether a click soon after a
 * close may open the same menu again. Other tests cover keys, screen readers, presses reported by
 * a click monitor, and a panel or field that goes away.
 */
#include "ui/PanelMenu.h"

#include "platform/ClickMonitor.h"
#include "ui/DropdownField.h"
#include "ui/PanelMenuWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace tivora {
namespace {

// A panel with two drop-down fields, a text field and a plain button, shown on the offscreen screen.
class PanelMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QHBoxLayout(&panel);
        first = new DropdownField(menu, "First", [this] { return entries("first"); });
        second = new DropdownField(menu, "Second", [this] { return entries("second"); });
        field = new QLineEdit;
        button = new QPushButton("Other");
        // Adding a widget to the layout makes the panel its parent. The panel deletes it, and the
        // pointers in the fixture only borrow.
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addWidget(field);
        layout->addWidget(button);
        panel.move(100, 100);
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        // Keyboard focus takes effect only in the active window, so the panel is activated before
        // the field asks for focus.
        QApplication::setActiveWindow(&panel);
        field->setFocus();
    }

    // Members are destroyed in reverse order, so the panel goes before the menu. Closing here
    // happens while the panel and its fields still exist.
    void TearDown() override { menu.close(); }

    // The first action logs whether the menu is still open while it runs, which lets tests check
    // the order of closing and acting. The divider takes index 1, so the two rows are entries 0
    // and 2.
    PanelMenuEntries entries(const QString& name) {
        ++built;
        return {PanelMenuEntry::item(
                    name + " all", true,
                    [this, name] { log << "chose " + name + " open=" + (menu.isOpen() ? "yes" : "no"); }),
                PanelMenuEntry::divider(), PanelMenuEntry::item(name + " & more", false, [] {})};
    }

    // A press and release through the widget's window, the way the platform delivers a user's click.
    static void click(QWidget* widget, QPoint at = {}, Qt::MouseButton button = Qt::LeftButton) {
        // QPoint(0, 0) is null, so it stands for the centre and not for the corner.
        if (at.isNull()) {
            at = widget->rect().center();
        }
        QWidget* top = widget->window();
        QTest::mouseClick(top->windowHandle(), button, {}, widget->mapTo(top, at));
    }

    // Time stands still unless a test moves it.
    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    // The clock reads now through this. now is declared earlier and so has its value before the
    // menu is built.
    PanelMenu menu{nullptr, [this] {
                       return now;
                   }};
    QWidget panel;
    DropdownField* first = nullptr;
    DropdownField* second = nullptr;
    QLineEdit* field = nullptr;
    QPushButton* button = nullptr;
    QStringList log;
    int built = 0;
};

TEST_F(PanelMenuTest, OpensBelowTheFieldWithoutTakingFocusOrGrabbing) {
    click(first);
    ASSERT_TRUE(menu.isOpen());
    PanelMenuWindow* window = menu.window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    const Qt::WindowFlags flags = window->windowFlags();
    // The mask drops the hint bits so that the type can be compared exactly. A Qt::Popup window
    // would grab mouse and keyboard, which a tool window does not.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(flags & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(flags & Qt::BypassWindowManagerHint);
    EXPECT_EQ(window->windowHandle()->transientParent(), panel.windowHandle());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    // Shown without activation; the offscreen platform activates every new window, so the focus
    // itself is checked in the running application.
    EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));

    const QRect anchor(first->mapToGlobal(QPoint(0, 0)), first->size());
    // QRect::bottom() is the last row inside the field, so + 1 gives the first row below it, and 4
    // is the gap.
    EXPECT_EQ(window->geometry().top(), anchor.bottom() + 1 + 4);
    EXPECT_EQ(window->geometry().left(), anchor.left());
    EXPECT_GE(window->width(), anchor.width());
    EXPECT_EQ(built, 1);
}

TEST_F(PanelMenuTest, SecondClickOnTheSameFieldClosesAndAnotherFieldOpensAtOnce) {
    click(first);
    ASSERT_TRUE(menu.isOpen());
    // The press closes the menu; the click that ends it asks to open the same menu and is ignored.
    click(first);
    EXPECT_FALSE(menu.isOpen());
    EXPECT_EQ(built, 2); // entries are built at every click

    // A press held longer than the guard reopens it.
    now += std::chrono::milliseconds(400);
    click(first);
    ASSERT_TRUE(menu.isOpen());

    // The clock has not moved since the last opening. The guard holds back only the field whose
    // menu was just closed, so one click closes the first menu and opens the second.
    click(second);
    ASSERT_TRUE(menu.isOpen());
    EXPECT_EQ(menu.window()->geometry().left(), second->mapToGlobal(QPoint(0, 0)).x());
}

TEST_F(PanelMenuTest, OutsidePressClosesAndStillReachesTheWidget) {
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    click(first);
    ASSERT_TRUE(menu.isOpen());
    click(button);
    EXPECT_FALSE(menu.isOpen());
    EXPECT_EQ(clicks, 1);

    // A right press closes as well.
    now += std::chrono::seconds(1);
    click(first);
    ASSERT_TRUE(menu.isOpen());
    click(button, {}, Qt::RightButton);
    EXPECT_FALSE(menu.isOpen());
}

TEST_F(PanelMenuTest, EscapeClosesAndIsSwallowedOtherKeysTypeIntoTheField) {
    click(first);
    QTest::keyClicks(field, "ab");
    EXPECT_TRUE(menu.isOpen());
    EXPECT_EQ(field->text(), "ab");

    int escapesSeen = 0;
    // The spy needs no Q_OBJECT, since it only overrides a virtual function. It returns false to
    // let keys pass, so a count of 0 means Escape was taken before it was delivered to the field.
    struct Spy : QObject {
        int* seen;
        explicit Spy(int* s)
            : seen(s) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::KeyPress &&
                static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                ++*seen;
            }
            return false;
        }
    } spy(&escapesSeen);
    field->installEventFilter(&spy);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(menu.isOpen());
    EXPECT_EQ(escapesSeen, 0);
    // With no menu open Escape reaches the field again.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(escapesSeen, 1);
}

TEST_F(PanelMenuTest, ChoosingARowClosesTheMenuBeforeItsAction) {
    click(first);
    PanelMenuWindow* window = menu.window();
    ASSERT_NE(window, nullptr);
    PanelMenuList* list = window->list();
    click(list, list->entryRect(0).center());
    // The action wrote this while it ran, so "open=no" shows that the menu had closed by then.
    EXPECT_EQ(log, QStringList{"chose first open=no"});
    EXPECT_FALSE(menu.isOpen());
    // Dividers choose nothing.
    now += std::chrono::seconds(1);
    click(first);
    // Fetched again after reopening, because the earlier list pointer belongs to the menu that was
    // closed.
    list = menu.window()->list();
    click(list, list->entryRect(1).center());
    EXPECT_TRUE(menu.isOpen());
}

TEST_F(PanelMenuTest, ScreenReadersSeeTheRowsAsButtonsThatPickTheirEntry) {
    click(first);
    PanelMenuList* list = menu.window()->list();
    // Qt's accessibility cache owns the interface, so the test does not delete it.
    QAccessibleInterface* menuInterface = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(menuInterface, nullptr);
    // The divider is no row.
    ASSERT_EQ(menuInterface->childCount(), 2);
    struct Row {
        QString name;
        bool checked;
    };
    // Row numbers skip the divider: child 1 is entry 2.
    const Row rows[] = {{"first all", true}, {"first & more", false}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        QAccessibleInterface* row = menuInterface->child(i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->role(), QAccessible::Button);
        EXPECT_EQ(row->text(QAccessible::Name), rows[i].name);
        EXPECT_TRUE(row->state().checkable);
        // The state is a bit-field in a 64-bit integer; the cast makes both sides bool, so they
        // compare and print alike.
        EXPECT_EQ(bool(row->state().checked), rows[i].checked);
        EXPECT_EQ(row->parent(), menuInterface);
        EXPECT_EQ(menuInterface->indexOfChild(row), i);
        EXPECT_EQ(menuInterface->child(i), row) << "one interface per row";
        // rect() and childAt() both use screen coordinates, so the centre needs no mapping.
        EXPECT_EQ(menuInterface->childAt(row->rect().center().x(), row->rect().center().y()), row);
        ASSERT_NE(row->actionInterface(), nullptr);
        EXPECT_EQ(row->actionInterface()->actionNames(),
                  QStringList{QAccessibleActionInterface::pressAction()});
    }
    // The default action picks the entry the way a click does.
    menuInterface->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Picking the entry has closed the menu, so none of the interfaces above is used from here on.
    EXPECT_EQ(log, QStringList{"chose first open=no"});
    EXPECT_FALSE(menu.isOpen());
}

TEST(PanelMenuAccessibilityTest, InertRowsAreDimmedAndOfferNoAction) {
    // The list stands alone, without a menu. Choosing a row would call the last argument, which
    // fails the test, and the empty action is what makes the row inert.
    PanelMenuList list({PanelMenuEntry::item(QStringLiteral("Loading..."), false, {})}, 1.0,
                       [](const std::function<void()>&) { ADD_FAILURE() << "an inert row was chosen"; });
    QAccessibleInterface* row = QAccessible::queryAccessibleInterface(&list)->child(0);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->state().disabled);
    EXPECT_TRUE(row->actionInterface()->actionNames().isEmpty());
    // A screen reader can ask for an action that is not offered, so the request itself must have
    // no effect.
    row->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

TEST_F(PanelMenuTest, ClickFromAnotherApplicationClosesPressesOverOurWindowsAreLeftAlone) {
    NullClickMonitor monitor;
    menu.setClickMonitor(&monitor);
    click(first);
    // The monitor reports screen positions. The first lies over the panel and the second over the
    // menu, and neither may close it. The third, near the far corner of the screen, lies outside
    // both and does.
    Q_EMIT monitor.pressed(first->mapToGlobal(QPoint(2, 2)), ClickMonitor::Button::primary);
    EXPECT_TRUE(menu.isOpen());
    Q_EMIT monitor.pressed(menu.window()->geometry().center(), ClickMonitor::Button::primary);
    EXPECT_TRUE(menu.isOpen());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    Q_EMIT monitor.pressed(screen.bottomRight() - QPoint(2, 2), ClickMonitor::Button::secondary);
    EXPECT_FALSE(menu.isOpen());
}

TEST_F(PanelMenuTest, HidingThePanelOrLosingTheFieldClosesTheMenu) {
    click(first);
    panel.hide();
    EXPECT_FALSE(menu.isOpen());
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    // The clock still stands, so the first field could be held back by the guard; the second one
    // is not.
    click(second);
    ASSERT_TRUE(menu.isOpen());
    // Deleting the field also takes it out of the layout and the panel. The pointer is cleared so
    // that nothing uses it afterwards.
    delete second;
    second = nullptr;
    EXPECT_FALSE(menu.isOpen());
}

} // namespace
} // namespace tivora

#include "models/PanelMenuState.h"

#include <QObject>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace tivora {
namespace {

using namespace std::chrono_literals;
using Result = PanelMenuState::ShowResult;

// Records what the state asks of the window side, in order.
struct FakePresenter : PanelMenuState::Presenter {
    std::vector<std::string> log;
    bool inWindow = true;
    bool present(const PanelMenuEntries& entries, QObject* anchor) override {
        if (!inWindow) {
            return false;
        }
        log.push_back("present " + anchor->objectName().toStdString() + " " + std::to_string(entries.size()));
        return true;
    }
    void dismiss() override { log.push_back("dismiss"); }
    std::function<void()> pointedAction() const override { return pointed; }
    std::function<void()> pointed; // the entry under the pointer
};

class PanelMenuStateTest : public ::testing::Test {
protected:
    PanelMenuStateTest() {
        first.setObjectName("first");
        second.setObjectName("second");
    }

    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    FakePresenter presenter;
    PanelMenuState state{presenter, [this] {
                             return now;
                         }};
    QObject first;
    QObject second;
    const PanelMenuEntries entries{PanelMenuEntry::item("A", true, [] {}), PanelMenuEntry::divider()};
};

TEST_F(PanelMenuStateTest, SameControlTogglesWithTheReopenGuard) {
    struct Step {
        std::chrono::milliseconds advance;
        Result expected;
        bool openAfter;
    };
    // Show, show again (closes), at once (guarded), just before the guard ends, at its end (opens).
    const std::vector<Step> steps{{0ms, Result::opened, true},
                                  {50ms, Result::closedSameAnchor, false},
                                  {100ms, Result::suppressed, false},
                                  {199ms, Result::suppressed, false},
                                  {1ms, Result::opened, true}};
    for (size_t i = 0; i < steps.size(); ++i) {
        now += steps[i].advance;
        EXPECT_EQ(state.show(entries, &first), steps[i].expected) << "step " << i;
        EXPECT_EQ(state.isOpen(), steps[i].openAfter) << "step " << i;
    }
}

TEST_F(PanelMenuStateTest, PressOnTheOpenControlClosesWithoutReopening) {
    state.show(entries, &first);
    // The outside-click rule sees the press first, then the control's click asks to show.
    state.mousePressed(false);
    now += 120ms;
    EXPECT_EQ(state.show(entries, &first), Result::suppressed);
    EXPECT_FALSE(state.isOpen());
    // A press held past the guard before release reopens it.
    state.show(entries, &first); // still guarded: nothing
    now += 400ms;
    EXPECT_EQ(state.show(entries, &first), Result::opened);
}

TEST_F(PanelMenuStateTest, AnotherControlOpensAtOnce) {
    state.show(entries, &first);
    state.mousePressed(false);
    EXPECT_EQ(state.show(entries, &second), Result::opened);
    EXPECT_EQ(state.anchor(), &second);
    // Without the press (a call from code) the first menu is closed before the second opens.
    EXPECT_EQ(state.show(entries, &first), Result::opened);
    EXPECT_EQ(presenter.log, (std::vector<std::string>{"present first 2", "dismiss", "present second 2",
                                                       "dismiss", "present first 2"}));
}

TEST_F(PanelMenuStateTest, EscapeIsSwallowedOnlyWhileOpenAndOtherKeysPass) {
    EXPECT_FALSE(state.keyPressed(Qt::Key_Escape));
    state.show(entries, &first);
    EXPECT_FALSE(state.keyPressed(Qt::Key_A));
    EXPECT_TRUE(state.isOpen());
    EXPECT_TRUE(state.keyPressed(Qt::Key_Escape));
    EXPECT_FALSE(state.isOpen());
}

// Return and Enter belong to an open menu: they choose the entry under the pointer (after the close),
// or only close the menu; with no menu open they pass on.
TEST_F(PanelMenuStateTest, ReturnAndEnterChooseThePointedEntryOrClose) {
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(state.claimsKey(key));
        EXPECT_FALSE(state.keyPressed(key));

        presenter.pointed = {};
        state.show(entries, &first);
        EXPECT_TRUE(state.claimsKey(key));
        EXPECT_TRUE(state.keyPressed(key));
        EXPECT_FALSE(state.isOpen());

        now += 1s;
        presenter.log.clear();
        presenter.pointed = [this] {
            presenter.log.push_back(state.isOpen() ? "chose open" : "chose closed");
        };
        state.show(entries, &first);
        EXPECT_TRUE(state.keyPressed(key));
        EXPECT_EQ(presenter.log, (std::vector<std::string>{"present first 2", "dismiss", "chose closed"}));
        now += 1s;
    }
    EXPECT_FALSE(state.claimsKey(Qt::Key_A));
}

TEST_F(PanelMenuStateTest, PressesInsideKeepItOutsideAndOtherApplicationsClose) {
    state.show(entries, &first);
    state.mousePressed(true);
    EXPECT_TRUE(state.isOpen());
    state.mousePressed(false);
    EXPECT_FALSE(state.isOpen());
    state.show(entries, &second);
    state.outsideClick();
    EXPECT_FALSE(state.isOpen());
}

TEST_F(PanelMenuStateTest, ChosenActionRunsAfterTheMenuHasClosed) {
    state.show(entries, &first);
    bool openDuringAction = true;
    state.choose([&] {
        openDuringAction = state.isOpen();
        presenter.log.push_back("action");
        // An action that opens another menu finds none open.
        EXPECT_EQ(state.show(entries, &second), Result::opened);
    });
    EXPECT_FALSE(openDuringAction);
    EXPECT_EQ(presenter.log,
              (std::vector<std::string>{"present first 2", "dismiss", "action", "present second 2"}));
}

TEST_F(PanelMenuStateTest, CloseWhenClosedKeepsTheCloseTime) {
    state.show(entries, &first);
    state.close();
    now += 250ms;
    state.close(); // nothing open: the stamp stays
    now += 60ms;
    EXPECT_EQ(state.show(entries, &first), Result::opened);
}

TEST_F(PanelMenuStateTest, AnchorInNoWindowClosesTheOpenMenuAndOpensNothing) {
    state.show(entries, &first);
    presenter.inWindow = false;
    EXPECT_EQ(state.show(entries, &second), Result::noWindow);
    EXPECT_FALSE(state.isOpen());
    EXPECT_EQ(state.anchor(), &first);
}

TEST_F(PanelMenuStateTest, AGoneControlMatchesNothing) {
    auto gone = std::make_unique<QObject>();
    gone->setObjectName("gone");
    state.show(entries, gone.get());
    state.close();
    gone.reset();
    EXPECT_EQ(state.anchor(), nullptr);
    QObject fresh;
    fresh.setObjectName("fresh");
    EXPECT_EQ(state.show(entries, &fresh), Result::opened);
}

} // namespace
} // namespace tivora

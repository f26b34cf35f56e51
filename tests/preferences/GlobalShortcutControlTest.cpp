/*
 * Tests the step between a shortcut chosen in the preferences and the manager that grabs its key,
 * with a fake grabber in place of the window system. Setup registers ⌃⌥S, so each test starts with
 * a working hot key that a refusal has to leave alone. The control answers with a message when it
 * refuses and with nothing when it accepts, so EXPECT_FALSE on an answer means success.
 */
#include "preferences/GlobalShortcutControl.h"

#include "platform/GlobalShortcutManager.h"
#include "platform/Log.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace tivora;

namespace {

// A key grab that refuses the keys another program is said to hold.
class FakeGrabber : public GlobalShortcut {
public:
    bool isAvailable() const override { return available; }
    // Availability is checked first, so a session without hot keys never reports a key as in use.
    // Only the key code is recorded, not the modifiers: ⌃⌥S and ⌥S count as the same held key.
    GrabResult grab(const HotKeyCombination& combination) override {
        if (!available) {
            return GrabResult::unavailable;
        }
        if (takenElsewhere.contains(combination.keyCode)) {
            return GrabResult::inUse;
        }
        held.insert(combination.keyCode);
        return GrabResult::grabbed;
    }
    void release(const HotKeyCombination& combination) override { held.remove(combination.keyCode); }

    bool available = true;
    QSet<quint32> takenElsewhere;
    QSet<quint32> held;
};

class GlobalShortcutControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Keeps log output away from the test run; TearDown puts the default back, since the sink
        // is shared by the whole process.
        Log::setSink([](const QString&) {});
        auto owned = std::make_unique<FakeGrabber>();
        // Taken before ownership moves to the manager. The pointer is valid for as long as the
        // manager keeps the grabber.
        grabber = owned.get();
        manager = std::make_unique<GlobalShortcutManager>(std::move(owned), [] { return false; });
        manager->registerHotKey(QStringLiteral("⌃⌥S"));
    }
    void TearDown() override { Log::setSink({}); }

    quint32 code(const char* name) { return GlobalShortcutManager::keyCode(QString::fromUtf8(name)); }

    FakeGrabber* grabber = nullptr;
    std::unique_ptr<GlobalShortcutManager> manager;
};

TEST_F(GlobalShortcutControlTest, ActivatesAGrabbableShortcut) {
    GlobalShortcutControl control(*manager);
    for (const char* shortcut : {"⌃⌥K", "⇧⌘F5", "⌃⌥Space", "⌃Return", "⌥S"}) {
        SCOPED_TRACE(shortcut);
        // The shortcuts are activated one after another on the same manager, so each has to
        // replace the one before it.
        EXPECT_FALSE(control.activate(QString::fromUtf8(shortcut)));
        EXPECT_EQ(manager->registration().active, QString::fromUtf8(shortcut));
    }
}

TEST_F(GlobalShortcutControlTest, RefusalsSayWhyAndKeepThePreviousHotKey) {
    GlobalShortcutControl control(*manager);
    grabber->takenElsewhere.insert(code("K"));
    const auto inUse = control.activate(QStringLiteral("⌃⌥K"));
    ASSERT_TRUE(inUse);
    EXPECT_TRUE(inUse->contains(QStringLiteral("in use"))) << inUse->toStdString();
    EXPECT_EQ(manager->registration().active, QStringLiteral("⌃⌥S"));
    // The old key has to be held still, not merely listed as active.
    EXPECT_TRUE(grabber->held.contains(code("S")));

    // A key the hot key does not know would silently become another key: refused before any grab.
    for (const char* unknown : {"⌃⇧!", "⌥Å", "⌃F13"}) {
        SCOPED_TRACE(unknown);
        // The key recorder can produce the first two texts, so a shortcut that can be recorded is
        // not necessarily one that can be grabbed.
        EXPECT_FALSE(GlobalShortcutControl::knowsKeyOf(QString::fromUtf8(unknown)));
        EXPECT_TRUE(control.activate(QString::fromUtf8(unknown)));
        EXPECT_EQ(manager->registration().active, QStringLiteral("⌃⌥S"));
    }
}

// The saved hot key could not be grabbed at launch: the shortcut row hears why; a shortcut that
// registered, or another one, has no problem.
TEST_F(GlobalShortcutControlTest, AHotKeyRefusedAtLaunchIsAProblemOfThatShortcut) {
    GlobalShortcutControl control(*manager);
    EXPECT_FALSE(control.problem(QStringLiteral("⌃⌥S")));
    grabber->takenElsewhere.insert(code("K"));
    // Goes to the manager directly, as at launch, so the control has to learn of the failure from
    // the manager's registration.
    manager->registerHotKey(QStringLiteral("⌃⌥K"));
    const auto problem = control.problem(QStringLiteral("⌃⌥K"));
    ASSERT_TRUE(problem);
    EXPECT_TRUE(problem->contains(QStringLiteral("in use"))) << problem->toStdString();
    EXPECT_FALSE(control.problem(QStringLiteral("⌃⌥S")));
    // Never registered, yet a problem: the key itself is unknown.
    EXPECT_TRUE(control.problem(QStringLiteral("⌃⌥€")));
}

TEST_F(GlobalShortcutControlTest, SessionWithoutHotKeysRefusesNothing) {
    // Switched off after setup. An unavailable grab is not treated like a key in use: the choice
    // is accepted without a message.
    grabber->available = false;
    GlobalShortcutControl control(*manager);
    EXPECT_FALSE(control.activate(QStringLiteral("⌃⌥K")));
}

TEST_F(GlobalShortcutControlTest, RecordingReleasesTheGrabUntilItEnds) {
    GlobalShortcutControl control(*manager);
    control.setSuspended(true);
    EXPECT_TRUE(manager->isSuspended());
    // A grabbed key goes to the grabbing client, so pressing the current shortcut would not reach
    // the recorder while it is held.
    EXPECT_FALSE(grabber->held.contains(code("S")));
    control.setSuspended(false);
    EXPECT_FALSE(manager->isSuspended());
    EXPECT_TRUE(grabber->held.contains(code("S")));
}

} // namespace

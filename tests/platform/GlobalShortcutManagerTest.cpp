/*
 * Checks how shortcut text becomes a key code with modifier bits, how those become X11 values, and
 * how GlobalShortcutManager grabs, swaps, suspends and reports a hot key. The table tests call
 * static functions only. The others give the manager a fake grabber and read back its call log and
 * its set of held keys, so no X server is needed. A press runs from the grabber's `activated`
 * signal through the manager to the default notification center, which hears of it on a later turn
 * of the event loop.
 */
#include "platform/GlobalShortcutManager.h"

#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/X11KeyMap.h"
#include "support/AsyncWait.h"

#include <QStringList>
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>

using tivora::GlobalShortcut;
using tivora::GlobalShortcutManager;
using tivora::HotKeyCombination;
using tivora::X11KeyMap;
using namespace std::chrono_literals;

namespace {

constexpr quint32 kControlOption = HotKeyCombination::controlMask | HotKeyCombination::optionMask;

// The expected modifiers are sums of one bit per glyph: ⌘ 0x0100, ⇧ 0x0200, ⌥ 0x0800 and ⌃ 0x1000.
// So ⌃⌥ gives 0x1800, and ⌘⌃⌥ gives 0x1900.
struct ParseCase {
    QString text;
    quint32 keyCode;
    quint32 modifiers;
};

// Parsing reports no failure: a name it does not know gives code 1, the S key, and keeps the
// modifiers that were read. Code 0 is a real key, A, so it must not be used to mean "no key".
TEST(GlobalShortcutManagerTest, ParsesShortcutTextIntoKeyCodeAndModifiers) {
    const std::vector<ParseCase> cases{
        {QStringLiteral("⌃⌥S"), 1, 0x1800},
        {QStringLiteral("⌘⌃⌥I"), 34, 0x1900},
        {QStringLiteral("⌃⌥s"), 1, 0x1800}, // the key name is upper-cased
        {QStringLiteral("⌃⌥⇧⌘A"), 0, 0x1b00},
        {QStringLiteral("S⌃⌃"), 1, 0x1000}, // glyphs anywhere, a repeat changes nothing
        {QStringLiteral("⌃⌥ESC"), 53, 0x1800},
        {QStringLiteral("⌃⌥esc"), 53, 0x1800},
        {QStringLiteral("S"), 1, 0}, // no glyph: no modifier
        {QStringLiteral("⌥Q"), 12, 0x0800},
        {QStringLiteral("⌃⌥5"), 23, 0x1800},
        {QStringLiteral("⌃⌥`"), 50, 0x1800},
        {QStringLiteral("⌃⌥\\"), 42, 0x1800},
        {QStringLiteral("⌃⌥ "), 49, 0x1800}, // a space character
        {QStringLiteral("⌃⌥\r"), 36, 0x1800},
        {QStringLiteral("⌃⌥\t"), 48, 0x1800},
        {QStringLiteral("⌃⌥\b"), 51, 0x1800},
        // The recorder's names for keys without a character.
        {QStringLiteral("⌃⌥Space"), 49, 0x1800},
        {QStringLiteral("⌃⌥Return"), 36, 0x1800},
        {QStringLiteral("⌃⌥Tab"), 48, 0x1800},
        {QStringLiteral("⌃⌥Enter"), 76, 0x1800},
        {QStringLiteral("⇧⌘F5"), 96, 0x0300},
        {QStringLiteral("⌃⌥F1"), 122, 0x1800},
        {QStringLiteral("⌃⌥F12"), 111, 0x1800},
        {QStringLiteral("⌃⌥Left"), 123, 0x1800},
        {QStringLiteral("⌃⌥Right"), 124, 0x1800},
        {QStringLiteral("⌃⌥Down"), 125, 0x1800},
        {QStringLiteral("⌃⌥Up"), 126, 0x1800},
        // Unknown names fall back to the S key.
        {QStringLiteral("⌃⌥F13"), 1, 0x1800},
        {QStringLiteral("⌃⌥Escape"), 1, 0x1800},
        {QStringLiteral("⌃⌥!"), 1, 0x1800},
        {QStringLiteral("⌃⌥"), 1, 0x1800},
        {QString(), 1, 0},
    };
    for (const ParseCase& c : cases) {
        const HotKeyCombination parsed = GlobalShortcutManager::parseShortcut(c.text);
        EXPECT_EQ(parsed.keyCode, c.keyCode) << c.text.toStdString();
        EXPECT_EQ(parsed.modifiers, c.modifiers) << c.text.toStdString();
    }
}

// The codes follow neither the alphabet nor the digits (5 is 23 but 6 is 22), so they have to come
// from a table and cannot be computed from the character.
TEST(GlobalShortcutManagerTest, KeyTableHasTheDocumentedCodes) {
    const std::map<QString, quint32> expected{
        {"A", 0},   {"B", 11},  {"C", 8},   {"D", 2},    {"E", 14}, {"F", 3},  {"G", 5},  {"H", 4},
        {"I", 34},  {"J", 38},  {"K", 40},  {"L", 37},   {"M", 46}, {"N", 45}, {"O", 31}, {"P", 35},
        {"Q", 12},  {"R", 15},  {"S", 1},   {"T", 17},   {"U", 32}, {"V", 9},  {"W", 13}, {"X", 7},
        {"Y", 16},  {"Z", 6},   {"1", 18},  {"2", 19},   {"3", 20}, {"4", 21}, {"5", 23}, {"6", 22},
        {"7", 26},  {"8", 28},  {"9", 25},  {"0", 29},   {"-", 27}, {"=", 24}, {"[", 33}, {"]", 30},
        {"\\", 42}, {";", 41},  {"'", 39},  {",", 43},   {".", 47}, {"/", 44}, {"`", 50}, {" ", 49},
        {"\r", 36}, {"\t", 48}, {"\b", 51}, {"ESC", 53},
    };
    for (const auto& [name, code] : expected) {
        EXPECT_EQ(GlobalShortcutManager::keyCode(name), code) << name.toStdString();
    }
    // A lower-case "a" misses the table and gets the fallback 1 instead of A's 0. Callers of
    // keyCode must upper-case the name first, as parseShortcut does for "⌃⌥esc".
    EXPECT_EQ(GlobalShortcutManager::keyCode(QStringLiteral("a")), 1u); // the table's names are upper-case
}

// Goes through both steps that a grab needs. "⌘⌃⌥I" first parses to key 34 with 0x1900, then
// becomes XK_i with control, mod1 and mod4: ⌥ turns into mod1 and ⌘ into mod4. Letters map to the
// lower-case keysyms, although the key names are upper-case.
TEST(GlobalShortcutManagerTest, TranslatesToX11KeySymsAndModifiers) {
    struct Case {
        QString text;
        quint32 keySym;
        quint16 modifiers;
    };
    const std::vector<Case> cases{
        {QStringLiteral("⌃⌥S"), XK_s, X11KeyMap::control | X11KeyMap::mod1},
        {QStringLiteral("⌘⌃⌥I"), XK_i, X11KeyMap::control | X11KeyMap::mod1 | X11KeyMap::mod4},
        {QStringLiteral("⇧⌘F5"), XK_F5, X11KeyMap::shift | X11KeyMap::mod4},
        {QStringLiteral("⌃⌥Space"), XK_space, X11KeyMap::control | X11KeyMap::mod1},
        {QStringLiteral("⌃⌥ESC"), XK_Escape, X11KeyMap::control | X11KeyMap::mod1},
        {QStringLiteral("⌃⌥Enter"), XK_KP_Enter, X11KeyMap::control | X11KeyMap::mod1},
        {QStringLiteral("⌃⌥\b"), XK_BackSpace, X11KeyMap::control | X11KeyMap::mod1},
        {QStringLiteral("⌃⌥Down"), XK_Down, X11KeyMap::control | X11KeyMap::mod1},
        {QStringLiteral("⌃⌥'"), XK_apostrophe, X11KeyMap::control | X11KeyMap::mod1},
        {QStringLiteral("⌃⌥0"), XK_0, X11KeyMap::control | X11KeyMap::mod1},
    };
    for (const Case& c : cases) {
        const HotKeyCombination parsed = GlobalShortcutManager::parseShortcut(c.text);
        // keySym returns an optional, so this comparison also fails when the key has no keysym at
        // all.
        EXPECT_EQ(X11KeyMap::keySym(parsed.keyCode), c.keySym) << c.text.toStdString();
        EXPECT_EQ(X11KeyMap::modifiers(parsed.modifiers), c.modifiers) << c.text.toStdString();
    }
    // Every key the parser knows can be grabbed.
    for (const char* name :
         {"A",  "Z",  "0",  "9",  "-",  "=",   "[",     "]",      "\\",   ";",     "'",  ",",   ".",  "/",
          "`",  " ",  "\r", "\t", "\b", "ESC", "SPACE", "RETURN", "TAB",  "ENTER", "F1", "F2",  "F3", "F4",
          "F5", "F6", "F7", "F8", "F9", "F10", "F11",   "F12",    "LEFT", "RIGHT", "UP", "DOWN"}) {
        EXPECT_TRUE(X11KeyMap::keySym(GlobalShortcutManager::keyCode(QString::fromLatin1(name))).has_value())
            << name;
    }
    // Code 10 belongs to no key in the table above. Here the result is empty, with no fallback to
    // S as in keyCode, so callers have to check it.
    EXPECT_FALSE(X11KeyMap::keySym(10).has_value());
}

// A grabber that records what it is asked and refuses combinations it is told another program holds.
class FakeGrabber : public GlobalShortcut {
public:
    bool isAvailable() const override { return available; }
    GrabResult grab(const HotKeyCombination& combination) override {
        calls << QStringLiteral("grab %1/%2").arg(combination.keyCode).arg(combination.modifiers, 0, 16);
        if (!available) {
            return GrabResult::unavailable;
        }
        if (takenElsewhere.contains(combination.keyCode)) {
            return GrabResult::inUse;
        }
        // A set keeps one entry however often a key is grabbed, so a single release undoes
        // repeated grabs. That lets a test notice a release that wrongly follows a second grab of
        // the same key.
        held.insert(combination.keyCode);
        return GrabResult::grabbed;
    }
    void release(const HotKeyCombination& combination) override {
        calls << QStringLiteral("release %1/%2").arg(combination.keyCode).arg(combination.modifiers, 0, 16);
        held.remove(combination.keyCode);
    }
    // Emits even when the combination is not held, so it is up to the manager to ignore presses
    // that are not its own.
    void press(const QString& text) { Q_EMIT activated(GlobalShortcutManager::parseShortcut(text)); }

    bool available = true;
    // Both sets go by key code alone: two combinations on the same key with different modifiers
    // count as one here.
    QSet<quint32> takenElsewhere;
    QSet<quint32> held;
    QStringList calls;
};

// Builds a manager over a fake grabber and keeps a way to reach the fake afterwards. The manager
// owns the grabber, so `grabber` is valid only as long as `manager` lives.
struct ManagerFixture {
    ManagerFixture() {
        auto owned = std::make_unique<FakeGrabber>();
        // Taken before the move below, which leaves `owned` null.
        grabber = owned.get();
        // The callback captures `this` and reads `windowKey` at the time of the call, so a test
        // can change the answer later. The fixture must therefore stay where it was built.
        manager = std::make_unique<GlobalShortcutManager>(std::move(owned), [this] { return windowKey; });
    }
    FakeGrabber* grabber = nullptr;
    bool windowKey = false;
    // Declared last and so destroyed first, while the `windowKey` its callback reads still exists.
    std::unique_ptr<GlobalShortcutManager> manager;
};

TEST(GlobalShortcutManagerTest, NewCombinationIsGrabbedBeforeTheOldOneIsReleased) {
    ManagerFixture f;
    EXPECT_EQ(f.manager->registerHotKey(QStringLiteral("⌃⌥S")).status,
              GlobalShortcutManager::Status::registered);
    const auto registration = f.manager->registerHotKey(QStringLiteral("⌘⌃⌥I"));
    EXPECT_EQ(registration.status, GlobalShortcutManager::Status::registered);
    EXPECT_EQ(registration.active, QStringLiteral("⌘⌃⌥I"));
    // The order matters: had the grab of 34 been refused, key 1 would still be held and the user
    // would keep a working hot key.
    EXPECT_EQ(f.grabber->calls, (QStringList{"grab 1/1800", "grab 34/1900", "release 1/1800"}));

    // The same shortcut again is grabbed again but never released (that would drop the hot key).
    f.grabber->calls.clear();
    f.manager->registerHotKey(QStringLiteral("⌘⌃⌥I"));
    EXPECT_EQ(f.grabber->calls, (QStringList{"grab 34/1900"}));
    EXPECT_TRUE(f.grabber->held.contains(34));
}

TEST(GlobalShortcutManagerTest, CombinationInUseIsReportedAndKeepsThePreviousHotKey) {
    ManagerFixture f;
    f.manager->registerHotKey(QStringLiteral("⌃⌥S"));
    f.grabber->takenElsewhere.insert(34);
    int changes = 0;
    // Connected after the first registration, so the count covers the refused attempt alone: a
    // refusal is announced as well, once.
    QObject::connect(f.manager.get(), &GlobalShortcutManager::registrationChanged, [&] { ++changes; });
    const auto registration = f.manager->registerHotKey(QStringLiteral("⌘⌃⌥I"));
    EXPECT_EQ(registration.status, GlobalShortcutManager::Status::inUse);
    EXPECT_EQ(registration.requested, QStringLiteral("⌘⌃⌥I"));
    // After a refusal `requested` and `active` differ: the first is what was asked for, the second
    // what still works.
    EXPECT_EQ(registration.active, QStringLiteral("⌃⌥S"));
    EXPECT_EQ(f.manager->registration().status, GlobalShortcutManager::Status::inUse);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(f.grabber->held.contains(1));
    EXPECT_FALSE(f.grabber->calls.contains(QStringLiteral("release 1/1800")));
}

// "S" parses to key 1 with modifiers 0, and grabbing that would take the plain letter away from
// every program. The manager grabs ⌃⌥S instead, hence 1/1800 in the call log.
TEST(GlobalShortcutManagerTest, ShortcutWithoutModifierFallsBackInsteadOfTakingATypingKey) {
    ManagerFixture f;
    QStringList lines;
    tivora::Log::setSink([&lines](const QString& line) { lines << line; });
    const auto registration = f.manager->registerHotKey(QStringLiteral("S"));
    // The sink refers to the local `lines`, so it is removed before that list goes out of scope.
    tivora::Log::setSink({});
    EXPECT_EQ(registration.status, GlobalShortcutManager::Status::registered);
    EXPECT_EQ(registration.requested, QStringLiteral("S"));
    EXPECT_EQ(registration.active, QStringLiteral("⌃⌥S"));
    EXPECT_EQ(f.grabber->calls, (QStringList{"grab 1/1800"}));
    EXPECT_TRUE(lines.filter(QStringLiteral("has no modifier")).size() == 1)
        << lines.join('\n').toStdString();
}

// A stored shortcut whose key the table does not know is registered as the S key, and the log says so.
TEST(GlobalShortcutManagerTest, AShortcutWithAnUnknownKeyIsLogged) {
    ManagerFixture f;
    QStringList lines;
    tivora::Log::setSink([&lines](const QString& line) { lines << line; });
    f.manager->registerHotKey(QStringLiteral("⌃⌥€"));
    // The lower-case k is upper-cased and found, so it must add no second line to the log.
    f.manager->registerHotKey(QStringLiteral("⌃⌥k"));
    tivora::Log::setSink({});
    EXPECT_EQ(f.grabber->calls.first(), QStringLiteral("grab 1/1800"));
    const QStringList unknown = lines.filter(QStringLiteral("is not known"));
    ASSERT_EQ(unknown.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(unknown.first().contains(QStringLiteral("⌃⌥€"))) << unknown.first().toStdString();
    // Since parseShortcut gives 1 for both "⌃⌥F13" and "⌃⌥S", knowsKey is what tells a fallback
    // from a real S. It takes the whole shortcut text and accepts lower-case names.
    EXPECT_FALSE(GlobalShortcutManager::knowsKey(QStringLiteral("⌃⌥F13")));
    EXPECT_TRUE(GlobalShortcutManager::knowsKey(QStringLiteral("⌘⌃⌥space")));
}

TEST(GlobalShortcutManagerTest, SuspendLetsGoUntilResumeOrANewRegistration) {
    ManagerFixture f;
    f.manager->registerHotKey(QStringLiteral("⌃⌥S"));
    // Suspending releases the grab but remembers the registration, which is how resume can grab
    // the same key again without being given the text.
    f.manager->suspend();
    EXPECT_TRUE(f.manager->isSuspended());
    EXPECT_FALSE(f.grabber->held.contains(1));
    f.manager->resume();
    EXPECT_TRUE(f.grabber->held.contains(1));

    // Recording ends with a refused combination: the old hot key comes back.
    f.manager->suspend();
    f.grabber->takenElsewhere.insert(34);
    const auto refused = f.manager->registerHotKey(QStringLiteral("⌘⌃⌥I"));
    EXPECT_EQ(refused.status, GlobalShortcutManager::Status::inUse);
    EXPECT_EQ(refused.active, QStringLiteral("⌃⌥S"));
    EXPECT_TRUE(f.grabber->held.contains(1));
    // A registration ends the suspension even when it is refused, so no resume is needed after it.
    EXPECT_FALSE(f.manager->isSuspended());

    // Unlike suspend, this forgets the registration too, and the status goes back to none.
    f.manager->unregisterHotKey();
    EXPECT_TRUE(f.grabber->held.isEmpty());
    EXPECT_EQ(f.manager->registration().status, GlobalShortcutManager::Status::none);
}

TEST(GlobalShortcutManagerTest, WithoutADisplayRegistrationFailsAndTheProgramRunsOn) {
    auto owned = std::make_unique<FakeGrabber>();
    owned->available = false;
    QStringList lines;
    // Set before the manager is built, so that lines logged during construction count towards the
    // two expected below.
    tivora::Log::setSink([&lines](const QString& line) { lines << line; });
    GlobalShortcutManager manager(std::move(owned), [] { return false; });
    const auto registration = manager.registerHotKey(QStringLiteral("⌃⌥S"));
    tivora::Log::setSink({});
    EXPECT_EQ(registration.status, GlobalShortcutManager::Status::unavailable);
    EXPECT_TRUE(registration.active.isEmpty());
    EXPECT_EQ(lines.filter(QStringLiteral("no X11 display connection")).size(), 2)
        << lines.join('\n').toStdString();
}

TEST(GlobalShortcutManagerTest, PressPostsToggleOrShowDependingOnTheKeyWindowAtPressTime) {
    ManagerFixture f;
    f.manager->registerHotKey(QStringLiteral("⌃⌥S"));
    QStringList posted;
    // The default center outlives this test. The observers are bound to `context`, which is
    // declared after `posted` and so destroyed before it; no handler can then write to a dead
    // list.
    QObject context;
    auto& center = tivora::NotificationCenter::defaultCenter();
    for (const QString& name :
         {tivora::NotificationNames::togglePopover, tivora::NotificationNames::showWindowWithoutActivation}) {
        center.addObserver(name, &context, [&posted](const tivora::Notification& n) { posted << n.name; });
    }

    f.windowKey = true;
    f.grabber->press(QStringLiteral("⌃⌥S"));
    // If the manager asked for the key window only when posting, it would now see false and post
    // the other notification.
    f.windowKey = false; // the grab takes the focus away before the next turn of the event loop
    EXPECT_TRUE(posted.isEmpty()) << "the notification is posted on a later turn";
    tivora::test::spinEventLoop(20ms);
    EXPECT_EQ(posted, QStringList{"togglePopover"});

    posted.clear();
    f.grabber->press(QStringLiteral("⌃⌥S"));
    // Were this press not filtered out, `posted` would hold two entries.
    f.grabber->press(QStringLiteral("⌘⌃⌥I")); // not the registered combination
    tivora::test::spinEventLoop(20ms);
    EXPECT_EQ(posted, QStringList{"showWindowWithoutActivation"});
}

} // namespace

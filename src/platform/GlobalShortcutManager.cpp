/*
 * Turns shortcut text into a key code and modifier bits and holds the grab for it through the
 * grabber it owns. m_grabbed says what is held at this moment, while m_registration keeps the last
 * outcome and its text, so a suspension can empty the first and resume can rebuild it by parsing
 * the text in the second. Both registering and resuming grab first and record the result
 * afterwards. A press that matches m_grabbed is answered with a notification, chosen by whether
 * one of the program's windows had the keyboard at the press.
 */
#include "platform/GlobalShortcutManager.h"

#include "platform/Log.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tivora {

// Has modifiers and a key the table knows, so it needs no fallback itself: it parses to modifiers
// 0x1800 and key code 1.
const QString GlobalShortcutManager::fallbackShortcut = QStringLiteral("⌃⌥S");

namespace {

// Names are stored in upper case and compared exactly, so a lookup needs upper-cased text. Several
// names may share a code, as " " and "SPACE" do with 49.
struct KeyName {
    const char16_t* name;
    quint32 code;
};

// Key names of the shortcut text and their virtual key codes. Besides single characters and "ESC" it
// knows the names the shortcut recorder writes for keys without a character ("SPACE", "F1", "LEFT", ...),
// so a recorded ⌃⌥Space grabs Space and not the S key.
constexpr std::array<KeyName, 72> keyNames{{
    {u"A", 0},     {u"B", 11},     {u"C", 8},      {u"D", 2},       {u"E", 14},     {u"F", 3},
    {u"G", 5},     {u"H", 4},      {u"I", 34},     {u"J", 38},      {u"K", 40},     {u"L", 37},
    {u"M", 46},    {u"N", 45},     {u"O", 31},     {u"P", 35},      {u"Q", 12},     {u"R", 15},
    {u"S", 1},     {u"T", 17},     {u"U", 32},     {u"V", 9},       {u"W", 13},     {u"X", 7},
    {u"Y", 16},    {u"Z", 6},      {u"1", 18},     {u"2", 19},      {u"3", 20},     {u"4", 21},
    {u"5", 23},    {u"6", 22},     {u"7", 26},     {u"8", 28},      {u"9", 25},     {u"0", 29},
    {u"-", 27},    {u"=", 24},     {u"[", 33},     {u"]", 30},      {u"\\", 42},    {u";", 41},
    {u"'", 39},    {u",", 43},     {u".", 47},     {u"/", 44},      {u"`", 50},     {u" ", 49},
    {u"\r", 36},   {u"\t", 48},    {u"\b", 51},    {u"ESC", 53},    {u"SPACE", 49}, {u"RETURN", 36},
    {u"TAB", 48},  {u"ENTER", 76}, {u"F1", 122},   {u"F2", 120},    {u"F3", 99},    {u"F4", 118},
    {u"F5", 96},   {u"F6", 97},    {u"F7", 98},    {u"F8", 100},    {u"F9", 101},   {u"F10", 109},
    {u"F11", 103}, {u"F12", 111},  {u"LEFT", 123}, {u"RIGHT", 124}, {u"UP", 126},   {u"DOWN", 125},
}};

// Equal to the code of "S", so a result of 1 cannot tell an unknown name from the S key; knowsKey
// searches the table itself for that reason.
constexpr quint32 unknownKeyCode = 1;

QString describe(GlobalShortcut::GrabResult result) {
    switch (result) {
    case GlobalShortcut::GrabResult::grabbed:
        return QStringLiteral("grabbed");
    case GlobalShortcut::GrabResult::inUse:
        return QStringLiteral("the combination is in use by another program");
    case GlobalShortcut::GrabResult::unknownKey:
        return QStringLiteral("the key is not on this keyboard");
    case GlobalShortcut::GrabResult::unavailable:
        return QStringLiteral("no X11 display connection, the global hot key is off");
    case GlobalShortcut::GrabResult::failed:
        break;
    }
    return QStringLiteral("the grab was refused");
}

GlobalShortcutManager::Status statusOf(GlobalShortcut::GrabResult result) {
    switch (result) {
    case GlobalShortcut::GrabResult::grabbed:
        return GlobalShortcutManager::Status::registered;
    case GlobalShortcut::GrabResult::inUse:
        return GlobalShortcutManager::Status::inUse;
    case GlobalShortcut::GrabResult::unavailable:
        return GlobalShortcutManager::Status::unavailable;
    case GlobalShortcut::GrabResult::unknownKey:
    case GlobalShortcut::GrabResult::failed:
        break;
    }
    return GlobalShortcutManager::Status::failed;
}

} // namespace

GlobalShortcutManager::GlobalShortcutManager(std::unique_ptr<GlobalShortcut> grabber,
                                             std::function<bool()> isApplicationWindowKey, QObject* parent)
    : QObject(parent)
    , m_grabber(std::move(grabber))
    , m_isApplicationWindowKey(std::move(isApplicationWindowKey)) {
    connect(m_grabber.get(), &GlobalShortcut::activated, this, &GlobalShortcutManager::onActivated);
    if (m_grabber->isAvailable()) {
        Log::line(QStringLiteral("Successfully installed hotkey event handler"));
    } else {
        Log::line(QStringLiteral("Error installing event handler: no X11 display connection, the global "
                                 "hot key is off"));
    }
}

GlobalShortcutManager::~GlobalShortcutManager() {
    // Empty while suspended, when the grab has already been let go.
    if (m_grabbed) {
        m_grabber->release(*m_grabbed);
    }
}

// "⇧⌘Left" gives 0x0200 | 0x0100 = 0x0300 and the name "LEFT", code 123. The glyphs may come in
// any order, and a repeated one changes nothing because the bits are or-ed. Text with glyphs alone
// leaves an empty name, which gets the S key.
HotKeyCombination GlobalShortcutManager::parseShortcut(const QString& text) {
    HotKeyCombination combination;
    QString name;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'⌃':
            combination.modifiers |= HotKeyCombination::controlMask;
            break;
        case u'⌥':
            combination.modifiers |= HotKeyCombination::optionMask;
            break;
        case u'⇧':
            combination.modifiers |= HotKeyCombination::shiftMask;
            break;
        case u'⌘':
            combination.modifiers |= HotKeyCombination::commandMask;
            break;
        default:
            name.append(c);
        }
    }
    combination.keyCode = keyCode(name.toUpper());
    return combination;
}

quint32 GlobalShortcutManager::keyCode(const QString& name) {
    for (const KeyName& entry : keyNames) {
        if (name == QStringView(entry.name)) {
            return entry.code;
        }
    }
    return unknownKeyCode;
}

namespace {

// The key name of a shortcut text: everything that is not a modifier glyph, upper-cased.
QString keyNameOf(const QString& text) {
    // Must hold the same glyphs that parseShortcut takes out, or knowsKey would judge another name
    // than the one looked up for the grab.
    static const QString glyphs = QStringLiteral("⌃⌥⇧⌘");
    QString name;
    for (const QChar c : text) {
        if (!glyphs.contains(c)) {
            name.append(c);
        }
    }
    return name.toUpper();
}

} // namespace

bool GlobalShortcutManager::knowsKey(const QString& text) {
    const QString name = keyNameOf(text);
    return std::any_of(keyNames.begin(), keyNames.end(),
                       [&name](const KeyName& entry) { return name == QStringView(entry.name); });
}

GlobalShortcutManager::Registration GlobalShortcutManager::registerHotKey(const QString& text) {
    Registration registration;
    registration.requested = text;
    QString effective = text;
    if (!knowsKey(text)) {
        // The settings may hold a shortcut this table cannot grab (written elsewhere, or by an older
        // version); it becomes the S key with its modifiers, and that must not go unnoticed.
        Log::write("Hot key %1: the key \"%2\" is not known; the S key is registered in its place", text,
                   keyNameOf(text));
    }
    HotKeyCombination combination = parseShortcut(text);
    // A known key does not help here: for "F5" the grab is for ⌃⌥S, requested stays "F5" and
    // active becomes "⌃⌥S".
    if (combination.modifiers == 0) {
        Log::write("Hot key %1 has no modifier and would take that key from every program; registering %2 "
                   "instead",
                   text, fallbackShortcut);
        effective = fallbackShortcut;
        combination = parseShortcut(effective);
    }

    // Reads and clears the flag in one step: the suspension ends whether or not the grab succeeds,
    // and the failure branch needs to know that the old grab was let go.
    const bool wasSuspended = std::exchange(m_suspended, false);
    const GlobalShortcut::GrabResult result = m_grabber->grab(combination);
    if (result == GlobalShortcut::GrabResult::grabbed) {
        // Registering the held combination again must skip the release, which would drop the grab
        // just made.
        if (m_grabbed && *m_grabbed != combination) {
            m_grabber->release(*m_grabbed);
        }
        m_grabbed = combination;
        registration.status = Status::registered;
        registration.active = effective;
        Log::write("Successfully registered hot key: %1 with keyCode: %2, modifiers: %3", effective,
                   combination.keyCode, combination.modifiers);
    } else {
        registration.status = statusOf(result);
        Log::write("Error registering hot key: %1 (%2)", effective, describe(result));
        // Copied before setRegistration overwrites it. Without a suspension the old grab was not
        // touched, so this text still describes m_grabbed.
        QString previous = m_registration.active;
        if (wasSuspended && !previous.isEmpty()) {
            // The previous hot key was let go only for recording; it stays the hot key.
            const HotKeyCombination old = parseShortcut(previous);
            if (m_grabber->grab(old) == GlobalShortcut::GrabResult::grabbed) {
                m_grabbed = old;
            } else {
                previous.clear();
            }
        }
        // Empty when nothing is held, whether there was no earlier hot key or its grab was refused
        // just now; resume then has nothing to bring back.
        registration.active = m_grabbed ? previous : QString();
    }
    setRegistration(std::move(registration));
    return m_registration;
}

void GlobalShortcutManager::unregisterHotKey() {
    if (m_grabbed) {
        m_grabber->release(*m_grabbed);
        m_grabbed.reset();
    }
    // Clearing the flag and the active text keeps a later resume from grabbing the hot key again.
    m_suspended = false;
    setRegistration({});
}

void GlobalShortcutManager::suspend() {
    if (m_suspended) {
        return;
    }
    // Set even when nothing is grabbed, so isSuspended holds for the whole recording.
    // m_registration stays as it is, since resume parses its active text.
    m_suspended = true;
    if (m_grabbed) {
        m_grabber->release(*m_grabbed);
        m_grabbed.reset();
    }
}

void GlobalShortcutManager::resume() {
    // The exchange comes first so that the flag is cleared even when there is no text to grab; a
    // call without a suspension changes nothing.
    if (!std::exchange(m_suspended, false) || m_registration.active.isEmpty()) {
        return;
    }
    const HotKeyCombination combination = parseShortcut(m_registration.active);
    const GlobalShortcut::GrabResult result = m_grabber->grab(combination);
    if (result == GlobalShortcut::GrabResult::grabbed) {
        m_grabbed = combination;
        return;
    }
    // Another program took the combination while it was let go.
    Log::write("Error registering hot key: %1 (%2)", m_registration.active, describe(result));
    Registration registration = m_registration;
    registration.status = statusOf(result);
    registration.active.clear();
    setRegistration(std::move(registration));
}

void GlobalShortcutManager::handleHotKeyNotification(bool applicationWindowWasKey) {
    NotificationCenter& center = NotificationCenter::defaultCenter();
    if (applicationWindowWasKey) {
        Log::line(QStringLiteral("🔍 App window already active, closing window"));
        center.post(NotificationNames::togglePopover);
    } else {
        center.post(NotificationNames::showWindowWithoutActivation);
    }
}

void GlobalShortcutManager::onActivated(const HotKeyCombination& combination) {
    // Drops a press of a combination other than the current one, and any press while nothing is
    // held, such as one delivered after suspend.
    if (!m_grabbed || combination != *m_grabbed) {
        return;
    }
    // Asked now: while the grab is active the window system may already report no focus window, and
    // by the next turn of the event loop the answer could be that.
    const bool applicationWindowWasKey = m_isApplicationWindowKey && m_isApplicationWindowKey();
    Log::line(QStringLiteral("🔥 Hotkey triggered! Executing on main thread"));
    // The answer travels by value, so a focus change before the posted call runs does not alter
    // which notification is sent.
    MainQueue::post(this, [applicationWindowWasKey] {
        Log::line(QStringLiteral("🔔 Calling handleHotKeyNotification"));
        handleHotKeyNotification(applicationWindowWasKey);
    });
}

// The one place that changes m_registration. It is stored before the signal, so a listener that
// calls registration() sees the new outcome. suspend and a successful resume do not come through
// here, as the hot key they describe stays the same.
void GlobalShortcutManager::setRegistration(Registration registration) {
    m_registration = std::move(registration);
    Q_EMIT registrationChanged();
}

} // namespace tivora

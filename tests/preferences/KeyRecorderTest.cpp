/*
 * Tests turning key presses into shortcut texts, first through the static conversion and then
 * through a recorder with its on and off state. A press is converted only while recording; one
 * that makes no shortcut is ignored and leaves the recording running, and so does a successful
 * one. Escape or losing the keyboard ends it, and the signal spies check that each change of state
 * is announced once.
 */
#include "preferences/KeyRecorder.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using tivora::KeyRecorder;
using Outcome = tivora::KeyRecorder::Outcome;

namespace {

constexpr auto ctrl = Qt::ControlModifier;
constexpr auto alt = Qt::AltModifier;
constexpr auto shift = Qt::ShiftModifier;
// The Super key arrives as Qt's Meta modifier and is written ⌘.
constexpr auto super = Qt::MetaModifier;

TEST(KeyRecorderTest, ShortcutTexts) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
    };
    // The modifiers come out in the fixed order ⌃⌥⇧⌘, however the flags are combined. Qt reports
    // Shift+Tab as Backtab, which has to become Tab with ⇧. The keypad flag leaves no trace in the
    // text, so 7 on the keypad reads like 7 in the number row, while Return and Enter keep
    // separate names.
    for (const Case& c : {
             Case{Qt::Key_S, ctrl | alt, "⌃⌥S"},
             Case{Qt::Key_F5, super | shift, "⇧⌘F5"},
             Case{Qt::Key_A, super | shift | alt | ctrl, "⌃⌥⇧⌘A"},
             Case{Qt::Key_Q, alt, "⌥Q"},
             // A letter from a layout that reports it in lower case is upper-cased.
             Case{0x00E5, alt, "⌥Å"},
             Case{Qt::Key_Return, ctrl, "⌃Return"},
             Case{Qt::Key_Enter, ctrl | Qt::KeypadModifier, "⌃Enter"},
             Case{Qt::Key_Tab, alt, "⌥Tab"},
             Case{Qt::Key_Backtab, alt | shift, "⌥⇧Tab"},
             Case{Qt::Key_Space, super, "⌘Space"},
             Case{Qt::Key_F1, ctrl, "⌃F1"},
             Case{Qt::Key_F12, ctrl, "⌃F12"},
             Case{Qt::Key_Left, ctrl, "⌃Left"},
             Case{Qt::Key_Right, ctrl, "⌃Right"},
             Case{Qt::Key_Down, ctrl, "⌃Down"},
             Case{Qt::Key_Up, ctrl, "⌃Up"},
             Case{Qt::Key_Comma, ctrl, "⌃,"},
             Case{Qt::Key_Exclam, ctrl | shift, "⌃⇧!"},
             Case{Qt::Key_7, ctrl | Qt::KeypadModifier, "⌃7"},
         }) {
        SCOPED_TRACE(c.text);
        const auto text = KeyRecorder::shortcutText(c.key, c.modifiers);
        ASSERT_TRUE(text);
        EXPECT_EQ(*text, QString::fromUtf8(c.text));
    }
}

TEST(KeyRecorderTest, KeysThatMakeNoShortcut) {
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
    };
    // The keypad flag does not count as a modifier, so 5 on the keypad is as bare as a plain S. A
    // modifier key pressed alone already carries its own flag and has to be recognised by its key
    // instead. Home and F13 have a real modifier but no text to show.
    for (const Case& c : {
             Case{"no modifier", Qt::Key_S, Qt::NoModifier},
             Case{"keypad flag only", Qt::Key_5, Qt::KeypadModifier},
             Case{"control alone", Qt::Key_Control, ctrl},
             Case{"shift alone", Qt::Key_Shift, shift},
             Case{"alt alone", Qt::Key_Alt, alt},
             Case{"super alone", Qt::Key_Meta, super},
             Case{"left super key", Qt::Key_Super_L, super},
             Case{"alt gr", Qt::Key_AltGr, ctrl},
             Case{"caps lock", Qt::Key_CapsLock, ctrl},
             Case{"num lock", Qt::Key_NumLock, ctrl},
             Case{"key without a character", Qt::Key_Home, ctrl},
             Case{"F13 has no name", Qt::Key_F13, ctrl},
             Case{"unknown key", Qt::Key_unknown, ctrl},
             Case{"no key", 0, ctrl},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(KeyRecorder::shortcutText(c.key, c.modifiers));
    }
}

TEST(KeyRecorderTest, RecordsOnlyWhileRecordingAndEscapeOrALostKeyboardStops) {
    KeyRecorder recorder;
    QSignalSpy recorded(&recorder, &KeyRecorder::keyRecorded);
    QSignalSpy recording(&recorder, &KeyRecorder::isRecordingChanged);

    // A complete shortcut, refused only because recording has not begun.
    EXPECT_EQ(recorder.handleKeyPress(Qt::Key_S, ctrl | alt), Outcome::ignored);
    EXPECT_EQ(recorded.size(), 0);

    recorder.setRecording(true);
    // Neither a bare letter nor a modifier on its way down ends the recording; the user can go on
    // to press the full combination.
    EXPECT_EQ(recorder.handleKeyPress(Qt::Key_S, Qt::NoModifier), Outcome::ignored);
    EXPECT_EQ(recorder.handleKeyPress(Qt::Key_Control, ctrl), Outcome::ignored);
    EXPECT_EQ(recorder.handleKeyPress(Qt::Key_K, ctrl | super), Outcome::recorded);
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(recorded.at(0).at(0).toString(), QStringLiteral("⌃⌘K"));
    // Recording goes on until its owner ends it.
    EXPECT_TRUE(recorder.isRecording());

    // Escape stops with modifiers held too, and records nothing.
    EXPECT_EQ(recorder.handleKeyPress(Qt::Key_Escape, ctrl | alt), Outcome::cancelled);
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(recorded.size(), 1);
    // One signal for the start and one for the stop; the presses in between add none.
    ASSERT_EQ(recording.size(), 2);
    EXPECT_FALSE(recording.at(1).at(0).toBool());
    // Once stopped, Escape is not taken by the recorder any more.
    EXPECT_EQ(recorder.handleKeyPress(Qt::Key_Escape, Qt::NoModifier), Outcome::ignored);

    // Losing the keyboard stops it the same way; without a recording it changes nothing.
    recorder.setRecording(true);
    recorder.handleKeyboardLost();
    EXPECT_FALSE(recorder.isRecording());
    recorder.handleKeyboardLost();
    // The second start and the first loss add two signals to the earlier two; the repeated loss
    // adds none.
    EXPECT_EQ(recording.size(), 4);
    EXPECT_EQ(recorded.size(), 1);
}

} // namespace

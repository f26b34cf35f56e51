#pragma once

#include <QObject>
#include <QString>
#include <Qt>
#include <optional>

namespace tivora {

// The logic of the shortcut recorder: turns one key press into the text form of a global shortcut, the
// modifier glyphs in the order ⌃ (Control) ⌥ (Alt) ⇧ (Shift) ⌘ (Super), then the key name, e.g.
// "⌃⌥S" or "⇧⌘F5". Widgets hand it their key presses; it works on Qt's key codes only, so it needs no
// display. Main thread only.
class KeyRecorder : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isRecording READ isRecording WRITE setRecording NOTIFY isRecordingChanged)

public:
    enum class Outcome {
        // Not recording, or a key that makes no shortcut (no modifier, a modifier key alone, a key
        // without a name); recording goes on.
        ignored,
        // Escape: recording stops without a result.
        cancelled,
        // `keyRecorded` was emitted; the owner ends the recording.
        recorded,
    };

    explicit KeyRecorder(QObject* parent = nullptr);

    bool isRecording() const { return m_isRecording; }
    void setRecording(bool recording);

    // One key press (`key` as in QKeyEvent::key). The widget takes every press while recording, ignored
    // ones included, so that Return or Escape never reach the screen's buttons.
    Outcome handleKeyPress(int key, Qt::KeyboardModifiers modifiers);

    // The widget lost the keyboard (another window or program took it, or the panel was hidden): a
    // recording cannot hear keys any more and stops without a result, as with Escape, so that the hot
    // key does not stay released until the user comes back.
    void handleKeyboardLost();

    // The shortcut text of a key press, or nothing when it makes no shortcut. Escape is not special here.
    static std::optional<QString> shortcutText(int key, Qt::KeyboardModifiers modifiers);
    // The name of a key: "Return", "Tab", "Space", "Enter", "F1"…"F12", "Left", "Right", "Down", "Up",
    // or the key's character in upper case; nothing for modifier keys and keys without a character.
    static std::optional<QString> keyName(int key);

Q_SIGNALS:
    void isRecordingChanged(bool isRecording);
    void keyRecorded(const QString& shortcut);

private:
    bool m_isRecording = false;
};

} // namespace tivora

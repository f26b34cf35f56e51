#include "preferences/KeyRecorder.h"

namespace tivora {

KeyRecorder::KeyRecorder(QObject* parent)
    : QObject(parent) {}

void KeyRecorder::setRecording(bool recording) {
    if (m_isRecording == recording) {
        return;
    }
    m_isRecording = recording;
    Q_EMIT isRecordingChanged(recording);
}

KeyRecorder::Outcome KeyRecorder::handleKeyPress(int key, Qt::KeyboardModifiers modifiers) {
    if (!m_isRecording) {
        return Outcome::ignored;
    }
    // Escape stops, whatever modifiers are held.
    if (key == Qt::Key_Escape) {
        setRecording(false);
        return Outcome::cancelled;
    }
    const auto text = shortcutText(key, modifiers);
    if (!text) {
        return Outcome::ignored;
    }
    Q_EMIT keyRecorded(*text);
    return Outcome::recorded;
}

void KeyRecorder::handleKeyboardLost() {
    setRecording(false);
}

std::optional<QString> KeyRecorder::shortcutText(int key, Qt::KeyboardModifiers modifiers) {
    // Caps Lock, Num Lock and the keypad flag are no modifiers of a shortcut.
    if (!(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier))) {
        return std::nullopt;
    }
    const auto name = keyName(key);
    if (!name) {
        return std::nullopt;
    }
    QString text;
    if (modifiers & Qt::ControlModifier) {
        text += QStringLiteral("⌃");
    }
    if (modifiers & Qt::AltModifier) {
        text += QStringLiteral("⌥");
    }
    if (modifiers & Qt::ShiftModifier) {
        text += QStringLiteral("⇧");
    }
    if (modifiers & Qt::MetaModifier) {
        text += QStringLiteral("⌘");
    }
    return text + *name;
}

std::optional<QString> KeyRecorder::keyName(int key) {
    switch (key) {
    case Qt::Key_Return:
        return QStringLiteral("Return");
    case Qt::Key_Tab:
    case Qt::Key_Backtab: // Shift+Tab arrives as its own key
        return QStringLiteral("Tab");
    case Qt::Key_Space:
        return QStringLiteral("Space");
    case Qt::Key_Enter:
        return QStringLiteral("Enter");
    case Qt::Key_Left:
        return QStringLiteral("Left");
    case Qt::Key_Right:
        return QStringLiteral("Right");
    case Qt::Key_Down:
        return QStringLiteral("Down");
    case Qt::Key_Up:
        return QStringLiteral("Up");
    default:
        break;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        return QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    }
    // Qt gives a key with a character its Unicode code point; function, modifier and other special
    // keys lie from 0x01000000 up and have no character.
    if (key <= 0x20 || key >= 0x01000000 || !QChar::isPrint(static_cast<char32_t>(key))) {
        return std::nullopt;
    }
    const char32_t character = static_cast<char32_t>(key);
    return QString::fromUcs4(&character, 1).toUpper();
}

} // namespace tivora

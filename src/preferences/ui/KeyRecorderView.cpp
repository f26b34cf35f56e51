#include "preferences/ui/KeyRecorderView.h"

#include <QKeyEvent>
#include <QTimer>

namespace tivora {

KeyRecorderView::KeyRecorderView(QWidget* parent)
    : QWidget(parent) {
    setFixedSize(0, 0);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    connect(&m_recorder, &KeyRecorder::isRecordingChanged, this, &KeyRecorderView::onRecordingChanged);
}

void KeyRecorderView::onRecordingChanged(bool recording) {
    if (!recording) {
        return;
    }
    // On the next turn: the overlay that holds this view is shown in the same turn that starts recording.
    QTimer::singleShot(0, this, [this] {
        if (m_recorder.isRecording()) {
            setFocus(Qt::OtherFocusReason);
        }
    });
}

bool KeyRecorderView::event(QEvent* event) {
    // Claiming the press keeps any shortcut of the window (Return for Save, Escape for Cancel) from
    // firing; the press then arrives here as a key press.
    if (event->type() == QEvent::ShortcutOverride && m_recorder.isRecording()) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void KeyRecorderView::keyPressEvent(QKeyEvent* event) {
    if (!m_recorder.isRecording()) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Auto-repeat of a held combination would record it again.
    if (!event->isAutoRepeat()) {
        m_recorder.handleKeyPress(event->key(), event->modifiers());
    }
    event->accept();
}

void KeyRecorderView::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    m_recorder.handleKeyboardLost();
}

void KeyRecorderView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_recorder.handleKeyboardLost();
}

bool KeyRecorderView::focusNextPrevChild(bool next) {
    // Tab is a key to record (or to ignore), not a way out of the recorder.
    if (m_recorder.isRecording()) {
        return false;
    }
    return QWidget::focusNextPrevChild(next);
}

} // namespace tivora

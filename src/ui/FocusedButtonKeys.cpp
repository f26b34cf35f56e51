#include "ui/FocusedButtonKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

namespace tivora {

namespace {

bool isPlainReturn(const QKeyEvent* key) {
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

FocusedButtonKeys::FocusedButtonKeys(QWidget* window)
    : QObject(window)
    , m_window(window) {
    // On the application, not the window: the key must be seen at the button, before a screen between
    // the button and the window (or a shortcut) takes it for something else.
    qApp->installEventFilter(this);
}

FocusedButtonKeys::~FocusedButtonKeys() {
    qApp->removeEventFilter(this);
}

bool FocusedButtonKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) {
        return false;
    }
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (button == nullptr || button != m_window->focusWidget() || button->isCheckable() ||
        !button->isEnabled()) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!isPlainReturn(key)) {
        return false;
    }
    event->accept();
    if (event->type() == QEvent::KeyPress && !key->isAutoRepeat()) {
        // The click may close the screen that holds the button: nothing here touches it afterwards.
        button->click();
    }
    return true;
}

} // namespace tivora

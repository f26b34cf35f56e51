#include "app/PanelDialogs.h"

#include "platform/MainQueue.h"
#include "platform/X11InputFocus.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <utility>

namespace tivora {

PanelDialogs::PanelDialogs(QWidget* panel)
    : QObject(panel)
    , m_panel(panel) {
    // The dialogs are made and shown by the screens in the panel: their hiding is seen application-wide.
    qApp->installEventFilter(this);
}

PanelDialogs::~PanelDialogs() {
    qApp->removeEventFilter(this);
}

bool PanelDialogs::isPanelDialog(const QObject* object) const {
    const auto* dialog = qobject_cast<const QDialog*>(object);
    return dialog != nullptr && dialog->isWindow() && dialog->parentWidget() != nullptr &&
           dialog->parentWidget()->window() == m_panel;
}

bool PanelDialogs::isWindowThatTakesTheKeyboard(const QObject* object) const {
    const auto* widget = qobject_cast<const QWidget*>(object);
    if (widget == nullptr || !widget->isWindow() || widget == m_panel) {
        return false;
    }
    // Menus and popovers hand the keyboard back themselves, or never take it.
    const Qt::WindowType type = widget->windowType();
    return type != Qt::Popup && type != Qt::ToolTip &&
           !widget->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus);
}

bool PanelDialogs::hadKeyboard(const QWidget& window) const {
    const QWindow* handle = window.windowHandle();
    if (handle == nullptr) {
        return false;
    }
    if (QGuiApplication::focusWindow() == handle) {
        return true;
    }
    // Workaround: without a window manager Qt gives a window the keyboard as a button goes down in it,
    // and hears of it from the X server only after that press: a click on a window's Close button (About
    // over the panel that has the keyboard) closes the window before Qt knows that it had the keyboard,
    // which then falls to the root window. The X server knew, and was asked as the window began to hide.
    return m_hidingWithKeyboard == handle;
}

void PanelDialogs::nativeVisibilityChanging(bool visible) {
    auto* handle = qobject_cast<QWindow*>(sender());
    if (visible || handle == nullptr) {
        return;
    }
    // Asked before Qt unmaps the window, on Qt's own connection, after the press's request for the
    // keyboard: once the window is unmapped the keyboard lies on the root window, whichever window let it
    // go. Only while the panel, which would take it, is on the screen.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    const bool held =
        m_panel->isVisible() && x11 != nullptr &&
        X11InputFocus::heldByClosingWindowWithoutWindowManager(x11->connection(), handle->winId());
    m_hidingWithKeyboard = held ? handle : nullptr;
}

QDialog* PanelDialogs::openModalDialog() const {
    // The modal dialog opened last (an alert over a sheet) lies on top.
    if (QWidget* modal = QApplication::activeModalWidget(); isPanelDialog(modal) && modal->isVisible()) {
        return static_cast<QDialog*>(modal);
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (isPanelDialog(widget) && widget->isVisible() && widget->isModal()) {
            return static_cast<QDialog*>(widget);
        }
    }
    return nullptr;
}

bool PanelDialogs::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Hide:
        if (event->spontaneous()) {
            break;
        }
        if (watched == m_panel) {
            hideSheets();
        } else if (isWindowThatTakesTheKeyboard(watched)) {
            if (!m_movingSheets && hadKeyboard(*static_cast<QWidget*>(watched))) {
                // Closing with the keyboard: the window system takes it away only a moment later (the
                // application's active window is let go already). One closing without it leaves the
                // keyboard where the user has put it, in another program maybe.
                giveKeyboardBack();
            }
            m_hidingWithKeyboard = nullptr;
        }
        break;
    case QEvent::Show:
        if (!event->spontaneous() && watched != m_panel && isWindowThatTakesTheKeyboard(watched) &&
            QGuiApplication::platformName() == QLatin1String("xcb")) {
            // Its native window announces that it hides before Qt unmaps it: the widget hears of it after.
            if (const QWindow* handle = static_cast<QWidget*>(watched)->windowHandle()) {
                connect(handle, &QWindow::visibleChanged, this, &PanelDialogs::nativeVisibilityChanging,
                        Qt::UniqueConnection);
            }
        }
        if (watched == m_panel && !event->spontaneous() && !m_hiddenSheets.isEmpty()) {
            // Once the panel is on the screen: a sheet stands over its window.
            MainQueue::post(this, [this] { showSheets(); });
        }
        break;
    case QEvent::WindowActivate:
        if (watched == m_panel) {
            if (QDialog* dialog = openModalDialog()) {
                dialog->raise();
                dialog->activateWindow();
            }
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void PanelDialogs::hideSheets() {
    m_movingSheets = true;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (isPanelDialog(dialog) && dialog->isVisible() && dialog->windowModality() == Qt::WindowModal) {
            m_hiddenSheets.append(dialog);
            // Closed while hidden (the session ended): it stays closed. Once per sheet, however often the
            // panel hides it.
            connect(dialog, &QDialog::finished, this, &PanelDialogs::forgetSheet, Qt::UniqueConnection);
            dialog->hide();
        }
    }
    m_movingSheets = false;
}

void PanelDialogs::forgetSheet() {
    m_hiddenSheets.removeAll(qobject_cast<QDialog*>(sender()));
}

void PanelDialogs::showSheets() {
    const QList<QPointer<QDialog>> sheets = std::exchange(m_hiddenSheets, {});
    if (!m_panel->isVisible()) {
        m_hiddenSheets = sheets;
        return;
    }
    for (const QPointer<QDialog>& sheet : sheets) {
        if (sheet) {
            // Shown as it was left: a dialog shown the usual way moves the keyboard to its first field
            // and selects the text there, which the next key would replace.
            const bool withoutActivating = sheet->testAttribute(Qt::WA_ShowWithoutActivating);
            sheet->setAttribute(Qt::WA_ShowWithoutActivating);
            sheet->show();
            sheet->setAttribute(Qt::WA_ShowWithoutActivating, withoutActivating);
            sheet->raise();
            sheet->activateWindow();
        }
    }
}

void PanelDialogs::giveKeyboardBack() {
    // A turn later: the window has let the keyboard go by then, and a dialog opened right after it (the
    // export's alert after its save dialog) keeps it.
    MainQueue::post(this, [this] {
        if (!m_panel->isVisible()) {
            return;
        }
        const QWidget* active = QApplication::activeWindow();
        if (active != nullptr && active != m_panel && active->isVisible()) {
            return;
        }
        if (QDialog* dialog = openModalDialog()) {
            dialog->activateWindow();
            return;
        }
        m_panel->activateWindow();
    });
}

} // namespace tivora

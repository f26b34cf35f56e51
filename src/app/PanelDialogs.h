#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QDialog;
class QWidget;
class QWindow;

namespace tivora {

// Keeps the panel's dialogs (the saved-search editor, the export's save dialog and alert, the reset
// confirmation) with the panel. They are windows of their own, and a window manager that treats the
// panel as a tool window, or a desktop without one, leaves them apart from it:
// - a window of the program (a dialog of the panel, About, an alert) that closes while it has the
//   keyboard gives it back to the panel on the screen, where Qt puts it back on the control that had
//   it; one that closes without the keyboard (the editor closed by an ended session while the user
//   types in another program) leaves it where it is;
// - while a modal dialog of the panel is open, the panel hands the keyboard on to it;
// - hiding the panel hides its open sheets (window-modal dialogs) with it, and showing the panel brings
//   them back, so a sheet never floats alone on the desktop.
//
// Main thread only. Lives as a child of the panel.
class PanelDialogs : public QObject {
    Q_OBJECT
public:
    explicit PanelDialogs(QWidget* panel);
    ~PanelDialogs() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isPanelDialog(const QObject* object) const;
    // A window of the program, other than the panel, that takes the keyboard when it shows.
    bool isWindowThatTakesTheKeyboard(const QObject* object) const;
    // Whether `window`, which is hiding, had the keyboard.
    bool hadKeyboard(const QWidget& window) const;
    // The native window of a window that takes the keyboard (the sender) turns visible or hidden.
    void nativeVisibilityChanging(bool visible);
    // The open modal dialog of the panel that should have the keyboard, or null.
    QDialog* openModalDialog() const;
    void hideSheets();
    void showSheets();
    // A hidden sheet that finished (the sender) is not shown again.
    void forgetSheet();
    void giveKeyboardBack();

    QWidget* m_panel;
    QList<QPointer<QDialog>> m_hiddenSheets;
    // The native window that the X server saw holding the keyboard as it began to hide, if any.
    QPointer<QWindow> m_hidingWithKeyboard;
    bool m_movingSheets = false;
};

} // namespace tivora

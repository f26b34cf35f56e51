#pragma once

#include <QObject>

class QWidget;

namespace tivora {

// In `window`, Return and Enter (the keypad's too) press the button that has the keyboard, as Space
// does: whoever tabbed to a button (Export, Back, the sign-in button, Preferences' Cancel) and confirms
// means that button, as in a desktop dialog, where Return presses the focused push button. Buttons
// that toggle (switches, segments, check boxes) are left alone, so there the key goes on to the screen
// (Preferences save), as a dialog's default button takes it.
//
// The key is claimed before any shortcut of the screen, so a focused button wins over the screen's own
// Return. An open drop-down list still takes its keys first: its filter is installed when it opens,
// after this one, and sees them before it. A held key presses the button once.
//
// One for the window, owned by it, for every button in it, whatever screen it shows. Main thread only.
class FocusedButtonKeys : public QObject {
    Q_OBJECT

public:
    explicit FocusedButtonKeys(QWidget* window);
    ~FocusedButtonKeys() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
};

} // namespace tivora

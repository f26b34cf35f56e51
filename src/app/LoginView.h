#pragma once

#include "backend/LoginViewModel.h"

#include <QWidget>

class QLabel;
class QStackedWidget;

namespace tivora {

class AuthManager;
class IconTextButton;
class NotificationCenter;
class WebAuthPresenter;

// The panel's content while nobody is signed in: the logo, the name and one button that opens the web
// sign-in sheet over the panel. While the sign-in runs it shows a progress indicator; a failure shows
// its reason under the title. The state lives in `LoginViewModel`.
class LoginView : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize minimumContentSize{500, 550};

    // `presenter` opens the sign-in sheet; it must outlive every sign-in the view starts (the view is
    // replaced while the panel shows, a sign-in goes on), so its owner is the application.
    LoginView(AuthManager& authManager, NotificationCenter& notifications, WebAuthPresenter& presenter,
              QWidget* parent = nullptr);
    ~LoginView() override;

    LoginViewModel& model() { return m_model; }

    // The form is rebuilt whenever the panel shows or takes the keyboard. A new form takes the keyboard
    // of the one it replaces: the button has it when the old one had it, or had it when the sign-in
    // under way began (it then takes it once the sign-in has ended).
    bool buttonHoldsKeyboard() const;
    void giveButtonTheKeyboard();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void render();
    void updateColours();

    LoginViewModel m_model;
    QLabel* m_logo = nullptr;
    QLabel* m_error = nullptr;
    QStackedWidget* m_action = nullptr;
    IconTextButton* m_button = nullptr;
    QLabel* m_progressText = nullptr;
    bool m_appeared = false;
    // The button had the keyboard when the sign-in under way began.
    bool m_keyboardOnButton = false;
};

} // namespace tivora

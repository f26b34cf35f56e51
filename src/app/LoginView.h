#pragma once

#include "app/SignInSheetProcess.h"
#include "backend/LoginViewModel.h"

#include <QWidget>

class QLabel;
class QStackedWidget;

namespace tivora {

class AuthManager;
class ClickMonitor;
class IconTextButton;
class NotificationCenter;

// The panel's content while nobody is signed in: the logo, the name and one button that opens the web
// sign-in sheet over the panel. While the sign-in runs it shows a progress indicator; a failure shows
// its reason under the title. The state lives in `LoginViewModel`.
class LoginView : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize minimumContentSize{500, 550};

    // `clickMonitor` (may be null, must outlive the view) counts clicks in the sign-in sheet as ours.
    LoginView(AuthManager& authManager, NotificationCenter& notifications,
              ClickMonitor* clickMonitor = nullptr, QWidget* parent = nullptr);
    ~LoginView() override;

    LoginViewModel& model() { return m_model; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void render();
    void updateColours();

    SignInSheetProcess m_presenter;
    LoginViewModel m_model;
    QLabel* m_logo = nullptr;
    QLabel* m_error = nullptr;
    QStackedWidget* m_action = nullptr;
    IconTextButton* m_button = nullptr;
    QLabel* m_progressText = nullptr;
    bool m_appeared = false;
};

} // namespace tivora

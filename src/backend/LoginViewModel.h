#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <optional>

namespace tivora {

class AuthManager;
class NotificationCenter;
class WebAuthPresenter;

// The state of the sign-in view: idle (the button), working or opening (a progress indicator with its
// text), or failed (idle with the failure text). The view draws this state and forwards the button,
// its own appearance and windows closing. A view made while a sign-in is under way shows it working,
// and every view goes back to idle when the sign-in ends, whichever view started it.
//
// The failure text lives in the session manager's `authError`, not here: the sign-in content is
// rebuilt while the web sheet closes, and a new view must still show why the sign-in failed. A press
// of the button clears it.
//
// Main thread only.
class LoginViewModel : public QObject {
    Q_OBJECT
public:
    // `authManager` and `presenter` must outlive the model and every sign-in it starts;
    // "AuthenticationSessionStarting" is heard on `notifications`. `startDelay` is the pause between the
    // press and opening the sheet (it lets the progress indicator appear first).
    LoginViewModel(AuthManager& authManager, WebAuthPresenter& presenter, NotificationCenter& notifications,
                   std::chrono::milliseconds startDelay = std::chrono::milliseconds(300),
                   QObject* parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    bool isAuthSessionStarting() const { return m_isAuthSessionStarting; }
    // "Sign-in failed: " and the reason, or none.
    std::optional<QString> errorMessage() const;
    // "Opening login page..." while the page is being opened, else "Authenticating...".
    QString progressText() const;
    // The button is hidden and disabled while a sign-in is under way.
    bool isButtonEnabled() const { return !m_isLoading && !m_isAuthSessionStarting; }

    // The button: clears the earlier failure at once, then signs in through the web sheet; while the
    // sheet of a sign-in is still open, brings that sheet forward instead.
    void signIn();
    // The view came on screen: back to idle (a failure text stays), unless a sign-in is under way; its
    // open sheet then comes forward.
    void appeared();
    // A window closed: back to idle.
    void windowClosed();

Q_SIGNALS:
    void changed();

private:
    void setLoading(bool loading, bool starting);

    AuthManager& m_authManager;
    WebAuthPresenter& m_presenter;
    std::chrono::milliseconds m_startDelay;
    bool m_isLoading = false;
    bool m_isAuthSessionStarting = false;
};

} // namespace tivora

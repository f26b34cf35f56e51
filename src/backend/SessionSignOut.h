#pragma once

#include <QObject>
#include <functional>

namespace tivora {

class AuthManager;

// The program's one user-requested sign-out (the tray menu's Sign Out and the preferences' button). The
// session ends locally at once: the stored token is read, "api/logout" is sent with it in the
// background, and the session manager signs out without waiting for the answer. The work still under
// way (the secret store's removal and the logout request) is counted, so that quitting can wait for it
// for a bounded time and a slow backend never keeps the session stored or the program running.
//
// Main thread only. Every step is bound to this object; the application keeps it as long as the
// session manager.
class SessionSignOut : public QObject {
    Q_OBJECT

public:
    // `authManager` must outlive this object.
    explicit SessionSignOut(AuthManager& authManager, QObject* parent = nullptr);

    // Starts a sign-out. `signedOut` (optional) runs once the local sign-out has finished, that is once
    // the stored session is gone, whatever the backend does.
    void signOut(std::function<void()> signedOut = {});

    // True while nothing started here is under way.
    bool isIdle() const { return m_pending == 0; }

Q_SIGNALS:
    // The last piece of work under way has ended.
    void becameIdle();

private:
    void finishOne();

    AuthManager& m_authManager;
    int m_pending = 0;
};

} // namespace tivora

#pragma once

#include "backend/AppUser.h"
#include "backend/KeychainQueue.h"
#include "backend/SignInError.h"
#include "backend/WebAuthPresenter.h"
#include "models/Expected.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tivora {

namespace Backend {
struct SessionInfo;
}

class CatalogSessionTarget;
class NotificationCenter;

// Who is signed in, for the whole program. The application creates one and keeps it for the process
// lifetime. It restores the stored session at launch (no network request), signs in through a private
// web sheet with an authorization code and a proof key, hands the token to the catalogue store, and
// signs out on request or when the backend rejects the token ("SessionRejected").
//
// Main thread only. Every change of a published property first emits `willChange`, then its own
// change signal.
class AuthManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(
        bool isAuthenticated READ isAuthenticated WRITE setIsAuthenticated NOTIFY isAuthenticatedChanged)
    Q_PROPERTY(std::optional<tivora::AppUser> currentUser READ currentUser WRITE setCurrentUser NOTIFY
                   currentUserChanged)
    Q_PROPERTY(bool isCheckingAuth READ isCheckingAuth NOTIFY isCheckingAuthChanged)
    Q_PROPERTY(std::optional<QString> authError READ authError NOTIFY authErrorChanged)
    Q_PROPERTY(bool isInitialAuthCheck READ isInitialAuthCheck)

public:
    using Clock = std::function<QDateTime()>;
    using SignInCompletion = std::function<void(Expected<void, SignInError>)>;

    // `store` and `notifications` must outlive the manager. `clock` gives the current time for the
    // expiry check (none: the system clock).
    AuthManager(CatalogSessionTarget& store, NotificationCenter& notifications, Clock clock,
                QObject* parent = nullptr);
    ~AuthManager() override;

    bool isAuthenticated() const { return m_isAuthenticated; }
    std::optional<AppUser> currentUser() const { return m_currentUser; }
    bool isCheckingAuth() const { return m_isCheckingAuth; }
    std::optional<QString> authError() const { return m_authError; }
    // True exactly while the launch check runs; observers ignore the changes it publishes.
    bool isInitialAuthCheck() const { return m_isInitialAuthCheck; }

    // The application writes these when it handles "UserSignedOut".
    void setIsAuthenticated(bool value);
    void setCurrentUser(const std::optional<AppUser>& user);
    // The last sign-in failure, kept here so that every new sign-in view shows it until the user tries
    // again (the view itself is rebuilt while the sheet closes). Cleared by a successful sign-in.
    void setAuthError(const std::optional<QString>& error);

    // Restores the stored session when it has not expired, or clears it (and the previous user's cached
    // catalogue). A secret-store error leaves the stored item alone and signs nobody in for this run.
    // `done` runs when the check is complete.
    void checkAuthStatus(std::function<void()> done = {});

    // Opens the sign-in page through `presenter` and exchanges the answer for a session. `done` gets
    // success once the user is signed in, or the error; a failed sign-in changes nothing. A new sign-in
    // while one is pending cancels the pending one (it ends with `cancelled`). `done` is never called
    // from within this call.
    void signIn(WebAuthPresenter& presenter, SignInCompletion done);
    // As `signIn`, after `delay` (the pause that lets the sign-in view show its progress first). The
    // sign-in is under way from this call on: a request during the pause joins it, so that one sheet
    // opens and every caller hears how it ended. The pause outlives the view that asked for it.
    void signInAfter(std::chrono::milliseconds delay, WebAuthPresenter& presenter, SignInCompletion done);

    // True from a sign-in's request until it has ended (the pause before its sheet, the sheet open, the
    // code being exchanged, the session being stored); not a published property: it changes nothing of
    // who is signed in.
    bool isSigningIn() const { return !m_startWaiters.empty() || m_pending != nullptr || m_committing > 0; }
    // Brings the sheet of the sign-in under way forward; false when no sheet is open.
    bool bringSignInForward();

    // Removes the stored session, stops the catalogue store, clears the user and posts "UserSignedOut".
    // Does not contact the backend. A sign-out requested while one runs joins it (one posting). Emits
    // `sessionEnded` first.
    void signOut(std::function<void()> done = {});

Q_SIGNALS:
    void willChange();
    void isAuthenticatedChanged(bool isAuthenticated);
    void currentUserChanged();
    void isCheckingAuthChanged(bool isCheckingAuth);
    void authErrorChanged();
    void isSigningInChanged(bool isSigningIn);
    // A sign-out has begun (the user's, or a session the backend rejected): what the signed-in user
    // still has open (dialogs, an export not yet written) ends now, before the stored session and the
    // catalogue go.
    void sessionEnded();

private:
    struct Attempt;

    bool hasExpired(const Backend::SessionInfo& session) const;
    void signInWith(const Backend::SessionInfo& session);
    void setIsCheckingAuth(bool value);

    void onSheetFinished(std::uint64_t attemptId, const WebAuthResult& result);
    void exchange(std::uint64_t attemptId, const QString& code);
    void commit(const Backend::SessionInfo& session);
    // Ends the pending attempt with `result` (and closes its sheet) when `attemptId` is still pending.
    void finishAttempt(std::uint64_t attemptId, Expected<void, SignInError> result);
    // Announces `isSigningIn` when it differs from what was announced last.
    void announceSigningIn();

    CatalogSessionTarget& m_store;
    NotificationCenter& m_notifications;
    Clock m_clock;
    KeychainQueue m_keychain;

    bool m_isAuthenticated = false;
    std::optional<AppUser> m_currentUser;
    bool m_isCheckingAuth = true;
    std::optional<QString> m_authError;
    bool m_isInitialAuthCheck = false;

    // The callers of a sign-in still in its pause before the sheet opens.
    std::vector<SignInCompletion> m_startWaiters;
    std::unique_ptr<Attempt> m_pending;
    // Sign-ins past their sheet whose session is being stored.
    int m_committing = 0;
    bool m_announcedSigningIn = false;
    std::uint64_t m_nextAttemptId = 1;
    std::vector<std::function<void()>> m_signOutWaiters;
    bool m_signingOut = false;
};

} // namespace tivora

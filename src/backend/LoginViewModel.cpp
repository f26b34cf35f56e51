#include "backend/LoginViewModel.h"

#include "backend/AuthManager.h"
#include "platform/Log.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

#include <QCoreApplication>
#include <QPointer>

namespace tivora {

LoginViewModel::LoginViewModel(AuthManager& authManager, WebAuthPresenter& presenter,
                               NotificationCenter& notifications, std::chrono::milliseconds startDelay,
                               QObject* parent)
    : QObject(parent)
    , m_authManager(authManager)
    , m_presenter(presenter)
    , m_startDelay(startDelay) {
    connect(&m_authManager, &AuthManager::authErrorChanged, this, &LoginViewModel::changed);
    // The sign-in outlives the view that started it (the content is rebuilt whenever the panel shows):
    // every view shows it under way until it ends.
    m_isLoading = m_authManager.isSigningIn();
    connect(&m_authManager, &AuthManager::isSigningInChanged, this,
            [this](bool signingIn) { setLoading(signingIn, m_isAuthSessionStarting); });
    notifications.addObserver(NotificationNames::authenticationSessionStarting, this,
                              [this](const Notification&) { setLoading(m_isLoading, true); });
}

std::optional<QString> LoginViewModel::errorMessage() const {
    const std::optional<QString> error = m_authManager.authError();
    if (!error) {
        return std::nullopt;
    }
    return QCoreApplication::translate("LoginView", "Sign-in failed: %1", "Sign-in error").arg(*error);
}

QString LoginViewModel::progressText() const {
    return m_isAuthSessionStarting ? QCoreApplication::translate("LoginView", "Opening login page...")
                                   : QCoreApplication::translate("LoginView", "Authenticating...");
}

void LoginViewModel::signIn() {
    // Its sheet is still open (perhaps behind other windows): that one comes forward, and no second
    // sign-in replaces it.
    if (m_authManager.bringSignInForward()) {
        setLoading(true, m_isAuthSessionStarting);
        return;
    }
    m_authManager.setAuthError(std::nullopt);
    setLoading(true, m_isAuthSessionStarting);
    // The pause and the sign-in outlive this model: the content is rebuilt whenever the panel shows or
    // takes the keyboard, also right after the press (the click that activated the program). The session
    // manager holds the pause, so the view built meanwhile shows the sign-in under way; the answer is
    // recorded there even when this view has been replaced in the meantime.
    AuthManager* authManager = &m_authManager;
    QPointer<LoginViewModel> self(this);
    m_authManager.signInAfter(m_startDelay, m_presenter,
                              [authManager, self](Expected<void, SignInError> result) {
                                  if (!result && result.error().kind() != SignInError::Kind::cancelled) {
                                      authManager->setAuthError(result.error().localizedDescription());
                                  }
                                  if (self) {
                                      self->setLoading(false, self->m_isAuthSessionStarting);
                                  }
                              });
}

void LoginViewModel::appeared() {
    Log::line(QStringLiteral("LoginView appeared"));
    setLoading(m_authManager.isSigningIn(), false);
    if (m_authManager.isSigningIn()) {
        // The panel is shown again while its sign-in window is open: the window stays in front of it,
        // as a sheet does over its window. After this turn, once the panel has been raised.
        MainQueue::post(this, [this] { m_authManager.bringSignInForward(); });
    }
}

void LoginViewModel::windowClosed() {
    setLoading(false, false);
}

void LoginViewModel::setLoading(bool loading, bool starting) {
    if (loading == m_isLoading && starting == m_isAuthSessionStarting) {
        return;
    }
    m_isLoading = loading;
    m_isAuthSessionStarting = starting;
    Q_EMIT changed();
}

} // namespace tivora

#include "backend/SessionSignOut.h"

#include "backend/AuthManager.h"
#include "backend/Backend.h"
#include "backend/KeychainSession.h"

namespace tivora {

SessionSignOut::SessionSignOut(AuthManager& authManager, QObject* parent)
    : QObject(parent)
    , m_authManager(authManager) {}

void SessionSignOut::signOut(std::function<void()> signedOut) {
    // Reading the token and signing out locally are one piece of work; the logout request is another.
    ++m_pending;
    Backend::loadSession(this,
                         [this, signedOut = std::move(signedOut)](
                             Expected<std::optional<Backend::SessionInfo>, Backend::KeychainError> loaded) {
                             if (loaded && loaded->has_value()) {
                                 ++m_pending;
                                 // The answer does not matter; only that the request has ended.
                                 Backend::logout((*loaded)->token, this, [this] { finishOne(); });
                             }
                             m_authManager.signOut([this, signedOut] {
                                 if (signedOut) {
                                     signedOut();
                                 }
                                 finishOne();
                             });
                         });
}

void SessionSignOut::finishOne() {
    if (--m_pending == 0) {
        Q_EMIT becameIdle();
    }
}

} // namespace tivora

#include "backend/AuthManager.h"

#include "backend/Backend.h"
#include "backend/CatalogSessionTarget.h"
#include "backend/KeychainSession.h"
#include "backend/Pkce.h"
#include "backend/SignInCallback.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

#include <QUrlQuery>
#include <utility>

namespace tivora {

namespace {
const QString callbackScheme = QStringLiteral("tivoraapp");
} // namespace

// One sign-in from the moment its sheet opens until its code exchange has answered.
struct AuthManager::Attempt {
    std::uint64_t id = 0;
    QString verifier;
    QString state;
    std::unique_ptr<WebAuthSession> sheet; // none once the sheet has answered
    SignInCompletion done;
};

AuthManager::AuthManager(CatalogSessionTarget& store, NotificationCenter& notifications, Clock clock,
                         QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_notifications(notifications)
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTimeUtc(); })) {
    // Registered for the manager's whole life: the catalogue store posts this when the backend answers
    // 401, and the user is then signed out without telling the backend. Signing out is queued so that it
    // never runs in the middle of another step on the main thread.
    m_notifications.addObserver(NotificationNames::sessionRejected, this, [this](const Notification&) {
        MainQueue::post(this, [this] { signOut(); });
    });
}

AuthManager::~AuthManager() = default;

void AuthManager::setIsAuthenticated(bool value) {
    if (m_isAuthenticated == value) {
        return;
    }
    Q_EMIT willChange();
    m_isAuthenticated = value;
    Q_EMIT isAuthenticatedChanged(value);
}

void AuthManager::setCurrentUser(const std::optional<AppUser>& user) {
    if (m_currentUser == user) {
        return;
    }
    Q_EMIT willChange();
    m_currentUser = user;
    Q_EMIT currentUserChanged();
}

void AuthManager::setIsCheckingAuth(bool value) {
    if (m_isCheckingAuth == value) {
        return;
    }
    Q_EMIT willChange();
    m_isCheckingAuth = value;
    Q_EMIT isCheckingAuthChanged(value);
}

void AuthManager::setAuthError(const std::optional<QString>& error) {
    if (m_authError == error) {
        return;
    }
    Q_EMIT willChange();
    m_authError = error;
    Q_EMIT authErrorChanged();
}

bool AuthManager::hasExpired(const Backend::SessionInfo& session) const {
    const std::optional<QDateTime> expires = Backend::parseCheckedDate(session.expires);
    return !expires || m_clock() >= *expires;
}

void AuthManager::signInWith(const Backend::SessionInfo& session) {
    const AppUser user{session.email, session.cost};
    // The previous user's catalogue (and a catalogue built for other rights) must never reach this user:
    // unless the same user is signed in already, the store drops what it holds before it starts.
    if (m_currentUser != user) {
        m_store.stop();
    }
    m_store.start(session.token, session.cost);
    setCurrentUser(user);
    setIsAuthenticated(true);
}

void AuthManager::checkAuthStatus(std::function<void()> done) {
    m_isInitialAuthCheck = true;
    const auto finishCheck = [this, done = std::move(done)] {
        setIsCheckingAuth(false);
        m_isInitialAuthCheck = false;
        if (done) {
            done();
        }
    };
    m_keychain.enqueue([this, finishCheck](std::function<void()> finished) {
        Backend::loadSession(
            this, [this, finishCheck,
                   finished](Expected<std::optional<Backend::SessionInfo>, Backend::KeychainError> loaded) {
                if (!loaded) {
                    // The secret store could not be asked (no service, locked, denied). The stored item may
                    // hold a valid session, so it stays, and so does its user's cached catalogue; nobody is
                    // signed in for this run.
                    finished();
                    setIsAuthenticated(false);
                    setCurrentUser(std::nullopt);
                    finishCheck();
                } else if (loaded->has_value() && !hasExpired(**loaded)) {
                    finished();
                    m_store.start((*loaded)->token, (*loaded)->cost);
                    setCurrentUser(AppUser{(*loaded)->email, (*loaded)->cost});
                    setIsAuthenticated(true);
                    finishCheck();
                } else {
                    // Missing, unreadable or expired: remove it, together with whatever catalogue an earlier
                    // user left in the cache. Stopping the idle store only deletes those files and posts
                    // nothing.
                    Backend::deleteSession(
                        this, [this, finishCheck, finished](Expected<void, Backend::KeychainError>) {
                            finished();
                            m_store.stop();
                            setIsAuthenticated(false);
                            setCurrentUser(std::nullopt);
                            finishCheck();
                        });
                }
            });
    });
}

void AuthManager::signIn(WebAuthPresenter& presenter, SignInCompletion done) {
    // One sign-in at a time: the pending one's sheet closes now, and its caller hears `cancelled` once
    // this one is under way (so that a caller who answers with yet another sign-in replaces this one).
    std::unique_ptr<Attempt> replaced = std::move(m_pending);
    if (replaced) {
        replaced->sheet.reset();
    }

    auto attempt = std::make_unique<Attempt>();
    attempt->id = m_nextAttemptId++;
    attempt->verifier = Pkce::makeVerifier();
    const QString challenge = Pkce::challenge(attempt->verifier);
    attempt->state = Pkce::makeState();
    attempt->done = std::move(done);

    QUrl address = Backend::endpoint(u"auth/app");
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("challenge"), challenge);
    query.addQueryItem(QStringLiteral("state"), attempt->state);
    address.setQuery(query);
    Q_ASSERT(address.isValid());

    const std::uint64_t id = attempt->id;
    m_pending = std::move(attempt);
    m_pending->sheet = presenter.open(
        address, callbackScheme, [this, id](const WebAuthResult& result) { onSheetFinished(id, result); });
    if (!m_pending->sheet) {
        // Reported later, so that the caller never hears back from inside its own call.
        MainQueue::post(this, [this, id] { finishAttempt(id, makeUnexpected(SignInError::badCallback())); });
    }
    announceSigningIn();
    if (replaced && replaced->done) {
        replaced->done(makeUnexpected(SignInError::cancelled()));
    }
}

void AuthManager::signInAfter(std::chrono::milliseconds delay, WebAuthPresenter& presenter,
                              SignInCompletion done) {
    const bool paused = !m_startWaiters.empty();
    m_startWaiters.push_back(std::move(done));
    if (paused) {
        return;
    }
    announceSigningIn();
    MainQueue::postAfter(delay, this, [this, &presenter] {
        std::vector<SignInCompletion> waiters = std::exchange(m_startWaiters, {});
        signIn(presenter, [waiters = std::move(waiters)](Expected<void, SignInError> result) {
            for (const SignInCompletion& waiter : waiters) {
                if (waiter) {
                    waiter(result);
                }
            }
        });
    });
}

bool AuthManager::bringSignInForward() {
    if (!m_pending || !m_pending->sheet) {
        return false;
    }
    m_pending->sheet->bringForward();
    return true;
}

void AuthManager::announceSigningIn() {
    const bool signingIn = isSigningIn();
    if (signingIn == m_announcedSigningIn) {
        return;
    }
    m_announcedSigningIn = signingIn;
    Q_EMIT isSigningInChanged(signingIn);
}

void AuthManager::onSheetFinished(std::uint64_t attemptId, const WebAuthResult& result) {
    if (!m_pending || m_pending->id != attemptId) {
        return;
    }
    switch (result.outcome) {
    case WebAuthResult::Outcome::cancelled:
        finishAttempt(attemptId, makeUnexpected(SignInError::cancelled()));
        return;
    case WebAuthResult::Outcome::failed:
        finishAttempt(attemptId, makeUnexpected(SignInError::sheet(result.error)));
        return;
    case WebAuthResult::Outcome::callback:
        break;
    }
    // The sheet is done; it goes now, also when the answer turns out to be unusable. Deleting it here is
    // safe: the sheet defers its own destruction.
    m_pending->sheet.reset();
    const Expected<QString, SignInError> code =
        SignInCallback::authorizationCode(result.callback, m_pending->state);
    if (!code) {
        finishAttempt(attemptId, makeUnexpected(code.error()));
        return;
    }
    exchange(attemptId, *code);
}

void AuthManager::exchange(std::uint64_t attemptId, const QString& code) {
    Backend::createSession(
        code, m_pending->verifier, this,
        [this, attemptId](Expected<Backend::SessionInfo, Backend::BackendError> session) {
            if (!m_pending || m_pending->id != attemptId) {
                return; // replaced by a newer sign-in, which already told this one's caller
            }
            if (!session) {
                finishAttempt(attemptId, makeUnexpected(SignInError::exchange(session.error())));
                return;
            }
            commit(*session);
        });
}

void AuthManager::commit(const Backend::SessionInfo& session) {
    // From here on the sign-in can no longer be cancelled: the session exists and is being stored. A new
    // sign-in started meanwhile simply follows this one.
    SignInCompletion done = std::move(m_pending->done);
    m_pending.reset();
    ++m_committing;
    m_keychain.enqueue([this, session, done = std::move(done)](std::function<void()> finished) mutable {
        Backend::saveSession(session, this,
                             [this, session, done = std::move(done),
                              finished = std::move(finished)](Expected<void, Backend::KeychainError>) {
                                 // A failed save still signs the user in, for this run only.
                                 finished();
                                 setAuthError(std::nullopt);
                                 signInWith(session);
                                 --m_committing;
                                 announceSigningIn();
                                 if (done) {
                                     done({});
                                 }
                             });
    });
}

void AuthManager::finishAttempt(std::uint64_t attemptId, Expected<void, SignInError> result) {
    if (!m_pending || m_pending->id != attemptId) {
        return;
    }
    std::unique_ptr<Attempt> attempt = std::move(m_pending);
    attempt->sheet.reset();
    announceSigningIn();
    if (attempt->done) {
        attempt->done(std::move(result));
    }
}

void AuthManager::signOut(std::function<void()> done) {
    if (done) {
        m_signOutWaiters.push_back(std::move(done));
    }
    if (m_signingOut) {
        return;
    }
    m_signingOut = true;
    Q_EMIT sessionEnded();
    m_keychain.enqueue([this](std::function<void()> finished) {
        Backend::deleteSession(
            this, [this, finished = std::move(finished)](Expected<void, Backend::KeychainError>) {
                finished();
                m_store.stop();
                setIsAuthenticated(false);
                setCurrentUser(std::nullopt);
                m_signingOut = false;
                const std::vector<std::function<void()>> waiters = std::move(m_signOutWaiters);
                m_signOutWaiters.clear();
                m_notifications.post(NotificationNames::userSignedOut);
                for (const auto& waiter : waiters) {
                    waiter();
                }
            });
    });
}

} // namespace tivora

/*
 * Runs a development server inside the test process and points the backend client at it. The
 * constructor must succeed before a test goes on, so a failed start aborts the process. Tokens and
 * stored sessions are built from the server's default users, picked by their cost flag.
 */
#include "support/DevBackend.h"

#include "backend/Backend.h"
#include "backend/KeychainSession.h"
#include "backend/SessionInfo.h"
#include "support/AsyncWait.h"

#include <QDateTime>
#include <cstdio>
#include <cstdlib>

namespace tivora::test {

DevBackend::DevBackend() {
    if (!m_server.start(0)) {
        std::fprintf(stderr, "cannot start the development backend\n");
        std::abort();
    }
    Backend::setBaseUrl(m_server.baseUrl());
}

DevBackend::~DevBackend() {
    m_server.stop();
}

QString DevBackend::token(bool withCost) {
    return m_server.issueToken(email(withCost));
}

QString DevBackend::email(bool withCost) {
    const auto users = dev::DevServer::defaultUsers();
    for (const auto& user : users) {
        // The first match wins; with no such user the result is an empty string.
        if (user.cost == withCost) {
            return user.email;
        }
    }
    return {};
}

bool DevBackend::storeSession(bool withCost) {
    const Backend::SessionInfo stored{
        token(withCost), email(withCost),
        Backend::formatCheckedDate(QDateTime::currentDateTimeUtc().addSecs(3600)), withCost};
    const auto saved = waitForResult<Expected<void, Backend::KeychainError>>(
        [&](QObject* context, auto done) { Backend::saveSession(stored, context, done); });
    // An empty optional means the wait timed out, so both a timeout and a keychain error give
    // false.
    return saved && saved->has_value();
}

} // namespace tivora::test

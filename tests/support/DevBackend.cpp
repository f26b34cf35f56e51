#include "support/DevBackend.h"

#include "backend/Backend.h"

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
        if (user.cost == withCost) {
            return user.email;
        }
    }
    return {};
}

} // namespace tivora::test

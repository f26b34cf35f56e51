#pragma once

#include "devserver/DevServer.h"

#include <QString>

namespace tivora::test {

// A development backend on a free loopback port, with the backend client pointed at it for as long as
// this object lives. Start one per test.
class DevBackend {
public:
    DevBackend();
    ~DevBackend();

    dev::DevServer& server() { return m_server; }
    QUrl baseUrl() const { return m_server.baseUrl(); }

    // A valid session token of the demo user with (or without) the cost right.
    QString token(bool withCost = true);
    // The e-mail address of that demo user.
    static QString email(bool withCost = true);
    // Puts a session of that demo user, valid for an hour, in the secret store, as a launch of a user
    // who signed in earlier finds it. False when the secret store cannot be written.
    bool storeSession(bool withCost = true);

private:
    dev::DevServer m_server;
};

} // namespace tivora::test

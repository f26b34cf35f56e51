#pragma once

#include "backend/WebAuthResult.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

namespace tivora {

// A web sign-in sheet in progress. Destroying it closes the sheet; after that its completion is never
// called.
class WebAuthSession {
public:
    virtual ~WebAuthSession() = default;

    // Raises the sheet over the other windows and gives it the keyboard (the user asked for the sign-in
    // again while it is open, perhaps hidden behind other windows).
    virtual void bringForward() {}
};

// Shows the sign-in page in a private browser sheet that shares no cookies or stored logins with
// anything else, and waits for the page to navigate to the callback scheme. The core defines it; the
// UI library implements it (the sign-in view hands one to `AuthManager::signIn`), tests fake it.
class WebAuthPresenter {
public:
    using Completion = std::function<void(const WebAuthResult&)>;

    virtual ~WebAuthPresenter() = default;

    // Opens `address`. The completion runs at most once, on the main thread, never from within this
    // call, and only while the returned session exists; the owner may destroy the session from inside
    // the completion. Returns null when the sheet could not start; the completion is then never called.
    virtual std::unique_ptr<WebAuthSession> open(const QUrl& address, const QString& callbackScheme,
                                                 Completion completion) = 0;
};

} // namespace tivora

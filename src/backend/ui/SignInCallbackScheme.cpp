#include "backend/ui/SignInCallbackScheme.h"

#include <QCoreApplication>
#include <QWebEngineUrlScheme>

namespace tivora {

void SignInCallbackScheme::registerBeforeApplication() {
    if (isRegistered()) {
        return;
    }
    QWebEngineUrlScheme scheme(name());
    // "tivoraapp://auth?code=…": a host, no port. No special flags: the page on the backend's origin
    // must be allowed to navigate to it, which a local scheme would forbid.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setDefaultPort(QWebEngineUrlScheme::PortUnspecified);
    QWebEngineUrlScheme::registerScheme(scheme);
    // The web engine shares OpenGL contexts with the widgets; it must be told before the application
    // object exists, or it initialises late and warns.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

bool SignInCallbackScheme::isRegistered() {
    return QWebEngineUrlScheme::schemeByName(name()).name() == name();
}

} // namespace tivora

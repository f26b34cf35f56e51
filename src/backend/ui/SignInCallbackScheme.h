#pragma once

#include <QByteArray>

namespace tivora {

// The `tivoraapp` scheme that the sign-in page navigates to when it is done. The web engine only
// hands a custom scheme to a handler when it was registered before the application object exists, so
// `main` (and every test main that shows the sign-in sheet) calls `registerBeforeApplication` first.
class SignInCallbackScheme {
public:
    static QByteArray name() { return QByteArrayLiteral("tivoraapp"); }

    // Registers the scheme with the web engine and sets the application attributes the engine needs.
    // Call once, before the QApplication is created.
    static void registerBeforeApplication();

    // Whether `registerBeforeApplication` ran in this process.
    static bool isRegistered();
};

} // namespace tivora

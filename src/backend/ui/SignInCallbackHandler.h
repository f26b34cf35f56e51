#pragma once

#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

namespace tivora {

// Catches the sign-in page's navigation to the callback scheme on one sheet's private profile. It
// reports the first callback address only, and the navigation itself never loads anything. A scheme
// handler sees every way the page can get there (link, form, HTTP redirect, script), which a
// navigation hook on the page would not.
class SignInCallbackHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob* job) override;

Q_SIGNALS:
    void callbackReceived(const QUrl& url);

private:
    bool m_received = false;
};

} // namespace tivora

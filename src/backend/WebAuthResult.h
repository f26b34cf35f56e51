#pragma once

#include <QString>
#include <QUrl>

namespace tivora {

// How a web sign-in sheet ended.
struct WebAuthResult {
    enum class Outcome {
        Callback,  // the page navigated to the callback scheme; `callback` holds that address
        Cancelled, // the user closed the sheet without a callback
        Failed,    // the page could not be shown; `error` says why
    };

    Outcome outcome = Outcome::Cancelled;
    QUrl callback;
    QString error;

    static WebAuthResult fromCallback(const QUrl& url) { return {Outcome::Callback, url, {}}; }
    static WebAuthResult cancelled() { return {Outcome::Cancelled, {}, {}}; }
    static WebAuthResult failed(const QString& error) { return {Outcome::Failed, {}, error}; }
};

} // namespace tivora

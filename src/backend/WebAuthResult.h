#pragma once

#include <QString>
#include <QUrl>

namespace tivora {

// How a web sign-in sheet ended.
struct WebAuthResult {
    enum class Outcome {
        callback,  // the page navigated to the callback scheme; `callback` holds that address
        cancelled, // the user closed the sheet without a callback
        failed,    // the page could not be shown; `error` says why
    };

    Outcome outcome = Outcome::cancelled;
    QUrl callback;
    QString error;

    static WebAuthResult fromCallback(const QUrl& url) { return {Outcome::callback, url, {}}; }
    static WebAuthResult cancelled() { return {Outcome::cancelled, {}, {}}; }
    static WebAuthResult failed(const QString& error) { return {Outcome::failed, {}, error}; }
};

} // namespace tivora

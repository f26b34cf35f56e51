#pragma once

#include "backend/BackendError.h"
#include "backend/CatalogAnswer.h"
#include "backend/SessionInfo.h"
#include "models/Expected.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

// The program's only wire interface: three calls to the chain's backend.
//
// Calling convention of every asynchronous function here (and of the keychain functions in
// KeychainSession.h): it may be called from any thread and returns at once; the work runs on the main
// thread (one QNetworkAccessManager owned by it). The completion is called exactly once, never from
// inside the call itself, in the thread of `context` — unless `context` has been destroyed by then, in
// which case it is dropped. Errors travel in the `Expected`, never as exceptions. When the application
// quits (`QCoreApplication::aboutToQuit`), the requests still open are aborted and their completions
// dropped: nothing they would cause reaches a program on its way out.
//
// Requests follow redirects only within the same origin (scheme, host and port), so the bearer token never
// reaches another server, and TLS errors are never ignored. Nothing here logs a token, code or verifier.
namespace tivora::Backend {

// The compiled-in production address.
inline constexpr const char* defaultBaseUrl = "https://tivora.kelmo.com/";
// Overrides the production address for development and tests.
inline constexpr const char* baseUrlVariable = "TIVORA_BACKEND_URL";
// Every request gives up after this long without progress, unless `setRequestTimeout` says otherwise.
inline constexpr std::chrono::milliseconds defaultRequestTimeout{60'000};

// Checks a base address: absolute https with a host, or http for a loopback host (localhost, 127.0.0.0/8,
// ::1); no user info, query or fragment. Returns the address with its path ending in "/", or a clear
// English message naming what is wrong (meant for the terminal at start).
Expected<QUrl, QString> validateBaseUrl(const QString& text);

// Reads TIVORA_BACKEND_URL (or takes the compiled-in address when it is unset or empty), validates it and
// makes it the base URL. The application calls this once at start and stops with the message on error.
Expected<QUrl, QString> configureBaseUrlFromEnvironment();

// The base URL. On first use without configuration it configures from the environment; an invalid
// override at that point is a programming error of the caller and stops the program with the message.
QUrl baseUrl();
// Replaces the base URL (tests, which point it at a development backend). Must be a validated address.
void setBaseUrl(const QUrl& url);
// The base URL with `path` ("api/catalog", "auth/app") appended to its path.
QUrl endpoint(QStringView path);

// Per-request inactivity timeout; 60 s unless changed (tests shorten it).
std::chrono::milliseconds requestTimeout();
void setRequestTimeout(std::chrono::milliseconds timeout);

// The largest catalogue body accepted, announced or not; a larger one fails the request with
// `invalidResponse`. A real catalogue is tens of megabytes. Tests lower it.
inline constexpr qint64 defaultCatalogBodyLimit = 512LL * 1024 * 1024;
qint64 catalogBodyLimit();
void setCatalogBodyLimit(qint64 bytes);

// RFC 3339 date-time with a fractional second and a zone ("Z" or ±hh:mm), e.g.
// "2026-03-01T08:15:00.250Z". Anything else, whole seconds included, gives none. The result is in UTC.
std::optional<QDateTime> parseCheckedDate(QStringView text);
// Writes `time` in UTC with milliseconds, in the form that `parseCheckedDate` reads.
QString formatCheckedDate(const QDateTime& time);

// The "device" member of the session request: the machine's host name, or "" when it has none.
QString deviceName();

using CatalogCompletion = std::function<void(Expected<CatalogAnswer, BackendError>)>;
using SessionCompletion = std::function<void(Expected<SessionInfo, BackendError>)>;

// GET "api/catalog" with the bearer token, and "If-None-Match" when `entityTag` is given. 304 gives
// `unchanged`, 200 gives `updated`, 401 gives `notSignedIn`, any other status `http`, a network failure
// `transport`.
void fetchCatalog(const QString& token, const std::optional<QString>& entityTag, QObject* context,
                  CatalogCompletion done);

// POST "api/session" with {code, verifier, device}. 200 gives the decoded session (`decoding` when the body
// is not a strict session record), any other status `http`, a network failure `transport`.
void createSession(const QString& code, const QString& verifier, QObject* context, SessionCompletion done);

// POST "api/logout" with the bearer token. Status, body and failures are ignored: `done` (optional, and
// `context` may be null when it is not given) is always called once the request has ended, unless the
// application quits first.
void logout(const QString& token, QObject* context = nullptr, std::function<void()> done = {});

} // namespace tivora::Backend

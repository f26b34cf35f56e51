#include "backend/Backend.h"

#include "backend/CatalogBodyReader.h"
#include "platform/MainQueue.h"
#include "platform/WorkerPool.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSysInfo>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace tivora::Backend {

namespace {

QMutex baseUrlMutex;
std::optional<QUrl> configuredBaseUrl; // guarded by baseUrlMutex
std::atomic<qint64> timeoutMs{defaultRequestTimeout.count()};
std::atomic<qint64> catalogBodyLimitBytes{defaultCatalogBodyLimit};

bool isLoopbackHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// Marks a reply aborted because the application quits: its completion is dropped.
constexpr const char* abortedOnQuit = "tivoraAbortedOnQuit";

// Aborts every request still open. Its completion would reach a program on its way out (a failure
// shown, a refresh ended, a sign-out counted): it is dropped instead. The replies go with the next
// deferred deletions, which the application runs right after `aboutToQuit`; their aborts reach Qt's
// network thread while it still runs, so its objects for them go too.
void abortOpenRequests(QNetworkAccessManager* manager) {
    const QList<QNetworkReply*> replies = manager->findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly);
    for (QNetworkReply* reply : replies) {
        if (reply->isRunning()) {
            reply->setProperty(abortedOnQuit, true);
            reply->abort();
        }
    }
}

// The network manager of the process. Main thread only; it goes away with the application object,
// and its open requests are aborted when the application quits.
QNetworkAccessManager* network() {
    static QPointer<QNetworkAccessManager> manager;
    if (manager.isNull()) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        // A redirect to another origin would carry our Authorization header along: refuse it.
        manager->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
        QNetworkAccessManager* created = manager.data();
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, created,
                         [created] { abortOpenRequests(created); });
    }
    return manager.data();
}

QNetworkRequest makeRequest(QStringView path) {
    QNetworkRequest request(endpoint(path));
    request.setTransferTimeout(static_cast<int>(timeoutMs.load()));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    return request;
}

void setBearer(QNetworkRequest& request, const QString& token) {
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
}

// Qt turns HTTP error statuses into reply errors; these are the ones that only restate a status.
bool restatesHttpStatus(QNetworkReply::NetworkError error) {
    const int code = error;
    return error == QNetworkReply::NoError || (code >= 201 && code <= 299) || (code >= 401 && code <= 499) ||
           error == QNetworkReply::ProtocolInvalidOperationError ||
           error == QNetworkReply::ProxyAuthenticationRequiredError;
}

// The HTTP status of a finished reply, or the error that stands in for it.
Expected<int, BackendError> statusOf(QNetworkReply* reply, bool timedOut) {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    if (status.isValid() && status.toInt() > 0 && restatesHttpStatus(error)) {
        return status.toInt();
    }
    if (error != QNetworkReply::NoError) {
        if (timedOut && error == QNetworkReply::OperationCanceledError) {
            return makeUnexpected(BackendError::transport(QNetworkReply::TimeoutError, reply->errorString()));
        }
        return makeUnexpected(BackendError::transport(error, reply->errorString()));
    }
    return makeUnexpected(BackendError::invalidResponse());
}

// Sends on the main thread and calls `handle` there with the finished reply (deleted afterwards).
// Qt reports its transfer time-out as a cancellation; a request we cancel ourselves on the way out has
// no completion, so a cancelled request that reaches `handle` is one that timed out.
void send(std::function<QNetworkReply*(QNetworkAccessManager*)> start,
          std::function<void(QNetworkReply*, bool timedOut)> handle) {
    MainQueue::post([start = std::move(start), handle = std::move(handle)] {
        QNetworkReply* reply = start(network());
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, handle] {
            if (!reply->property(abortedOnQuit).toBool()) {
                handle(reply, reply->error() == QNetworkReply::OperationCanceledError);
            }
            reply->deleteLater();
        });
    });
}

} // namespace

namespace {

// The address as the user wrote it, without anything between "//" and an '@' before the path: the
// user info may hold a password, and the text may not even parse as a URL.
QString withoutUserInfo(const QString& text) {
    static const QRegularExpression userInfo(QStringLiteral("//[^/?#]*@"));
    QString shown = text;
    return shown.replace(userInfo, QStringLiteral("//"));
}

} // namespace

Expected<QUrl, QString> validateBaseUrl(const QString& text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const auto fail = [&text](const char* why) {
        return makeUnexpected(
            QStringLiteral("%1 \"%2\" is not a usable backend address: %3")
                .arg(QLatin1String(baseUrlVariable), withoutUserInfo(text), QLatin1String(why)));
    };
    if (!url.isValid() || url.isRelative()) {
        return fail("it is not an absolute URL");
    }
    const QString scheme = url.scheme().toLower();
    if (url.host().isEmpty()) {
        return fail("it has no host");
    }
    if (scheme == QLatin1String("http")) {
        if (!isLoopbackHost(url.host())) {
            return fail("plain http is allowed only for a loopback host (localhost, 127.0.0.1, ::1)");
        }
    } else if (scheme != QLatin1String("https")) {
        return fail("the scheme must be https (or http for a loopback host)");
    }
    if (!url.userInfo().isEmpty()) {
        return fail("it must not carry a user name or password");
    }
    if (url.hasQuery() || url.hasFragment()) {
        return fail("it must not carry a query or a fragment");
    }
    QUrl result = url;
    if (!result.path().endsWith(QLatin1Char('/'))) {
        result.setPath(result.path() + QLatin1Char('/'));
    }
    return result;
}

Expected<QUrl, QString> configureBaseUrlFromEnvironment() {
    const QString value = qEnvironmentVariable(baseUrlVariable);
    auto url = validateBaseUrl(value.isEmpty() ? QString::fromLatin1(defaultBaseUrl) : value);
    if (url) {
        setBaseUrl(*url);
    }
    return url;
}

QUrl baseUrl() {
    {
        const QMutexLocker lock(&baseUrlMutex);
        if (configuredBaseUrl) {
            return *configuredBaseUrl;
        }
    }
    const auto url = configureBaseUrlFromEnvironment();
    if (!url) {
        std::fprintf(stderr, "%s\n", qPrintable(url.error()));
        std::exit(EXIT_FAILURE);
    }
    return *url;
}

void setBaseUrl(const QUrl& url) {
    const QMutexLocker lock(&baseUrlMutex);
    configuredBaseUrl = url;
}

QUrl endpoint(QStringView path) {
    QUrl url = baseUrl();
    // QUrl::resolved would drop the base path's last segment; append instead.
    url.setPath(url.path() + path.toString());
    return url;
}

std::chrono::milliseconds requestTimeout() {
    return std::chrono::milliseconds(timeoutMs.load());
}

void setRequestTimeout(std::chrono::milliseconds timeout) {
    timeoutMs.store(timeout.count());
}

qint64 catalogBodyLimit() {
    return catalogBodyLimitBytes.load();
}

void setCatalogBodyLimit(qint64 bytes) {
    catalogBodyLimitBytes.store(bytes);
}

std::optional<QDateTime> parseCheckedDate(QStringView text) {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})\.(\d{1,9})(?:(Z)|([+-])(\d{2}):(\d{2}))$)"));
    const QRegularExpressionMatch match = pattern.match(text.toString());
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const auto number = [&match](int group) {
        return match.capturedView(group).toInt();
    };
    const QDate date(number(1), number(2), number(3));
    const QString fraction = match.captured(7).left(3).leftJustified(3, QLatin1Char('0'));
    const QTime time(number(4), number(5), number(6), fraction.toInt());
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    int offsetSeconds = 0;
    if (!match.capturedView(9).isEmpty()) {
        const int hours = number(10);
        const int minutes = number(11);
        if (hours > 23 || minutes > 59) {
            return std::nullopt;
        }
        offsetSeconds = (hours * 3600 + minutes * 60) * (match.capturedView(9) == u"-" ? -1 : 1);
    }
    return QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
}

QString formatCheckedDate(const QDateTime& time) {
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

QString deviceName() {
    return QSysInfo::machineHostName();
}

namespace {

// Read buffer of a catalogue request: small enough that taking over what arrived between two turns of
// the main thread's event loop stays well under a frame.
constexpr qint64 catalogReadBufferSize = 256 * 1024;

// Main thread: takes what arrived of a catalogue body; false once the body is refused as too large.
bool takeBody(CatalogBodyReader& body, QNetworkReply* reply) {
    if (!body.hasBegun() && !body.begin(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong())) {
        return false;
    }
    return body.take(reply);
}

} // namespace

void fetchCatalog(const QString& token, const std::optional<QString>& entityTag, QObject* context,
                  CatalogCompletion done) {
    QNetworkRequest request = makeRequest(u"api/catalog");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    setBearer(request, token);
    if (entityTag) {
        request.setRawHeader("If-None-Match", entityTag->toUtf8());
    }
    // The body (tens of megabytes) is taken over as it arrives and made whole on the pool. One readAll
    // at the end copies all of it into fresh memory on the main thread in one step and holds that thread
    // up for many frames; a bounded read buffer keeps every step on the main thread small.
    auto body = std::make_shared<CatalogBodyReader>(catalogBodyLimitBytes.load());
    send(
        [request, body](QNetworkAccessManager* manager) {
            QNetworkReply* reply = manager->get(request);
            reply->setReadBufferSize(catalogReadBufferSize);
            QObject::connect(reply, &QIODevice::readyRead, reply, [reply, body] {
                if (!takeBody(*body, reply)) {
                    reply->abort();
                }
            });
            return reply;
        },
        [context = QPointer<QObject>(context), done = std::move(done), body](QNetworkReply* reply,
                                                                             bool timedOut) mutable {
            // A body over the limit was cut off on purpose: no status stands for it.
            if (body->isOverLimit()) {
                MainQueue::deliver(
                    context, done,
                    Expected<CatalogAnswer, BackendError>(makeUnexpected(BackendError::invalidResponse())));
                return;
            }
            const auto status = statusOf(reply, timedOut);
            if (!status) {
                MainQueue::deliver(context, done,
                                   Expected<CatalogAnswer, BackendError>(makeUnexpected(status.error())));
                return;
            }
            // The source headers are read whatever the status says.
            const std::optional<QDateTime> checked =
                parseCheckedDate(QString::fromUtf8(reply->rawHeader("X-Catalog-Checked")));
            const bool ok = !(reply->hasRawHeader("X-Catalog-Ok") && reply->rawHeader("X-Catalog-Ok") == "0");
            Expected<CatalogAnswer, BackendError> result = makeUnexpected(BackendError::http(*status));
            switch (*status) {
            case 401:
                result = makeUnexpected(BackendError::notSignedIn());
                break;
            case 304:
                result = CatalogAnswer::unchanged(checked, ok);
                break;
            case 200: {
                std::optional<QString> etag;
                if (reply->hasRawHeader("ETag")) {
                    etag = QString::fromUtf8(reply->rawHeader("ETag"));
                }
                if (!takeBody(*body, reply)) {
                    reply->abort();
                    result = makeUnexpected(BackendError::invalidResponse());
                    break;
                }
                // Joining the body's pieces is a copy of the whole catalogue: on the pool, or here when no
                // thread can take it, so that the answer always comes.
                auto finish = [context, done = std::move(done), body = std::move(body),
                               etag = std::move(etag), checked, ok] {
                    auto answer = std::make_shared<CatalogAnswer>(
                        CatalogAnswer::updated(body->finish(), etag, checked, ok));
                    // Back on the main thread, where the context is known to be alive or gone.
                    MainQueue::post([context, done, answer] {
                        MainQueue::deliver(context, done,
                                           Expected<CatalogAnswer, BackendError>(std::move(*answer)));
                    });
                };
                WorkerPool::shared().start(finish, finish);
                return;
            }
            default:
                break;
            }
            MainQueue::deliver(context, done, std::move(result));
        });
}

void createSession(const QString& code, const QString& verifier, QObject* context, SessionCompletion done) {
    QNetworkRequest request = makeRequest(u"api/session");
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QJsonObject body;
    body.insert(QLatin1String("code"), code);
    body.insert(QLatin1String("verifier"), verifier);
    body.insert(QLatin1String("device"), deviceName());
    const QByteArray bytes = QJsonDocument(body).toJson(QJsonDocument::Compact);
    send([request, bytes](QNetworkAccessManager* manager) { return manager->post(request, bytes); },
         [context = QPointer<QObject>(context), done = std::move(done)](QNetworkReply* reply, bool timedOut) {
             const auto status = statusOf(reply, timedOut);
             Expected<SessionInfo, BackendError> result = makeUnexpected(BackendError::invalidResponse());
             if (!status) {
                 result = makeUnexpected(status.error());
             } else if (*status != 200) {
                 result = makeUnexpected(BackendError::http(*status));
             } else if (auto session = SessionInfo::fromJson(reply->readAll())) {
                 result = std::move(*session);
             } else {
                 result = makeUnexpected(BackendError::decoding(session.error()));
             }
             MainQueue::deliver(context, done, std::move(result));
         });
}

void logout(const QString& token, QObject* context, std::function<void()> done) {
    QNetworkRequest request = makeRequest(u"api/logout");
    setBearer(request, token);
    // No body, but say so: without a length a server may wait for a body until its read time-out.
    request.setHeader(QNetworkRequest::ContentLengthHeader, 0);
    // Without a context the completion could never be delivered safely; the request still goes out.
    const QPointer<QObject> target(context);
    const bool wantsCompletion = context != nullptr && done;
    send([request](QNetworkAccessManager* manager) { return manager->sendCustomRequest(request, "POST"); },
         [target, wantsCompletion, done = std::move(done)](QNetworkReply*, bool) {
             if (wantsCompletion && !target.isNull()) {
                 MainQueue::invoke(target.data(), done);
             }
         });
}

} // namespace tivora::Backend

/*
 * Fetches the release feed over HTTP, compares its version with the running one and decides
 * whether the user hears about it. User and timer requests both go through check(), which keeps at
 * most one reply in flight. However the transfer ends, by success, error, size limit or deadline,
 * the reply's finished signal leads to finish(), which has evaluate() turn it into a Result.
 * m_reply doubles as the busy flag, and m_userWaiting remembers whether someone expects an answer.
 */
#include "preferences/AppUpdater.h"

#include "platform/Log.h"
#include "preferences/ReleaseFeed.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace tivora {

namespace {

// A release feed is a few hundred bytes; anything much larger is not one.
constexpr qint64 maxFeedBytes = 64 * 1024;

bool isLoopbackHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

// Surrounding spaces are trimmed for parsing, but the error quotes the text as given. The first
// rule broken supplies the message.
Expected<QUrl, QString> AppUpdater::validateFeedUrl(const QString& text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const auto fail = [&text](const char* why) {
        return makeUnexpected(QStringLiteral("%1 \"%2\" is not a usable release feed address: %3")
                                  .arg(feedUrlVariable, text, QLatin1String(why)));
    };
    if (!url.isValid() || url.isRelative()) {
        return fail("it is not an absolute URL");
    }
    if (url.host().isEmpty()) {
        return fail("it has no host");
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http")) {
        if (!isLoopbackHost(url.host())) {
            return fail("plain http is allowed only for a loopback host (localhost, 127.0.0.1, ::1)");
        }
    } else if (scheme != QLatin1String("https")) {
        return fail("the scheme must be https (or http for a loopback host)");
    }
    // hasQuery() and hasFragment() are also true for a bare "?" or "#" with nothing after it.
    if (!url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment()) {
        return fail("it must not carry user info, a query or a fragment");
    }
    return url;
}

Expected<QUrl, QString> AppUpdater::feedUrlFromEnvironment() {
    const QString value = qEnvironmentVariable(qPrintable(feedUrlVariable));
    return validateFeedUrl(value.isEmpty() ? defaultFeedUrl : value);
}

AppUpdater::AppUpdater(QUrl feedUrl, QString currentVersion, QObject* parent)
    : QObject(parent)
    , m_feedUrl(std::move(feedUrl))
    , m_currentVersion(std::move(currentVersion))
    , m_current(AppVersion::parse(m_currentVersion))
    , m_network(new QNetworkAccessManager(this)) {
    // Lets Result travel through queued connections, which need the type at run time.
    qRegisterMetaType<tivora::AppUpdater::Result>();
    // A redirect to another scheme, host or port fails the request, so the rules checked by
    // validateFeedUrl() also hold for the address that finally answers.
    m_network->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    connect(&m_dailyTimer, &QTimer::timeout, this, &AppUpdater::checkInBackground);
}

AppUpdater::~AppUpdater() {
    if (m_reply) {
        // abort() emits finished at once. Without the disconnect, finish() would run and emit
        // signals from an object that is being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void AppUpdater::start(std::chrono::milliseconds interval) {
    m_dailyTimer.start(interval);
    checkInBackground();
}

void AppUpdater::checkForUpdates() {
    check(true);
}

void AppUpdater::checkInBackground() {
    check(false);
}

void AppUpdater::check(bool userInitiated) {
    // Set before the early return, so a user who asks during an automatic check is answered when
    // that check ends. A background request never clears the flag.
    m_userWaiting = m_userWaiting || userInitiated;
    if (m_reply) {
        return; // joins the check in flight
    }
    QNetworkRequest request(m_feedUrl);
    request.setTransferTimeout(static_cast<int>(m_timeout.count()));
    // A cached feed could hide a new release, so the answer must come from the network.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    QNetworkReply* reply = m_network->get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64) {
        if (received > maxFeedBytes) {
            // The mark has to precede abort(), which runs finish() before it returns; evaluate()
            // reads the property to tell this case from a network error.
            reply->setProperty("tooLarge", true);
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
    // The transfer timeout restarts with every byte: a feed that trickles in would keep the check (and
    // the disabled menu item) going for hours.
    QTimer::singleShot(m_deadline, reply, [reply] {
        reply->setProperty("pastDeadline", true);
        reply->abort();
    });
    Q_EMIT canCheckForUpdatesChanged(false);
}

void AppUpdater::finish(QNetworkReply* reply) {
    // This runs inside a signal of the reply, so deleting it directly would pull the object from
    // under its own emitter.
    reply->deleteLater();
    const Result result = evaluate(reply);
    // Decided before the flag is reset. All state is cleared before the first signal, so a slot
    // may start a new check right away.
    const bool tell = m_userWaiting || result.kind == Result::Kind::updateAvailable;
    m_userWaiting = false;
    m_reply = nullptr;
    Q_EMIT canCheckForUpdatesChanged(true);
    if (result.kind == Result::Kind::failed) {
        Log::write(QStringLiteral("⚠️ [AppUpdater] Update check failed: %1"), result.error);
    }
    if (tell) {
        Q_EMIT resultReady(result);
    }
}

// The kind stays failed until the last step, so each early return reports a failure. The order
// matters: an aborted reply may already carry status 200, so the two marks are tested before the
// status and the network error.
AppUpdater::Result AppUpdater::evaluate(QNetworkReply* reply) const {
    Result result;
    result.currentVersion = m_currentVersion;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (reply->property("pastDeadline").toBool()) {
        result.error = tr("The update server did not answer in time.", "Update check failure");
        return result;
    }
    if (reply->property("tooLarge").toBool()) {
        result.error = tr("The update server sent an unreadable answer.", "Update check failure");
        return result;
    }
    // No status means that no HTTP answer arrived, for example after a failed name lookup or a
    // refused connection.
    if (!status.isValid()) {
        result.error =
            tr("The update server could not be reached: %1", "Update check failure; the argument is the "
                                                             "network error")
                .arg(reply->errorString());
        return result;
    }
    if (status.toInt() != 200) {
        result.error =
            tr("The update server answered with status %1.", "Update check failure; the argument is "
                                                             "the HTTP status code")
                .arg(status.toInt());
        return result;
    }
    // Reached with status 200 when the transfer broke off later, so a partial body is never
    // decoded.
    if (reply->error() != QNetworkReply::NoError) {
        result.error =
            tr("The update server could not be reached: %1", "Update check failure; the argument is the "
                                                             "network error")
                .arg(reply->errorString());
        return result;
    }
    const auto feed = ReleaseFeed::decode(reply->readAll());
    if (!feed) {
        Log::write(QStringLiteral("⚠️ [AppUpdater] Unreadable release feed: %1"), feed.error());
        result.error = tr("The update server sent an unreadable answer.", "Update check failure");
        return result;
    }
    result.latestVersion = feed->version.text();
    result.releasePage = feed->page;
    // A running version the updater cannot read (a development build) is older than any release.
    const bool newer = !m_current || feed->version > *m_current;
    result.kind = newer ? Result::Kind::updateAvailable : Result::Kind::upToDate;
    return result;
}

} // namespace tivora

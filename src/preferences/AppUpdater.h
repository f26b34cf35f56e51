#pragma once

#include "models/Expected.h"
#include "preferences/AppVersion.h"

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <optional>

class QNetworkAccessManager;

namespace tivora {

// The program's own updater. It only tells: it reads the release feed (ReleaseFeed) from a fixed
// address, compares the latest version with the running one and reports what the user should hear. It
// never downloads or runs anything; the release page opens in the user's browser.
//
// One check at a time: a check asked for while one runs joins it, and `canCheckForUpdates` is false
// meanwhile. A check the user asked for always ends in a `resultReady` (newer version, up to date, or
// the failure); the automatic checks (at start and once a day) report only a newer version, and a
// failure of theirs is only logged.
//
// Main thread only.
class AppUpdater : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)

public:
    // The production feed.
    static inline const QString defaultFeedUrl =
        QStringLiteral("https://tivora.kelmo.com/updates/release.json");
    // Overrides the feed address for development and tests.
    static inline const QString feedUrlVariable = QStringLiteral("TIVORA_UPDATE_FEED_URL");

    struct Result {
        enum class Kind { updateAvailable, upToDate, failed };
        Kind kind = Kind::failed;
        // The running version.
        QString currentVersion;
        // The feed's version and page (update available and up to date).
        QString latestVersion;
        QUrl releasePage;
        // Localized text of the failure.
        QString error;
    };

    // Checks a feed address with the backend address's rules: absolute https with a host, or http for a
    // loopback host; no user info, query or fragment. The error is an English message for the terminal.
    static Expected<QUrl, QString> validateFeedUrl(const QString& text);
    // TIVORA_UPDATE_FEED_URL when it is set and not empty, otherwise the production feed; validated.
    static Expected<QUrl, QString> feedUrlFromEnvironment();

    // `feedUrl` must be validated; `currentVersion` is the running program's version.
    AppUpdater(QUrl feedUrl, QString currentVersion, QObject* parent = nullptr);
    ~AppUpdater() override;

    // Starts the automatic checks: one now, then one every `interval`.
    void start(std::chrono::milliseconds interval = std::chrono::hours(24));

    // A check the user asked for: always answered.
    void checkForUpdates();
    // An automatic check: answered only when a newer version exists.
    void checkInBackground();

    bool canCheckForUpdates() const { return !m_reply; }
    QString currentVersion() const { return m_currentVersion; }
    QUrl feedUrl() const { return m_feedUrl; }

    // Inactivity timeout of the feed request; 60 s unless changed (tests shorten it).
    void setRequestTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    // How long a whole check may take, however steadily the feed trickles in; 2 minutes unless changed
    // (tests shorten it). A check past it fails, and checks are offered again.
    void setCheckDeadline(std::chrono::milliseconds deadline) { m_deadline = deadline; }

Q_SIGNALS:
    void canCheckForUpdatesChanged(bool canCheckForUpdates);
    // What the user should be told; emitted once per finished check at most.
    void resultReady(const tivora::AppUpdater::Result& result);

private:
    void check(bool userInitiated);
    void finish(QNetworkReply* reply);
    Result evaluate(QNetworkReply* reply) const;

    QUrl m_feedUrl;
    QString m_currentVersion;
    std::optional<AppVersion> m_current;
    QNetworkAccessManager* m_network;
    QTimer m_dailyTimer;
    std::chrono::milliseconds m_timeout{60'000};
    std::chrono::milliseconds m_deadline{120'000};
    QPointer<QNetworkReply> m_reply;
    // Whether the check in flight (or one that joined it) was asked for by the user.
    bool m_userWaiting = false;
};

} // namespace tivora

Q_DECLARE_METATYPE(tivora::AppUpdater::Result)

#pragma once

#include "app/CustomUrlCommand.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <chrono>
#include <functional>
#include <optional>

namespace tivora {

class AppDelegate;
class NotificationCenter;
class Scheduler;
class UserDefaults;

// The application delegate's handling of `tivoraapp:` URLs and the hand-off of a search term to the
// search screen. A search term is stored under "pendingSearchTerm" and handed over with "PerformSearch";
// after each installation of the main content a stored term is delivered again, with retries until the
// main content is there. All of it runs on the main thread; delays go through the injected scheduler.
//
// A URL is outside input from any local program or web page: it can close or show the panel or start a
// search, nothing else. It never signs in or out and touches no file or setting other than
// "pendingSearchTerm". The URL's query is never logged.
class UrlSchemeHandler : public QObject {
    Q_OBJECT
public:
    // What the handler needs of the panel; the application delegate provides it.
    struct Panel {
        std::function<void()> hideWindow;
        // Shows the panel and activates the application.
        std::function<void()> showWindow;
        // Makes the panel key, orders it front and positions it under the tray icon, without activating
        // the application.
        std::function<void()> bringForward;
        // False when there is no panel window or it is not visible.
        std::function<bool()> isWindowVisible;
        // True while the panel hosts the signed-in main content.
        std::function<bool()> hostsMainContent;
        // Selects the main content's search tab.
        std::function<void()> selectSearchTab;
    };

    // The panel of the running program.
    static Panel panelOf(AppDelegate& delegate);

    static const QString pendingSearchTermKey;
    static constexpr int maxDeliveryRetries = 5;

    // Observes "HandleCustomURL" on `center` while it lives. A term stored by an earlier run is held to
    // the link's limits at once (see `storedSearchTerm`): build the handler before anything reads it.
    UrlSchemeHandler(Panel panel, Scheduler& scheduler, UserDefaults& defaults, NotificationCenter& center,
                     QObject* parent = nullptr);

    // The URLs the program was asked to open: only the first one counts.
    void openUrls(const QStringList& urls);

    // "HandleCustomURL": the object is a URL (text or QUrl); only a search trigger is carried out.
    void handleCustomUrl(const QVariant& object);

    void handleSearchTrigger(const CustomUrlCommand& url);

    // Posts "PerformSearch" with `term`.
    void postSearch(const QString& term);

    // Run 0.3 s after the main content is installed: delivers a stored term.
    void checkPendingSearchTerm();

    // Checks after 0.2 × 1.5^attempt seconds whether the main content is there and hands it the term;
    // otherwise tries again, at most `maxRetries` times after the first check.
    void deliverSearch(const QString& term, int attempt, int maxRetries);

    // 0.2 × 1.5^attempt seconds.
    static std::chrono::milliseconds deliveryWait(int attempt);

    // The stored "pendingSearchTerm", held to the limits of a link's term: the settings file is outside
    // input too. Control characters are removed (and the cleaned term stored); a term over the length
    // limit, one of control characters only, or a value that is no text is removed with a log line.
    std::optional<QString> storedSearchTerm();

private:
    void postSearchAndConsume(const QString& term);

    Panel m_panel;
    Scheduler& m_scheduler;
    UserDefaults& m_defaults;
    NotificationCenter& m_center;
};

} // namespace tivora

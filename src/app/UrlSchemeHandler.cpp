/*
 * Turns links into panel actions and carries a search term to the search screen. Links from
 * openUrls and from the notification meet in handleSearchTrigger, which stores the term, brings a
 * hidden panel up and posts the term after a short delay. The stored copy is the fallback: it is
 * erased only once a post has gone out with the main content present. A term left over is picked
 * up by checkPendingSearchTerm, which has deliverSearch look for the main content at growing
 * intervals.
 */
#include "app/UrlSchemeHandler.h"

#include "app/AppDelegate.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"

#include <QUrl>
#include <cmath>

namespace tivora {

const QString UrlSchemeHandler::pendingSearchTermKey = QStringLiteral("pendingSearchTerm");

namespace {

using namespace std::chrono_literals;

constexpr auto searchDelay = 300ms;

// Grows by half per attempt: 0.2, 0.3, 0.45, 0.675, 1.0125 and 1.51875 s for attempts 0 to 5, so a
// delivery with five retries gives up after about 4.2 s of waiting.
double deliveryWaitSeconds(int attempt) {
    return 0.2 * std::pow(1.5, attempt);
}

} // namespace

// The callbacks hold the delegate by reference, so it must outlive the returned Panel and every
// copy of it.
UrlSchemeHandler::Panel UrlSchemeHandler::panelOf(AppDelegate& delegate) {
    Panel panel;
    panel.hideWindow = [&delegate] {
        delegate.hideWindow();
    };
    panel.showWindow = [&delegate] {
        delegate.showWindow();
    };
    panel.bringForward = [&delegate] {
        delegate.showWindowWithoutActivation();
    };
    panel.isWindowVisible = [&delegate] {
        return delegate.isWindowVisible();
    };
    panel.hostsMainContent = [&delegate] {
        return delegate.hostsMainContent();
    };
    // The main content selects its search tab itself when "PerformSearch" arrives.
    panel.selectSearchTab = [] {
    };
    return panel;
}

// The scheduler, settings and notification center are kept as references and must outlive the
// handler.
UrlSchemeHandler::UrlSchemeHandler(Panel panel, Scheduler& scheduler, UserDefaults& defaults,
                                   NotificationCenter& center, QObject* parent)
    : QObject(parent)
    , m_panel(std::move(panel))
    , m_scheduler(scheduler)
    , m_defaults(defaults)
    , m_center(center) {
    m_center.addObserver(NotificationNames::handleCustomUrl, this,
                         [this](const Notification& notification) { handleCustomUrl(notification.object); });
    // The search screen reads the term itself when it comes on screen, without these limits.
    (void)storedSearchTerm();
}

void UrlSchemeHandler::openUrls(const QStringList& urls) {
    if (urls.isEmpty()) {
        return;
    }
    // Every link that is refused says so in the log: a link that silently does nothing cannot be told
    // from one that never arrived.
    const CustomUrlCommand url = CustomUrlCommand::parse(urls.first());
    // Tested before the refusal, so that a link of another scheme is logged as foreign and not as
    // a faulty one of ours.
    if (!url.isOurScheme) {
        Log::write("Ignoring URL %1: not a %2 link", url.loggable, CustomUrlCommand::scheme);
        return;
    }
    Log::write("Received callback URL: %1", url.loggable);
    if (!url.refusal.isEmpty()) {
        Log::write("Ignoring URL %1: %2", url.loggable, url.refusal);
        return;
    }
    switch (url.command) {
    case CustomUrlCommand::Command::closeWindow:
        Log::line(QStringLiteral("Closing window via URL scheme"));
        m_scheduler.schedule(0ms, this, [this] { m_panel.hideWindow(); });
        break;
    case CustomUrlCommand::Command::showWindow:
        Log::line(QStringLiteral("Showing window via URL scheme"));
        m_scheduler.schedule(0ms, this, [this] { m_panel.showWindow(); });
        break;
    case CustomUrlCommand::Command::searchTrigger:
        handleSearchTrigger(url);
        break;
    case CustomUrlCommand::Command::none:
        Log::write("Ignoring URL %1: no such command", url.loggable);
        break;
    }
}

// Narrower than openUrls: a show or close link arriving this way is dropped without a log line, as
// is an object of any other type.
void UrlSchemeHandler::handleCustomUrl(const QVariant& object) {
    QString text;
    if (object.typeId() == QMetaType::QString) {
        text = object.toString();
    } else if (object.typeId() == QMetaType::QUrl) {
        // The fully encoded form keeps a space as %20, so the parser gets link syntax and not
        // QUrl's partly decoded display text.
        text = object.toUrl().toString(QUrl::FullyEncoded);
    } else {
        return;
    }
    if (!CustomUrlCommand::isSearchTrigger(text)) {
        return;
    }
    const CustomUrlCommand url = CustomUrlCommand::parse(text, true);
    if (!url.refusal.isEmpty()) {
        Log::write("Ignoring URL %1: %2", url.loggable, url.refusal);
        return;
    }
    handleSearchTrigger(url);
}

void UrlSchemeHandler::handleSearchTrigger(const CustomUrlCommand& url) {
    Log::write("Processing search trigger URL: %1", url.loggable);
    // Without a term nothing is stored or posted, and a term already waiting in the settings stays
    // as it is.
    if (!url.term) {
        Log::line(QStringLiteral("No search term found in URL"));
        if (!m_panel.isWindowVisible()) {
            m_panel.bringForward();
        }
        return;
    }
    const QString term = *url.term;
    Log::write("Search term: %1", term);
    // Stored before the delayed post, so the term survives if the main content is still absent
    // when the post goes out.
    m_defaults.setValue(pendingSearchTermKey, term);
    if (!m_panel.isWindowVisible()) {
        m_panel.bringForward();
    }
    m_scheduler.schedule(searchDelay, this, [this, term] { postSearchAndConsume(term); });
}

void UrlSchemeHandler::postSearch(const QString& term) {
    m_center.post(NotificationNames::performSearch, term);
    Log::write("Posted search notification for term: %1", term);
}

// Comparing with the stored term protects a newer one: if "a" and then "b" arrive within 300 ms,
// the post of "a" finds "b" stored and leaves it, and the post of "b" removes it.
void UrlSchemeHandler::postSearchAndConsume(const QString& term) {
    postSearch(term);
    // A search view that is there has run the term now; left stored, it would run again when the main
    // content is next installed and replace whatever the user searched since. Without the main content
    // (signed out) it stays for the delivery after the sign-in.
    if (m_panel.hostsMainContent() && m_defaults.string(pendingSearchTermKey) == term) {
        m_defaults.remove(pendingSearchTermKey);
    }
}

std::optional<QString> UrlSchemeHandler::storedSearchTerm() {
    if (!m_defaults.contains(pendingSearchTermKey)) {
        return std::nullopt;
    }
    const QVariant stored = m_defaults.value(pendingSearchTermKey);
    // This reason stands when the value is not a string, since limitedTerm is then not called.
    QString refusal = QStringLiteral("not a text");
    std::optional<QString> term;
    if (stored.typeId() == QMetaType::QString) {
        term = CustomUrlCommand::limitedTerm(stored.toString(), &refusal);
    }
    if (!term) {
        m_defaults.remove(pendingSearchTermKey);
        Log::write("Removed the stored search term: %1", refusal);
        return std::nullopt;
    }
    // Written back only if cleaning changed the text, so an acceptable term causes no settings
    // write.
    if (*term != stored.toString()) {
        m_defaults.setValue(pendingSearchTermKey, *term);
    }
    return term;
}

void UrlSchemeHandler::checkPendingSearchTerm() {
    const std::optional<QString> pending = storedSearchTerm();
    if (!pending) {
        return;
    }
    const QString term = *pending;
    Log::write("Found pending search term: %1", term);
    if (!m_panel.isWindowVisible()) {
        m_panel.showWindow();
    }
    deliverSearch(term, 0, maxDeliveryRetries);
}

// Rounds to the nearest millisecond: attempt 5 gives 1518.75, hence 1519 ms.
std::chrono::milliseconds UrlSchemeHandler::deliveryWait(int attempt) {
    return std::chrono::milliseconds(std::llround(deliveryWaitSeconds(attempt) * 1000.0));
}

// Each retry is a new scheduled call carrying its own copy of the term, so the waits do not block.
void UrlSchemeHandler::deliverSearch(const QString& term, int attempt, int maxRetries) {
    m_scheduler.schedule(deliveryWait(attempt), this, [this, term, attempt, maxRetries] {
        if (m_panel.hostsMainContent()) {
            Log::write("Found MainContentView on attempt %1, updating search text", attempt + 1);
            m_panel.selectSearchTab();
            m_center.post(NotificationNames::performSearch, term);
            m_defaults.remove(pendingSearchTermKey);
            return;
        }
        Log::write("MainContentView not found on attempt %1", attempt + 1);
        // Attempts count from 0, so a limit of 5 allows six checks. Giving up leaves the term
        // stored for a later delivery.
        if (attempt >= maxRetries) {
            Log::line(QStringLiteral(
                "Max retries exceeded. Search will be performed when view becomes available."));
            return;
        }
        // Equals the wait the next call will compute, for example 0.3 s after attempt 0; it is
        // used only for the log.
        const double next = deliveryWaitSeconds(attempt) * 1.5;
        Log::line(QStringLiteral("Retrying in %1 seconds...").arg(QString::number(next, 'g', 6)));
        deliverSearch(term, attempt + 1, maxRetries);
    });
}

} // namespace tivora

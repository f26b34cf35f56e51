#include "app/UrlSchemeHandler.h"

#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"

#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

using tivora::NotificationCenter;
using tivora::UrlSchemeHandler;
using namespace std::chrono_literals;

namespace {

// Keeps each delayed step with its delay; a step runs only when the test says so.
class RecordingScheduler : public tivora::Scheduler {
public:
    void schedule(std::chrono::milliseconds delay, QObject*, std::function<void()> action) override {
        steps.push_back({delay, std::move(action)});
    }
    std::deque<std::pair<std::chrono::milliseconds, std::function<void()>>> steps;
};

// The panel by hand, and the main queue by hand.
struct HandOffFixture {
    HandOffFixture() {
        defaults = std::make_unique<tivora::UserDefaults>(dir.filePath(QStringLiteral("defaults.conf")));
        panel.hideWindow = [this] {
            calls << QStringLiteral("hide"), visible = false;
        };
        panel.showWindow = [this] {
            calls << QStringLiteral("show"), visible = true;
        };
        panel.bringForward = [this] {
            calls << QStringLiteral("bringForward"), visible = true;
        };
        panel.isWindowVisible = [this] {
            return visible;
        };
        panel.hostsMainContent = [this] {
            return mainContent;
        };
        panel.selectSearchTab = [this] {
            calls << QStringLiteral("searchTab");
        };
        handler = std::make_unique<UrlSchemeHandler>(panel, scheduler, *defaults, center);
        center.addObserver(tivora::NotificationNames::performSearch, nullptr,
                           [this](const tivora::Notification& n) { searches << n.object.toString(); });
        tivora::Log::setSink([this](const QString& line) { log << line; });
    }
    ~HandOffFixture() { tivora::Log::setSink({}); }

    // The next run of the program, on the same settings file.
    void relaunch() {
        handler.reset();
        handler = std::make_unique<UrlSchemeHandler>(panel, scheduler, *defaults, center);
    }

    // Runs the next scheduled step and answers its delay.
    std::chrono::milliseconds runNext() {
        auto [delay, work] = std::move(scheduled.front());
        scheduled.pop_front();
        work();
        return delay;
    }
    QString pending() const { return defaults->string(UrlSchemeHandler::pendingSearchTermKey); }

    QTemporaryDir dir;
    std::unique_ptr<tivora::UserDefaults> defaults;
    NotificationCenter center;
    UrlSchemeHandler::Panel panel;
    std::unique_ptr<UrlSchemeHandler> handler;
    RecordingScheduler scheduler;
    std::deque<std::pair<std::chrono::milliseconds, std::function<void()>>>& scheduled = scheduler.steps;
    QStringList calls;
    QStringList searches;
    QStringList log;
    bool visible = false;
    bool mainContent = true;
};

TEST(UrlSchemeHandlerTest, CloseAndShowRunOnALaterTurnAndOnlyTheFirstUrlCounts) {
    HandOffFixture f;
    f.visible = true;
    f.handler->openUrls({"tivoraapp://closeWindow", "tivoraapp://showWindow"});
    EXPECT_TRUE(f.calls.isEmpty());
    EXPECT_EQ(f.runNext(), 0ms);
    EXPECT_TRUE(f.scheduled.empty());
    f.handler->openUrls({"tivoraapp:showWindow"});
    EXPECT_EQ(f.runNext(), 0ms);
    EXPECT_EQ(f.calls, (QStringList{"hide", "show"}));

    // Only the scheme in its own letter case is ours, and a refused link says so; user info never
    // reaches the log.
    f.log.clear();
    f.handler->openUrls({"TIVORAAPP://showWindow"});
    f.handler->openUrls({"TivoraApp://user:secret@closeWindow"});
    f.handler->openUrls({"tivoraapp://user:secret@closeWindow"});
    EXPECT_EQ(f.runNext(), 0ms);
    EXPECT_TRUE(f.scheduled.empty());
    EXPECT_EQ(f.calls, (QStringList{"hide", "show", "hide"}));
    EXPECT_EQ(f.log, (QStringList{"Ignoring URL TIVORAAPP://showWindow: not a tivoraapp link",
                                  "Ignoring URL TivoraApp://closeWindow: not a tivoraapp link",
                                  "Received callback URL: tivoraapp://closeWindow",
                                  "Closing window via URL scheme"}));

    // Other schemes, other commands and the sign-in callback do nothing, each with a line that says so;
    // no query or user info reaches the log.
    f.log.clear();
    f.calls.clear();
    f.handler->openUrls({"https://user:secret@closeWindow", "tivoraapp://closeWindow"});
    f.handler->openUrls({"tivoraapp://auth?code=secret&state=s"});
    f.handler->openUrls({"tivoraapp://CloseWindow"});
    f.handler->openUrls({"reopen"});
    f.handler->openUrls({});
    EXPECT_TRUE(f.scheduled.empty());
    EXPECT_TRUE(f.calls.isEmpty());
    EXPECT_EQ(f.log, (QStringList{"Ignoring URL https://closeWindow: not a tivoraapp link",
                                  "Received callback URL: tivoraapp://auth",
                                  "Ignoring URL tivoraapp://auth: no such command",
                                  "Received callback URL: tivoraapp://CloseWindow",
                                  "Ignoring URL tivoraapp://CloseWindow: no such command",
                                  "Ignoring URL reopen: not a tivoraapp link"}));
}

TEST(UrlSchemeHandlerTest, SearchStoresTheTermBringsThePanelForwardAndSearchesLater) {
    HandOffFixture f;
    f.handler->openUrls({"tivoraapp://searchTrigger?searchTerm=iPhone%2015"});
    EXPECT_EQ(f.pending(), QStringLiteral("iPhone 15"));
    EXPECT_EQ(f.calls, QStringList{"bringForward"}); // shown without activating the application
    EXPECT_TRUE(f.searches.isEmpty());
    EXPECT_EQ(f.runNext(), 300ms);
    EXPECT_EQ(f.searches, QStringList{"iPhone 15"});
    EXPECT_TRUE(f.pending().isEmpty()) << "the search view ran it; stored it would run again at next launch";
    EXPECT_EQ(f.log,
              (QStringList{"Received callback URL: tivoraapp://searchTrigger",
                           "Processing search trigger URL: tivoraapp://searchTrigger",
                           "Search term: iPhone 15", "Posted search notification for term: iPhone 15"}));

    // With the panel visible it is not brought forward again.
    f.calls.clear();
    f.handler->openUrls({"tivoraapp:searchTrigger?searchTerm=Mac"});
    EXPECT_TRUE(f.calls.isEmpty());
}

TEST(UrlSchemeHandlerTest, SearchWhileSignedOutKeepsTheTermForTheMainContent) {
    HandOffFixture f;
    f.mainContent = false;
    f.handler->openUrls({"tivoraapp://searchTrigger?searchTerm=USB%2DC"});
    f.runNext();
    EXPECT_EQ(f.pending(), QStringLiteral("USB-C"));

    // Signed in: the main content is installed and checks 0.3 s later; it appears on the third check.
    f.visible = false;
    f.calls.clear();
    f.searches.clear();
    f.handler->checkPendingSearchTerm();
    EXPECT_EQ(f.calls, QStringList{"show"});
    EXPECT_EQ(f.runNext(), 200ms);
    EXPECT_EQ(f.runNext(), 300ms);
    f.mainContent = true;
    EXPECT_EQ(f.runNext(), 450ms);
    EXPECT_TRUE(f.scheduled.empty());
    EXPECT_EQ(f.calls, (QStringList{"show", "searchTab"}));
    EXPECT_EQ(f.searches, QStringList{"USB-C"});
    EXPECT_TRUE(f.pending().isEmpty());
    EXPECT_TRUE(f.log.contains("Found MainContentView on attempt 3, updating search text"));
}

TEST(UrlSchemeHandlerTest, DeliveryGivesUpAfterSixChecksAndLeavesTheTermStored) {
    HandOffFixture f;
    f.mainContent = false;
    f.visible = true;
    f.defaults->setValue(UrlSchemeHandler::pendingSearchTermKey, QStringLiteral("iPad"));
    f.handler->checkPendingSearchTerm();
    std::vector<std::chrono::milliseconds> waits;
    while (!f.scheduled.empty()) {
        waits.push_back(f.runNext());
    }
    EXPECT_EQ(waits, (std::vector<std::chrono::milliseconds>{200ms, 300ms, 450ms, 675ms, 1013ms, 1519ms}));
    EXPECT_TRUE(f.calls.isEmpty());
    EXPECT_TRUE(f.searches.isEmpty());
    EXPECT_EQ(f.pending(), QStringLiteral("iPad"));
    EXPECT_EQ(f.log.filter("not found on attempt").size(), 6);
    EXPECT_EQ(f.log.last(), "Max retries exceeded. Search will be performed when view becomes available.");
    for (const char* line : {"Retrying in 0.3 seconds...", "Retrying in 0.45 seconds...",
                             "Retrying in 1.0125 seconds...", "Retrying in 1.51875 seconds..."}) {
        EXPECT_TRUE(f.log.contains(QString::fromUtf8(line))) << line;
    }

    // Nothing stored: nothing happens.
    f.defaults->remove(UrlSchemeHandler::pendingSearchTermKey);
    f.handler->checkPendingSearchTerm();
    EXPECT_TRUE(f.scheduled.empty());
}

TEST(UrlSchemeHandlerTest, UrlsWithoutATermOrRefusedDoNoSearch) {
    HandOffFixture f;
    f.handler->openUrls({"tivoraapp://searchTrigger?searchTerm="});
    EXPECT_EQ(f.calls, QStringList{"bringForward"});
    EXPECT_TRUE(f.scheduled.empty());
    EXPECT_TRUE(f.log.contains("No search term found in URL"));

    f.calls.clear();
    f.handler->openUrls({"tivoraapp://searchTrigger?searchTerm=" + QString(300, u'x')});
    EXPECT_TRUE(f.calls.isEmpty());
    EXPECT_TRUE(f.scheduled.empty());
    EXPECT_TRUE(f.pending().isEmpty());
    EXPECT_EQ(f.log.filter("Ignoring URL tivoraapp://searchTrigger").size(), 1);
}

// The stored term is outside input as much as the link it came from (any program may write the settings
// file): at launch it is held to a link's limits before the search screen reads and runs it.
TEST(UrlSchemeHandlerTest, AStoredTermIsHeldToTheLinksLimitsAtLaunch) {
    const QString longest(256, u'x');
    QString phones;
    for (int i = 0; i < 256; ++i) {
        phones += QString::fromUcs4(U"\U0001F4F1", 1); // two UTF-16 code units, one character
    }
    struct Row {
        const char* name;
        QVariant stored;
        std::optional<QString> kept;
    };
    const Row rows[] = {
        {"plain", QStringLiteral("iPhone 15"), QStringLiteral("iPhone 15")},
        {"control characters", QStringLiteral("iPh\u0007one\t15\r\n"), QStringLiteral("iPhone15")},
        {"C1 and DEL", QStringLiteral("USB\u0085-C\u007f"), QStringLiteral("USB-C")},
        {"256 characters", longest, longest},
        {"256 characters of two code units", phones, phones},
        {"257 characters", QString(longest + u'x'), std::nullopt},
        {"10 MB", QString(10 * 1024 * 1024, u'x'), std::nullopt},
        {"control characters only", QStringLiteral("\r\n\t"), std::nullopt},
        {"not a text", QByteArray("iPhone"), std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HandOffFixture f;
        f.defaults->setValue(UrlSchemeHandler::pendingSearchTermKey, row.stored);
        f.relaunch();
        // What the search screen reads when it comes on screen.
        EXPECT_EQ(f.defaults->value(UrlSchemeHandler::pendingSearchTermKey),
                  row.kept ? QVariant(*row.kept) : QVariant());

        f.handler->checkPendingSearchTerm();
        while (!f.scheduled.empty()) {
            f.runNext();
        }
        for (const QString& line : f.log) {
            EXPECT_LT(line.size(), 600) << "a stored term reached the log whole";
        }
        if (row.kept) {
            EXPECT_EQ(f.searches, QStringList{*row.kept});
            EXPECT_TRUE(f.log.filter(QStringLiteral("Removed the stored search term")).isEmpty());
        } else {
            EXPECT_TRUE(f.searches.isEmpty());
            EXPECT_EQ(f.log.filter(QStringLiteral("Removed the stored search term: ")).size(), 1);
        }
    }
}

TEST(UrlSchemeHandlerTest, CustomUrlNotificationCarriesOutOnlySearchTriggers) {
    HandOffFixture f;
    f.center.post(tivora::NotificationNames::handleCustomUrl, QStringLiteral("tivoraapp://showWindow"));
    f.center.post(tivora::NotificationNames::handleCustomUrl, 42);
    EXPECT_TRUE(f.calls.isEmpty());
    EXPECT_TRUE(f.scheduled.empty());
    f.center.post(tivora::NotificationNames::handleCustomUrl,
                  QStringLiteral("tivoraapp://searchTrigger?searchTerm=Watch"));
    f.runNext();
    EXPECT_EQ(f.searches, QStringList{"Watch"});
}

} // namespace

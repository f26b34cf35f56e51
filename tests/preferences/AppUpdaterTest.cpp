/*
 * Tests update checks from the bottom up: comparing versions, decoding a release feed, accepting a
 * feed address, then whole checks over HTTP against a development backend. The fixture's tests
 * choose a release or queue a fault on the backend, start a check, run the event loop until the
 * updater is idle and look at the collected results. Checks asked for by the user have to answer
 * whatever happens, while background checks report only a newer version.
 */
#include "preferences/AppUpdater.h"

#include "preferences/AppVersion.h"
#include "preferences/ReleaseFeed.h"
#include "support/AsyncWait.h"
#include "support/DevBackend.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using tivora::AppUpdater;
using tivora::AppVersion;
using tivora::ReleaseFeed;
using tivora::dev::Fault;
using tivora::test::DevBackend;
using Kind = tivora::AppUpdater::Result::Kind;

namespace {

TEST(AppVersionTest, ComparesNumberByNumber) {
    struct Case {
        const char* older;
        const char* newer;
    };
    // Compared as text, "1.10" would sort before "1.9"; as numbers, 10 is above 9. The last pair
    // shows that an extra non-zero part makes a version newer.
    for (const Case& c : {Case{"1.9", "1.10"}, Case{"1.2.9", "1.3"}, Case{"1.99.99", "2"},
                          Case{"0.9", "1.0.1"}, Case{"1.2.3", "1.2.3.1"}}) {
        SCOPED_TRACE(std::string(c.older) + " < " + c.newer);
        const auto older = AppVersion::parse(QString::fromLatin1(c.older));
        const auto newer = AppVersion::parse(QString::fromLatin1(c.newer));
        ASSERT_TRUE(older && newer);
        EXPECT_LT(*older, *newer);
        EXPECT_GT(*newer, *older);
    }
    // Absent parts count as zero, and leading zeros do not change a number.
    EXPECT_EQ(*AppVersion::parse(u"1.2"), *AppVersion::parse(u"1.2.0"));
    EXPECT_EQ(*AppVersion::parse(u"1.02"), *AppVersion::parse(u"1.2"));
}

TEST(AppVersionTest, RefusesWhatIsNotAVersion) {
    // The last entry starts with a full-width digit, which Unicode also classes as a decimal
    // digit, so a general digit test would let it through. Five parts are too many, although four
    // are accepted in the comparison above. 1234567890 would fit a signed 32-bit integer, so its
    // refusal is not a matter of overflow there.
    for (const char* text : {"", "1.", ".1", "1..2", "v1.2", "1.2-beta", "-1", " 1.2", "1.2 ", "1.2.3.4.5",
                             "1234567890", "1,2", "１.2"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(AppVersion::parse(QString::fromUtf8(text)));
    }
}

TEST(ReleaseFeedTest, DecodesTheVersionAndPage) {
    // The extra "notes" field has to be ignored, even though it holds a number.
    const auto feed = ReleaseFeed::decode(
        R"({"version":"2.1.0","page":"https://tivora.kelmo.com/releases/2.1.0","notes":1})");
    ASSERT_TRUE(feed) << feed.error().toStdString();
    EXPECT_EQ(feed->version.text(), QStringLiteral("2.1.0"));
    EXPECT_EQ(feed->page, QUrl(QStringLiteral("https://tivora.kelmo.com/releases/2.1.0")));
}

TEST(ReleaseFeedTest, RefusesBrokenFeeds) {
    // The bodies fail in turn as JSON, as an object, in a required field's presence or type, and
    // in the page address, which has to be an absolute https URL without user details.
    const char* const bodies[] = {
        "",
        "not json",
        R"({"version":"2.1.0","page":"https://tivora.kelmo.com/r")",
        R"(["2.1.0","https://tivora.kelmo.com/"])",
        R"("2.1.0")",
        R"({"page":"https://tivora.kelmo.com/"})",
        R"({"version":2.1,"page":"https://tivora.kelmo.com/"})",
        R"({"version":"2.1.0-rc1","page":"https://tivora.kelmo.com/"})",
        R"({"version":"2.1.0"})",
        R"({"version":"2.1.0","page":null})",
        R"({"version":"2.1.0","page":"http://tivora.kelmo.com/releases"})",
        R"({"version":"2.1.0","page":"file:///etc/passwd"})",
        R"x({"version":"2.1.0","page":"javascript:alert(1)"})x",
        R"({"version":"2.1.0","page":"/releases/2.1.0"})",
        R"({"version":"2.1.0","page":"https://user:pw@tivora.kelmo.com/"})",
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        EXPECT_FALSE(ReleaseFeed::decode(QByteArray(body)));
    }
}

TEST(AppUpdaterTest, FeedAddressFollowsTheBackendAddressRules) {
    // Plain http is accepted here for loopback hosts only; the remote host uses https.
    for (const char* good :
         {"https://updates.example.com/feed.json", "http://127.0.0.1:8080/updates/release.json",
          "http://localhost/feed", "http://[::1]:9/feed"}) {
        SCOPED_TRACE(good);
        EXPECT_TRUE(AppUpdater::validateFeedUrl(QString::fromLatin1(good)));
    }
    // Besides remote http and other schemes, user details, a query and a fragment are each
    // refused, even over https.
    for (const char* bad : {"", "feed.json", "http://updates.example.com/feed.json", "ftp://127.0.0.1/feed",
                            "https://user@updates.example.com/feed", "https://updates.example.com/feed?x=1",
                            "https://updates.example.com/feed#top", "file:///tmp/feed.json"}) {
        SCOPED_TRACE(bad);
        const auto url = AppUpdater::validateFeedUrl(QString::fromLatin1(bad));
        ASSERT_FALSE(url);
        // The message has to name the variable, so the reader knows which setting to correct.
        EXPECT_TRUE(url.error().contains(AppUpdater::feedUrlVariable));
    }
    // The built-in address has to pass the same rules as a configured one.
    EXPECT_TRUE(AppUpdater::validateFeedUrl(AppUpdater::defaultFeedUrl));
}

// An updater reading the development backend's feed, with the results it reported.
class UpdaterFixture : public ::testing::Test {
protected:
    // Runs before each test on a new fixture, so the request log and the results start empty. The
    // updater believes it is version 1.2.0, against which the releases in the tests are chosen.
    void SetUp() override {
        QUrl feed = backend.baseUrl();
        feed.setPath(QStringLiteral("/updates/release.json"));
        updater = std::make_unique<AppUpdater>(feed, QStringLiteral("1.2.0"));
        updater->setRequestTimeout(5s);
        // With the updater as context object too, the connection ends when the updater does.
        QObject::connect(updater.get(), &AppUpdater::resultReady, updater.get(),
                         [this](const AppUpdater::Result& result) { results.push_back(result); });
    }

    void setRelease(const char* version) {
        backend.server().setRelease(QString::fromLatin1(version),
                                    QStringLiteral("https://tivora.kelmo.com/releases/") +
                                        QLatin1String(version));
    }

    // Runs the event loop until the check in flight has ended.
    void waitForIdle() {
        // Waits for at most 200 turns of 25 ms, about five seconds. A failed ASSERT leaves only
        // this helper; the calling test goes on.
        for (int i = 0; i < 200 && !updater->canCheckForUpdates(); ++i) {
            tivora::test::spinEventLoop(25ms);
        }
        ASSERT_TRUE(updater->canCheckForUpdates()) << "the check did not end";
        // Anything wrongly reported late would arrive now.
        tivora::test::spinEventLoop(50ms);
    }

    // Counts what reached the server, which tells a silent check from one that never ran.
    qsizetype feedRequests() {
        qsizetype count = 0;
        for (const auto& request : backend.server().requests()) {
            count += request.path == QLatin1String("/updates/release.json") ? 1 : 0;
        }
        return count;
    }

    // Declared before the updater and so destroyed after it: the server outlives the client that
    // talks to it.
    DevBackend backend;
    std::unique_ptr<AppUpdater> updater;
    std::vector<AppUpdater::Result> results;
};

TEST_F(UpdaterFixture, UserCheckAlwaysAnswers) {
    struct Case {
        const char* feedVersion;
        Kind kind;
    };
    // The feed's "1.2" equals the running 1.2.0, and 1.1.9 is older; a user is told "up to date"
    // for both.
    for (const Case& c : {Case{"1.10.0", Kind::updateAvailable}, Case{"1.2", Kind::upToDate},
                          Case{"1.1.9", Kind::upToDate}}) {
        SCOPED_TRACE(c.feedVersion);
        results.clear();
        setRelease(c.feedVersion);
        updater->checkForUpdates();
        waitForIdle();
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].kind, c.kind);
        EXPECT_EQ(results[0].currentVersion, QStringLiteral("1.2.0"));
        // The feed's own spelling is kept: "1.2" is not padded to "1.2.0".
        EXPECT_EQ(results[0].latestVersion, QString::fromLatin1(c.feedVersion));
        EXPECT_EQ(results[0].releasePage.toString(),
                  QStringLiteral("https://tivora.kelmo.com/releases/") + QLatin1String(c.feedVersion));
    }
}

TEST_F(UpdaterFixture, UserCheckReportsFailures) {
    struct Case {
        const char* name;
        Fault fault;
    };
    Fault status;
    status.status = 503;
    Fault notAFeed;
    // Valid JSON with a newer version, so the http page is the only reason to refuse it.
    notAFeed.body = QByteArrayLiteral(R"({"version":"9.0","page":"http://evil.example/"})");
    Fault drop;
    drop.drop = true;
    Fault huge;
    // The 204800 leading spaces are legal JSON whitespace and the feed after them is valid, so
    // only a size limit can make this fail.
    huge.body = QByteArray(200 * 1024, ' ') + R"({"version":"9.0","page":"https://tivora.kelmo.com/"})";
    for (const Case& c : {Case{"status", status}, Case{"http page", notAFeed}, Case{"dropped", drop},
                          Case{"oversized", huge}}) {
        SCOPED_TRACE(c.name);
        results.clear();
        // The path has no leading slash here, unlike the paths in the request log.
        backend.server().addFault(QStringLiteral("updates/release.json"), c.fault);
        updater->checkForUpdates();
        waitForIdle();
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].kind, Kind::failed);
        EXPECT_FALSE(results[0].error.isEmpty());
        // A refused feed must not leave a page to open, even if its body named one.
        EXPECT_TRUE(results[0].releasePage.isEmpty());
    }
}

// A feed that trickles in a byte at a time never trips the inactivity timeout; the check still ends at
// its deadline, as a failure, and checks are offered again.
TEST_F(UpdaterFixture, ATricklingFeedEndsAtTheCheckDeadline) {
    // At 200 ms a byte, data keeps arriving well within the five-second request timeout, but only
    // about five bytes fit into this one second.
    updater->setCheckDeadline(1s);
    Fault trickle;
    trickle.trickleMs = 200;
    backend.server().addFault(QStringLiteral("updates/release.json"), trickle);
    QSignalSpy offered(updater.get(), &AppUpdater::canCheckForUpdatesChanged);
    updater->checkForUpdates();
    EXPECT_FALSE(updater->canCheckForUpdates());
    waitForIdle();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].kind, Kind::failed);
    EXPECT_EQ(results[0].error, QStringLiteral("The update server did not answer in time."));
    // One signal says checks became unavailable at the start, the second that they are available
    // again.
    ASSERT_EQ(offered.size(), 2);
    EXPECT_TRUE(offered.at(1).at(0).toBool());
}

TEST_F(UpdaterFixture, AutomaticCheckSpeaksOnlyOfANewerVersion) {
    setRelease("1.2.0");
    updater->checkInBackground();
    waitForIdle();
    Fault status;
    status.status = 500;
    // The fault is used up by the next request; the check for 1.3.0 further down gets the release
    // again.
    backend.server().addFault(QStringLiteral("updates/release.json"), status);
    updater->checkInBackground();
    waitForIdle();
    EXPECT_TRUE(results.empty());
    // Proves that both checks asked the server: the silence comes from an equal version and a
    // failure, not from skipped requests.
    EXPECT_EQ(feedRequests(), 2);

    setRelease("1.3.0");
    updater->checkInBackground();
    waitForIdle();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].kind, Kind::updateAvailable);
    EXPECT_EQ(results[0].latestVersion, QStringLiteral("1.3.0"));
}

TEST_F(UpdaterFixture, ChecksWhileOneRunsJoinIt) {
    setRelease("1.2.0");
    Fault slow;
    // Keeps the first check in flight while the next three calls are made.
    slow.delayMs = 300;
    backend.server().addFault(QStringLiteral("updates/release.json"), slow);
    QSignalSpy canCheck(updater.get(), &AppUpdater::canCheckForUpdatesChanged);

    // An automatic check is joined by the user: one request, and the user hears the answer.
    updater->checkInBackground();
    EXPECT_FALSE(updater->canCheckForUpdates());
    updater->checkForUpdates();
    updater->checkForUpdates();
    updater->checkInBackground();
    waitForIdle();
    EXPECT_EQ(feedRequests(), 1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].kind, Kind::upToDate);
    ASSERT_EQ(canCheck.size(), 2);
    EXPECT_FALSE(canCheck.at(0).at(0).toBool());
    EXPECT_TRUE(canCheck.at(1).at(0).toBool());

    // The next automatic check is silent again: the user's wish ended with the check it joined.
    updater->checkInBackground();
    waitForIdle();
    // One request for the four joined calls and one for this check; the result count stays at one.
    EXPECT_EQ(feedRequests(), 2);
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(UpdaterFixture, StartChecksAtOnceAndThenOnTheInterval) {
    // Newer than 1.2.0, because these background checks would otherwise report nothing to count.
    setRelease("2.0");
    updater->start(300ms);
    // Allows about 2.5 seconds for two results: the first from the immediate check, the second
    // from the 300 ms interval. More may arrive within one turn, hence the "at least" below.
    for (int i = 0; i < 100 && results.size() < 2; ++i) {
        tivora::test::spinEventLoop(25ms);
    }
    ASSERT_GE(results.size(), 2u);
    EXPECT_EQ(results[0].kind, Kind::updateAvailable);
}

} // namespace

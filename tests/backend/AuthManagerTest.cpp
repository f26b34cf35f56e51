/*
 * Runs the sign-in manager against a development server, the real catalogue store and the system
 * keyring, with only the web sheet and the clock replaced. The fixture writes what the store is
 * asked, what the manager signals and the sign-out notice into one list, so a test can compare the
 * order across all three. A sign-in goes from startSignIn() to the fake presenter, which keeps the
 * completion; the test then answers with a callback whose code the server issued for that
 * presenter's challenge. Results arrive through the event loop, so the helpers wait with a time
 * limit. The keyring item is also read and written directly, past the manager.
 */
#include "backend/AuthManager.h"

#include "backend/Backend.h"
#include "backend/CatalogSessionTarget.h"
#include "backend/KeychainSession.h"
#include "backend/Pkce.h"
#include "catalog/CatalogIndex.h"
#include "catalog/CatalogStore.h"
#include "catalog/CatalogStoreBackend.h"
#include "devserver/DevServer.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <QUuid>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <qt6keychain/keychain.h>

namespace tivora {
namespace {

using Backend::SessionInfo;

const QString kAnna = QStringLiteral("anna.berg@example.com"); // may see purchase prices
const QString kOlof = QStringLiteral("olof.lind@example.com"); // may not

// The real catalogue store, with what it is asked written into the shared event list, so that the
// order against the manager's own changes can be checked.
class RecordingStore : public CatalogSessionTarget {
public:
    // Both references point to members of the fixture, which have to be declared before this
    // object there.
    RecordingStore(QStringList& events, CatalogStore& store)
        : m_events(events)
        , m_store(store) {}

    // The token is kept out of the event text because the server issues it at run time; the
    // expected lists can then be fixed strings such as "store.start cost=1". The event is written
    // before the call is passed on, so whatever the real store sets off comes after it in the
    // list.
    void start(const QString& token, bool seesCost) override {
        lastToken = token;
        m_events << QStringLiteral("store.start cost=%1").arg(seesCost);
        m_store.start(token, seesCost);
    }
    void stop() override {
        m_events << QStringLiteral("store.stop");
        m_store.stop();
    }

    // Stays set after stop(), so a test can still compare the token once the user is signed out.
    QString lastToken;

private:
    QStringList& m_events;
    CatalogStore& m_store;
};

// Stands in for the web sheet: remembers what it was asked to open and answers when the test says so.
class FakePresenter : public WebAuthPresenter {
public:
    // The two pointers lead into the presenter, so a presenter has to outlive the session it
    // handed out. The constructor and destructor switch sheetAlive, which tells a test whether the
    // manager still holds the session.
    struct Sheet : WebAuthSession {
        Sheet(bool* alive, int* broughtForward)
            : alive(alive)
            , broughtForward(broughtForward) {
            *alive = true;
        }
        ~Sheet() override { *alive = false; }
        void bringForward() override { ++*broughtForward; }
        bool* alive;
        int* broughtForward;
    };

    // The call is counted before a refusal, so opened also grows when no sheet results. A refusal
    // leaves address, scheme and completion as they were.
    std::unique_ptr<WebAuthSession> open(const QUrl& address, const QString& callbackScheme,
                                         Completion completion) override {
        ++opened;
        if (refuse) {
            return nullptr;
        }
        this->address = address;
        scheme = callbackScheme;
        // Kept apart from the session and not cleared by an answer, so a test can still call it
        // after the manager has dropped the sheet.
        this->completion = std::move(completion);
        return std::make_unique<Sheet>(&sheetAlive, &broughtForward);
    }

    // Reads the address given to the last open(), and gives an empty string before that. Challenge
    // and state are therefore usable only once the sign-in has opened its sheet.
    QString queryValue(const QString& name) const { return QUrlQuery(address).queryItemValue(name); }
    QString challenge() const { return queryValue(QStringLiteral("challenge")); }
    QString state() const { return queryValue(QStringLiteral("state")); }

    void answer(const WebAuthResult& result) const { completion(result); }
    void answer(const QString& callback) const { completion(WebAuthResult::fromCallback(QUrl(callback))); }

    bool refuse = false;
    int opened = 0;
    QUrl address;
    QString scheme;
    Completion completion;
    bool sheetAlive = false;
    int broughtForward = 0;
};

class AuthManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Nothing left over from an earlier test of this process.
        QFile::remove(cacheFile());
        // The entity tag belongs to the cached file, so the two are removed together here, just as
        // writeCacheFile() sets them together.
        m_defaults.remove(CatalogStore::etagKey);
        ASSERT_TRUE(m_server.start());
        Backend::setBaseUrl(m_server.baseUrl());
        // Parallel test processes share one keyring: each keeps its own item.
        Backend::setKeychainService(QStringLiteral("com.kelmo.Tivora.test.%1.session")
                                        .arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
        // The clock is asked through the fixture at each call and stands still at m_now, so expiry
        // can be tested to the millisecond. The callback captures the fixture, which is one reason
        // why TearDown() destroys the manager explicitly.
        m_manager = std::make_unique<AuthManager>(m_store, NotificationCenter::defaultCenter(),
                                                  [this] { return m_now; });
        // Connected before any operation runs, so the list holds every change from the first one
        // on. No context object is given: the connection ends when the manager is destroyed.
        QObject::connect(m_manager.get(), &AuthManager::isAuthenticatedChanged,
                         [this](bool value) { m_events << QStringLiteral("authenticated=%1").arg(value); });
        QObject::connect(m_manager.get(), &AuthManager::currentUserChanged, [this] {
            // The signal brings no value, so the user is read while it is being delivered. The
            // event thus shows what a listener would find at that moment.
            const auto user = m_manager->currentUser();
            m_events << (user ? QStringLiteral("user=%1").arg(user->email) : QStringLiteral("user=none"));
        });
        m_signedOutObserver = NotificationCenter::defaultCenter().addObserver(
            NotificationNames::userSignedOut, nullptr, [this](const Notification& n) {
                // The notice is expected to carry no object.
                EXPECT_FALSE(n.object.isValid());
                m_events << QStringLiteral("UserSignedOut");
            });
    }

    void TearDown() override {
        // The default centre outlives the fixture and the observer captures the fixture, so the
        // observer has to go before anything else is taken down.
        NotificationCenter::defaultCenter().removeObserver(m_signedOutObserver);
        m_manager.reset();
        m_catalogStore.stop();
        // The service name is new for each test, so an item left here would not be overwritten by
        // a later test but stay in the keyring.
        deleteItem();
    }

    // --- the secret store, read and written as it stands ---

    void writeRawItem(const QByteArray& data) {
        // A QKeychain job deletes itself after it has finished, which is why it is created with
        // new and not deleted here. Service and key have to be those the manager uses, or it would
        // not find the item.
        auto* job = new QKeychain::WritePasswordJob(Backend::keychainService());
        job->setKey(QStringLiteral("session"));
        // Without this fallback a missing keyring makes the job fail instead of putting the data
        // into plain settings.
        job->setInsecureFallback(false);
        job->setBinaryData(data);
        runJob(job);
    }

    // The stored bytes, or none when there is no item.
    std::optional<QByteArray> readRawItem() {
        auto* job = new QKeychain::ReadPasswordJob(Backend::keychainService());
        job->setKey(QStringLiteral("session"));
        job->setInsecureFallback(false);
        std::optional<QByteArray> data;
        bool done = false;
        QObject::connect(job, &QKeychain::Job::finished, [&](QKeychain::Job*) {
            // A missing item is a normal answer and gives no value. Any other error fails the
            // test, so an unreachable keyring is not mistaken for a deleted item.
            EXPECT_TRUE(job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound)
                << job->errorString().toStdString();
            if (job->error() == QKeychain::NoError) {
                // The data is copied inside the handler because the job does not outlive its
                // finished signal for long.
                data = job->binaryData();
            }
            done = true;
        });
        job->start();
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
        return data;
    }

    void deleteItem() {
        auto* job = new QKeychain::DeletePasswordJob(Backend::keychainService());
        job->setKey(QStringLiteral("session"));
        job->setInsecureFallback(false);
        runJob(job);
    }

    // Waits for the end of a job without looking at its error. deleteItem() relies on this: in
    // many tests there is no item left to delete at the end.
    static void runJob(QKeychain::Job* job) {
        bool done = false;
        QObject::connect(job, &QKeychain::Job::finished, [&done](QKeychain::Job*) { done = true; });
        job->start();
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
    }

    // --- the manager's operations, awaited ---

    void checkAuthStatus() {
        bool done = false;
        m_manager->checkAuthStatus([&done] { done = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
    }

    // Two layers: the outer optional tells whether the sign-in has ended, the inner value whether
    // it succeeded. Tests check the outer one, usually through wait(), before they look at the
    // inner one.
    struct PendingSignIn {
        std::optional<Expected<void, SignInError>> result;
        bool wait() {
            return QTest::qWaitFor([this] { return result.has_value(); }, 15000);
        }
    };

    std::shared_ptr<PendingSignIn> startSignIn(FakePresenter& presenter) {
        // Shared with the completion, so a completion that arrives after the test has let go of
        // its pointer still writes to a live object.
        auto pending = std::make_shared<PendingSignIn>();
        m_manager->signIn(presenter, [pending](Expected<void, SignInError> result) {
            // Each sign-in may complete once; a second call, for example from a replaced sheet,
            // fails the test here.
            EXPECT_FALSE(pending->result.has_value()) << "completed twice";
            pending->result = std::move(result);
        });
        return pending;
    }

    // A callback as the sign-in page sends it after `email` chose to sign in.
    QString callbackFor(const FakePresenter& presenter, const QString& email) {
        // The server ties the code to the challenge of this very sign-in, so startSignIn() has to
        // come first. The state is sent back unchanged, as the manager compares it with its own.
        const QString code = m_server.issueCode(presenter.challenge(), email);
        return QStringLiteral("tivoraapp://auth?code=%1&state=%2").arg(code, presenter.state());
    }

    // A whole sign-in in one call. The presenter is local, which works because the sign-in has
    // ended, and its sheet is gone, before the function returns.
    Expected<void, SignInError> signInAs(const QString& email) {
        FakePresenter presenter;
        auto pending = startSignIn(presenter);
        presenter.answer(callbackFor(presenter, email));
        EXPECT_TRUE(pending->wait());
        // If the wait ran out there is no result to read, so an error is returned in its place and
        // the caller's check fails in an orderly way.
        return pending->result.value_or(makeUnexpected(SignInError::badCallback()));
    }

    void signOut() {
        bool done = false;
        m_manager->signOut([&done] { done = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
    }

    // Counts requests to exactly this path since the server started. Each test has its own server,
    // so the count begins at zero.
    int requestsTo(const QString& path) const {
        int count = 0;
        for (const dev::RequestRecord& record : m_server.requests()) {
            count += record.path == path ? 1 : 0;
        }
        return count;
    }

    // The product's places: a refresh still running when a test ends may outlive the test's store
    // object, so it must only ever meet files and settings that live as long as the process.
    QString cacheFile() const { return CatalogStoreBackend::cacheFilePath(); }

    // Puts the full catalogue, the variant for users who may see purchase prices, into the cache
    // together with the entity tag of the same variant. The folder is created first because
    // opening a file does not create it.
    void writeCacheFile() {
        QDir().mkpath(QFileInfo(cacheFile()).path());
        QFile file(cacheFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(m_server.catalog(true));
        file.close();
        m_defaults.setValue(CatalogStore::etagKey, m_server.entityTag(true));
    }

    // The order of the members matters: m_store refers to m_events and m_catalogStore and must
    // come after them, and the manager, which refers to m_store, comes later still. Destruction
    // runs the other way, so nothing is left referring to a dead member.
    dev::DevServer m_server;
    QStringList m_events;
    // Supplies a folder in which the last test can name a bus socket that does not exist.
    QTemporaryDir m_home;
    UserDefaults& m_defaults = UserDefaults::standard();
    CatalogStore m_catalogStore{NotificationCenter::defaultCenter(), CatalogStore::Options{}};
    RecordingStore m_store{m_events, m_catalogStore};
    // The instant against which the expiry times in the launch cases are chosen.
    QDateTime m_now = QDateTime(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC);
    std::unique_ptr<AuthManager> m_manager;
    NotificationCenter::ObserverId m_signedOutObserver = 0;
};

// The two flags mean different things. isCheckingAuth() is true from construction until the first
// check has ended; isInitialAuthCheck() is true only while that check is running, so it is still
// false here.
TEST_F(AuthManagerTest, StartsCheckingWithNobodySignedIn) {
    EXPECT_FALSE(m_manager->isAuthenticated());
    EXPECT_FALSE(m_manager->currentUser().has_value());
    EXPECT_TRUE(m_manager->isCheckingAuth());
    EXPECT_FALSE(m_manager->authError().has_value());
    EXPECT_FALSE(m_manager->isInitialAuthCheck());
}

// --- the launch check ---

struct LaunchCase {
    const char* name;
    // The bytes to put into the keyring, with TOKEN standing where a real token is to be filled
    // in.
    std::optional<QByteArray> stored; // none: no item
    bool signedIn;
};

class LaunchCheckTest : public AuthManagerTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(LaunchCheckTest, RestoresOnlyAnUnexpiredReadableSession) {
    const LaunchCase& c = GetParam();
    // A token the backend knows, so that the store's first download is answered.
    const QString token = m_server.issueToken(kAnna);
    std::optional<QByteArray> stored = c.stored;
    if (stored) {
        // Only records built by record() contain the word TOKEN; the others are written unchanged.
        stored->replace("TOKEN", token.toUtf8());
        writeRawItem(*stored);
    }
    // Written for each case, so that a refused session can be seen to remove the cached catalogue
    // and its tag.
    writeCacheFile();
    bool changedDuringCheck = false;
    // Remembers whether at least one change was announced while the check was running. Looking at
    // the flag after the check would not show it, as it is false again by then.
    QObject::connect(m_manager.get(), &AuthManager::willChange,
                     [&] { changedDuringCheck = changedDuringCheck || m_manager->isInitialAuthCheck(); });

    checkAuthStatus();

    EXPECT_TRUE(changedDuringCheck);
    EXPECT_FALSE(m_manager->isInitialAuthCheck());
    EXPECT_FALSE(m_manager->isCheckingAuth());
    EXPECT_EQ(m_manager->isAuthenticated(), c.signedIn);
    EXPECT_FALSE(m_events.contains(QStringLiteral("UserSignedOut")));
    // A stored session is judged on the device alone: neither a restored nor a refused one leads
    // to a request for a session.
    EXPECT_EQ(requestsTo(QStringLiteral("/api/session")), 0);
    if (c.signedIn) {
        EXPECT_EQ(m_manager->currentUser(), (AppUser{kAnna, true}));
        EXPECT_EQ(m_store.lastToken, token);
        // The store gets the token before anyone hears of the user. Unlike a sign-in, a restored
        // session does not stop the store first.
        EXPECT_EQ(m_events,
                  (QStringList{QStringLiteral("store.start cost=1"), QStringLiteral("user=") + kAnna,
                               QStringLiteral("authenticated=1")}));
        // Restoring leaves the item as it was, byte for byte.
        EXPECT_EQ(readRawItem(), stored);
    } else {
        EXPECT_FALSE(m_manager->currentUser().has_value());
        // The item is gone, and so is the catalogue a previous user left in the cache.
        EXPECT_EQ(readRawItem(), std::nullopt);
        // Nobody was signed in before, so neither the user nor the authenticated flag changes and
        // only the store is told.
        EXPECT_EQ(m_events, QStringList{QStringLiteral("store.stop")});
        EXPECT_FALSE(QFile::exists(cacheFile()));
        EXPECT_FALSE(m_defaults.contains(CatalogStore::etagKey));
    }
}

// The cost is inserted without quotes, so "true" becomes a JSON boolean and "1" a JSON number;
// that lets one case check that a number is not taken for a right.
QByteArray record(const char* expires, const char* cost = "true") {
    return QByteArray(R"({"token":"TOKEN","email":"anna.berg@example.com","expires":")") + expires +
           R"(","cost":)" + cost + "}";
}

// The clock stands at 2030-01-01T00:00:00.000Z. "future" lies 1 ms after it and is restored;
// "equalInstant" is refused, so the expiry has to be strictly later. "futureWithOffset" is
// 01:00:00.500 at +01:00, which is 00:00:00.500Z and so 500 ms ahead; compared without its offset
// it would seem an hour later. "noFractionalSeconds" lies months ahead and is refused all the
// same: the format must carry a fraction.
INSTANTIATE_TEST_SUITE_P(
    Records, LaunchCheckTest,
    ::testing::Values(LaunchCase{"future", record("2030-01-01T00:00:00.001Z"), true},
                      LaunchCase{"futureWithOffset", record("2030-01-01T01:00:00.500+01:00"), true},
                      LaunchCase{"past", record("2029-12-31T23:59:59.999Z"), false},
                      LaunchCase{"equalInstant", record("2030-01-01T00:00:00.000Z"), false},
                      LaunchCase{"noFractionalSeconds", record("2030-06-01T00:00:00Z"), false},
                      LaunchCase{"costAsNumber", record("2030-06-01T00:00:00.000Z", "1"), false},
                      LaunchCase{"notJson", QByteArray("not json"), false},
                      LaunchCase{"missingExpires",
                                 QByteArray(R"({"token":"t","email":"anna.berg@example.com","cost":true})"),
                                 false},
                      LaunchCase{"noItem", std::nullopt, false}),
    [](const ::testing::TestParamInfo<LaunchCase>& info) { return std::string(info.param.name); });

// The store is told the user's right with the token: the catalogue it keeps (here: the cached one, read
// before the first download answers) carries purchase prices only for a user who may see them.
TEST_F(AuthManagerTest, TheCostRightTravelsWithTheTokenToTheStore) {
    // The user without the right comes first, and both passes start from the same full cache file,
    // so the difference in the result comes from the right alone.
    for (const auto& [email, cost] : {std::pair{kOlof, false}, std::pair{kAnna, true}}) {
        SCOPED_TRACE(email.toStdString());
        // Stops the real store directly, so no event is recorded. An index left from the previous
        // pass could otherwise satisfy the wait below at once.
        m_catalogStore.stop();
        const QString token = m_server.issueToken(email);
        writeRawItem(QByteArray(R"({"token":")") + token.toUtf8() + R"(","email":")" + email.toUtf8() +
                     R"(","expires":"2031-01-01T00:00:00.000Z","cost":)" + (cost ? "true" : "false") + "}");
        writeCacheFile(); // holds purchase prices
        // The download is held back for 3000 ms while the wait below ends after 2500 ms, so an
        // index that appears in time can only have come from the cache.
        m_server.addFault(QStringLiteral("api/catalog"), dev::Fault{.delayMs = 3000});

        checkAuthStatus();
        ASSERT_EQ(m_manager->currentUser(), (AppUser{email, cost}));
        ASSERT_TRUE(QTest::qWaitFor([this] { return m_catalogStore.currentIndex() != nullptr; }, 2500));
        const auto index = m_catalogStore.currentIndex();
        // A purchase price can sit in two places, the packed prices of the entry and the item
        // itself. For the user without the right both have to be empty in each entry.
        bool anyPurchasePrice = false;
        for (const CatalogIndex::Entry& entry : index->entries()) {
            anyPurchasePrice = anyPurchasePrice ||
                               entry.prices.get(CatalogIndex::PackedPrices::purchase).has_value() ||
                               entry.item->cost.has_value();
        }
        EXPECT_EQ(anyPurchasePrice, cost);
        EXPECT_EQ(index->keepsPurchasePrices(), cost);
        m_server.clearFaults();
    }
}

// --- the sign-in ---

TEST_F(AuthManagerTest, SignInOpensThePageWithChallengeAndState) {
    FakePresenter presenter;
    auto pending = startSignIn(presenter);
    ASSERT_EQ(presenter.opened, 1);
    EXPECT_EQ(presenter.scheme, QStringLiteral("tivoraapp"));
    EXPECT_EQ(presenter.address.adjusted(QUrl::RemoveQuery), Backend::endpoint(u"auth/app"));
    const QList<QPair<QString, QString>> items = QUrlQuery(presenter.address).queryItems();
    // Exactly these two items, in this order: an additional parameter in the address fails the
    // test.
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].first, QStringLiteral("challenge"));
    EXPECT_EQ(items[1].first, QStringLiteral("state"));
    EXPECT_EQ(presenter.challenge().size(), 43);
    EXPECT_EQ(presenter.state().size(), 43);
    // The two values serve different checks: the server binds the code to the challenge, the
    // manager recognises its own callback by the state. One must not be a copy of the other.
    EXPECT_NE(presenter.challenge(), presenter.state());
    // Ends the sign-in before the presenter goes out of scope, since the open sheet still points
    // into it.
    presenter.answer(WebAuthResult::cancelled());
    ASSERT_TRUE(pending->wait());
}

TEST_F(AuthManagerTest, SuccessfulSignInHandsTheStoreTheTokenBeforeAnnouncingTheUser) {
    // The second step has no authenticated event: the flag was already true from the first step,
    // and only real changes are announced. The steps therefore have to run in this order with the
    // same manager.
    struct Step {
        QString email;
        bool cost;
        QStringList events;
    };
    const Step steps[] = {
        {kAnna,
         true,
         {QStringLiteral("store.stop"), QStringLiteral("store.start cost=1"), QStringLiteral("user=") + kAnna,
          QStringLiteral("authenticated=1")}},
        // Another user while signed in: the store drops the previous user's catalogue before it starts.
        {kOlof,
         false,
         {QStringLiteral("store.stop"), QStringLiteral("store.start cost=0"),
          QStringLiteral("user=") + kOlof}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.email.toStdString());
        m_events.clear();
        const auto result = signInAs(step.email);
        ASSERT_TRUE(result.has_value()) << result.error().localizedDescription().toStdString();
        EXPECT_EQ(m_events, step.events) << m_events.join(QLatin1Char(',')).toStdString();
        EXPECT_TRUE(m_manager->isAuthenticated());
        EXPECT_EQ(m_manager->currentUser(), (AppUser{step.email, step.cost}));
        EXPECT_FALSE(m_manager->authError().has_value());
        const auto stored = readRawItem();
        ASSERT_TRUE(stored.has_value());
        const auto session = SessionInfo::fromJson(*stored);
        ASSERT_TRUE(session.has_value());
        EXPECT_EQ(session->email, step.email);
        EXPECT_EQ(session->cost, step.cost);
        // The stored session and the store have to hold the same token, or the next launch would
        // start the store with a different one.
        EXPECT_EQ(session->token, m_store.lastToken);
        EXPECT_FALSE(m_store.lastToken.isEmpty());
    }
}

// Only the new token is handed over. There is no store.stop, which would drop the catalogue, and
// no user event, because the user is equal to the one before.
TEST_F(AuthManagerTest, SigningInAgainAsTheSameUserKeepsTheCatalogue) {
    ASSERT_TRUE(signInAs(kOlof).has_value());
    m_events.clear();
    ASSERT_TRUE(signInAs(kOlof).has_value());
    EXPECT_EQ(m_events, QStringList{QStringLiteral("store.start cost=0")});
}

struct CallbackCase {
    const char* name;
    // Builds the callback from the real code and state.
    std::function<QString(const QString& code, const QString& state)> callback;
    std::optional<SignInError::Kind> error; // none: signed in
    // Tells where a callback was refused: 0 means the manager rejected it on its own, 1 means the
    // code was sent to the backend.
    int sessionRequests;
};

// Changes letters and leaves digits and signs alone: "aB3_" becomes "Ab3_". The result has the
// same length and differs from the state only in case, so it passes only where the comparison
// ignores case.
QString flipCase(const QString& text) {
    QString flipped = text;
    for (QChar& ch : flipped) {
        ch = ch.isUpper() ? ch.toLower() : ch.toUpper();
    }
    return flipped;
}

class CallbackTest : public AuthManagerTest, public ::testing::WithParamInterface<CallbackCase> {};

TEST_P(CallbackTest, OnlyAMatchingStateAndACodeReachTheBackend) {
    const CallbackCase& c = GetParam();
    FakePresenter presenter;
    auto pending = startSignIn(presenter);
    const QString code = m_server.issueCode(presenter.challenge(), kAnna);
    presenter.answer(c.callback(code, presenter.state()));
    ASSERT_TRUE(pending->wait());
    // The sheet is closed for a refused callback as well as for an accepted one.
    EXPECT_FALSE(presenter.sheetAlive);
    EXPECT_EQ(requestsTo(QStringLiteral("/api/session")), c.sessionRequests);
    if (!c.error) {
        EXPECT_TRUE(pending->result->has_value());
        EXPECT_TRUE(m_manager->isAuthenticated());
        return;
    }
    ASSERT_FALSE(pending->result->has_value());
    EXPECT_EQ(pending->result->error().kind(), *c.error);
    // A failed sign-in changes nothing.
    EXPECT_FALSE(m_manager->isAuthenticated());
    // Not even store.stop may appear: the previous catalogue is given up only once the new session
    // has been obtained.
    EXPECT_TRUE(m_events.isEmpty()) << m_events.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(readRawItem(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Queries, CallbackTest,
    ::testing::Values(
        CallbackCase{"valid",
                     [](const QString& code, const QString& state) {
                         return QStringLiteral("tivoraapp://auth?code=%1&state=%2").arg(code, state);
                     },
                     std::nullopt, 1},
        CallbackCase{
            "stateCaseFlipped",
            [](const QString& code, const QString& state) {
                return QStringLiteral("tivoraapp://auth?code=%1&state=%2").arg(code, flipCase(state));
            },
            SignInError::Kind::badCallback, 0},
        CallbackCase{"stateMissing",
                     [](const QString& code, const QString&) {
                         return QStringLiteral("tivoraapp://auth?code=%1").arg(code);
                     },
                     SignInError::Kind::badCallback, 0},
        CallbackCase{"codeMissing",
                     [](const QString&, const QString& state) {
                         return QStringLiteral("tivoraapp://auth?state=%1").arg(state);
                     },
                     SignInError::Kind::badCallback, 0},
        CallbackCase{"codeWithoutEquals",
                     [](const QString&, const QString& state) {
                         // A name without an equals sign counts as a missing code and is refused
                         // locally, unlike "code=" in the next case.
                         return QStringLiteral("tivoraapp://auth?code&state=%1").arg(state);
                     },
                     SignInError::Kind::badCallback, 0},
        // An empty code is a value: it is exchanged, and the backend refuses it.
        CallbackCase{"codeEmpty",
                     [](const QString&, const QString& state) {
                         return QStringLiteral("tivoraapp://auth?code=&state=%1").arg(state);
                     },
                     SignInError::Kind::exchange, 1},
        CallbackCase{
            "repeatedItemsFirstCounts",
            [](const QString& code, const QString& state) {
                // The placeholders are filled by number, not by position, so %1 is still the code
                // although it comes second. The later "state=x" and "code=y" must be ignored.
                return QStringLiteral("tivoraapp://auth?state=%2&code=%1&state=x&code=y").arg(code, state);
            },
            std::nullopt, 1},
        CallbackCase{"repeatedStateFirstWrong",
                     [](const QString& code, const QString& state) {
                         // The counterpart of the case before: the right state is present, but
                         // only as the second one, and the first decides.
                         return QStringLiteral("tivoraapp://auth?state=x&state=%2&code=%1").arg(code, state);
                     },
                     SignInError::Kind::badCallback, 0},
        CallbackCase{"wrongCode",
                     [](const QString&, const QString& state) {
                         // The state is right, so the manager has no reason to refuse. The made-up
                         // code is sent and the backend turns it down, hence one request and an
                         // exchange error.
                         return QStringLiteral("tivoraapp://auth?code=forged&state=%1").arg(state);
                     },
                     SignInError::Kind::exchange, 1}),
    [](const ::testing::TestParamInfo<CallbackCase>& info) { return std::string(info.param.name); });

TEST_F(AuthManagerTest, SheetOutcomesWithoutACallback) {
    {
        FakePresenter presenter;
        auto pending = startSignIn(presenter);
        presenter.answer(WebAuthResult::cancelled());
        ASSERT_TRUE(pending->wait());
        EXPECT_EQ(pending->result->error().kind(), SignInError::Kind::cancelled);
        EXPECT_EQ(pending->result->error().localizedDescription(), QStringLiteral("Sign-in was cancelled."));
        EXPECT_FALSE(presenter.sheetAlive);
    }
    {
        FakePresenter presenter;
        auto pending = startSignIn(presenter);
        // The text given by the sheet is passed on to the caller unchanged.
        presenter.answer(WebAuthResult::failed(QStringLiteral("no page")));
        ASSERT_TRUE(pending->wait());
        EXPECT_EQ(pending->result->error().kind(), SignInError::Kind::sheet);
        EXPECT_EQ(pending->result->error().localizedDescription(), QStringLiteral("no page"));
    }
    {
        FakePresenter presenter;
        // With no session returned there is nothing to wait for, and the manager reports this as a
        // bad callback. The result still comes later through the event loop, so a caller can
        // finish its own set-up after signIn() returns.
        presenter.refuse = true;
        auto pending = startSignIn(presenter);
        // Never from within the call itself.
        EXPECT_FALSE(pending->result.has_value());
        ASSERT_TRUE(pending->wait());
        EXPECT_EQ(pending->result->error().kind(), SignInError::Kind::badCallback);
        EXPECT_EQ(pending->result->error().localizedDescription(),
                  QStringLiteral("The sign-in page sent an answer the app could not use."));
    }
    EXPECT_TRUE(m_events.isEmpty());
    EXPECT_EQ(requestsTo(QStringLiteral("/api/session")), 0);
}

// A sign-in is under way from its request until the user is signed in or it failed; only while its sheet
// is open can the sheet be brought forward.
TEST_F(AuthManagerTest, ASignInIsUnderWayUntilItHasEnded) {
    // Connected here and not in SetUp(), so that the exact event lists of the other tests stay
    // free of these entries.
    QObject::connect(m_manager.get(), &AuthManager::isSigningInChanged,
                     [this](bool value) { m_events << QStringLiteral("signingIn=%1").arg(value); });
    EXPECT_FALSE(m_manager->bringSignInForward());
    {
        FakePresenter presenter;
        auto pending = startSignIn(presenter);
        EXPECT_TRUE(m_manager->isSigningIn());
        EXPECT_TRUE(m_manager->bringSignInForward());
        EXPECT_EQ(presenter.broughtForward, 1);
        presenter.answer(callbackFor(presenter, kAnna));
        // The sheet is gone; the code exchange and the secret store are still to come.
        EXPECT_TRUE(m_manager->isSigningIn());
        EXPECT_FALSE(m_manager->bringSignInForward());
        ASSERT_TRUE(pending->wait());
        EXPECT_FALSE(m_manager->isSigningIn());
        // The two events enclose all the others: the flag rises before the store is touched and
        // falls after the user has been announced.
        EXPECT_EQ(m_events.first(), QStringLiteral("signingIn=1"));
        EXPECT_EQ(m_events.last(), QStringLiteral("signingIn=0"));
        EXPECT_LT(m_events.indexOf(QStringLiteral("authenticated=1")),
                  m_events.indexOf(QStringLiteral("signingIn=0")));
    }
    m_events.clear();
    {
        // A second signIn() replaces the first. The flag stays true through the change, so the
        // list checked below holds one pair of events and not two.
        FakePresenter first;
        auto firstPending = startSignIn(first);
        FakePresenter second;
        auto secondPending = startSignIn(second);
        EXPECT_TRUE(m_manager->isSigningIn());
        second.answer(WebAuthResult::cancelled());
        ASSERT_TRUE(secondPending->wait());
        EXPECT_FALSE(m_manager->isSigningIn());
        EXPECT_FALSE(m_manager->bringSignInForward());
    }
    EXPECT_EQ(m_events, (QStringList{QStringLiteral("signingIn=1"), QStringLiteral("signingIn=0")}));
    m_events.clear();
    {
        // Asked for with a pause before the sheet: under way from the request on, and a second request
        // during the pause joins the first; one sheet opens, and both callers hear its end.
        FakePresenter presenter;
        // Here, in contrast to signIn(), the second request does not cancel the first. Both
        // completions are counted, and both are expected to get the cancellation.
        int heard = 0;
        const auto hear = [&heard](const Expected<void, SignInError>& result) {
            EXPECT_EQ(result.error().kind(), SignInError::Kind::cancelled);
            ++heard;
        };
        m_manager->signInAfter(std::chrono::milliseconds(100), presenter, hear);
        EXPECT_TRUE(m_manager->isSigningIn());
        // The sign-in is under way but has no sheet yet, so there is nothing to bring forward.
        EXPECT_FALSE(m_manager->bringSignInForward());
        m_manager->signInAfter(std::chrono::milliseconds(100), presenter, hear);
        ASSERT_TRUE(QTest::qWaitFor([&] { return presenter.opened == 1; }, 5000));
        EXPECT_TRUE(m_manager->isSigningIn());
        presenter.answer(WebAuthResult::cancelled());
        ASSERT_TRUE(QTest::qWaitFor([&] { return heard == 2; }, 5000));
        // Twice the requested pause of 100 ms: a second sheet started by the second request would
        // have opened by now.
        QTest::qWait(200);
        EXPECT_EQ(presenter.opened, 1);
        EXPECT_FALSE(m_manager->isSigningIn());
    }
    EXPECT_EQ(m_events, (QStringList{QStringLiteral("signingIn=1"), QStringLiteral("signingIn=0")}));
}

TEST_F(AuthManagerTest, ABackendRefusalReachesTheCallerUnchanged) {
    // The fault stays in place for the whole test, so the exchange is answered 500 although code
    // and state are right.
    m_server.addFault(QStringLiteral("api/session"), dev::Fault{.status = 500});
    FakePresenter presenter;
    auto pending = startSignIn(presenter);
    presenter.answer(callbackFor(presenter, kAnna));
    ASSERT_TRUE(pending->wait());
    ASSERT_FALSE(pending->result->has_value());
    const SignInError& error = pending->result->error();
    EXPECT_EQ(error.kind(), SignInError::Kind::exchange);
    // The backend's error travels inside the sign-in error, which also takes over its text.
    ASSERT_TRUE(error.backendError().has_value());
    EXPECT_EQ(*error.backendError(), Backend::BackendError::http(500));
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("The server answered 500."));
    EXPECT_FALSE(m_manager->isAuthenticated());
    EXPECT_EQ(readRawItem(), std::nullopt);
}

TEST_F(AuthManagerTest, ANewSignInCancelsThePendingOne) {
    FakePresenter first;
    auto firstPending = startSignIn(first);
    // Built while the first sign-in is still current. It is a fully valid callback, so if it is
    // ignored later, the reason is the replacement and not its content.
    const QString firstCallback = callbackFor(first, kAnna);

    FakePresenter second;
    auto secondPending = startSignIn(second);
    // Checked without waiting: the replaced sign-in is completed as cancelled during the call that
    // starts the new one.
    ASSERT_TRUE(firstPending->result.has_value());
    EXPECT_EQ(firstPending->result->error().kind(), SignInError::Kind::cancelled);
    EXPECT_FALSE(first.sheetAlive);
    EXPECT_TRUE(second.sheetAlive);
    EXPECT_NE(first.state(), second.state());

    // A late answer of the replaced sheet completes nothing.
    first.answer(firstCallback);
    // Gives the event loop time to send a request, should the late answer have started one.
    QTest::qWait(100);
    EXPECT_EQ(requestsTo(QStringLiteral("/api/session")), 0);
    EXPECT_FALSE(secondPending->result.has_value());

    second.answer(callbackFor(second, kOlof));
    ASSERT_TRUE(secondPending->wait());
    EXPECT_TRUE(secondPending->result->has_value());
    EXPECT_EQ(m_manager->currentUser(), (AppUser{kOlof, false}));
}

TEST_F(AuthManagerTest, ANewSignInCancelsOneWaitingForTheCodeExchange) {
    // Applies to both exchanges. The first is sent at about 0 ms and answered at about 500 ms; the
    // second starts at about 100 ms and is answered at about 600 ms, so the two overlap.
    m_server.addFault(QStringLiteral("api/session"), dev::Fault{.delayMs = 500});
    FakePresenter first;
    auto firstPending = startSignIn(first);
    first.answer(callbackFor(first, kAnna));
    QTest::qWait(100); // the exchange is now waiting for the backend

    FakePresenter second;
    auto secondPending = startSignIn(second);
    ASSERT_TRUE(firstPending->result.has_value());
    EXPECT_EQ(firstPending->result->error().kind(), SignInError::Kind::cancelled);

    second.answer(callbackFor(second, kOlof));
    ASSERT_TRUE(secondPending->wait());
    EXPECT_TRUE(secondPending->result->has_value());
    // The first exchange's answer arrives after it was replaced and is dropped.
    QTest::qWait(700);
    EXPECT_EQ(m_manager->currentUser(), (AppUser{kOlof, false}));
    // Looks at the history and not just the final state: the first user must not have been
    // announced even for a moment.
    EXPECT_FALSE(m_events.contains(QStringLiteral("user=") + kAnna));
}

// --- the sign-out ---

TEST_F(AuthManagerTest, SignOutClearsEverythingAndAnnouncesItOnce) {
    ASSERT_TRUE(signInAs(kAnna).has_value());
    m_events.clear();
    const int logoutsBefore = requestsTo(QStringLiteral("/api/logout"));

    signOut();

    // The notice comes last, when the store has stopped and both changes have been signalled. The
    // flag falls before the user goes, the reverse of a sign-in, so listeners never hear of "no
    // user" while the last flag they heard was true.
    EXPECT_EQ(m_events, (QStringList{QStringLiteral("store.stop"), QStringLiteral("authenticated=0"),
                                     QStringLiteral("user=none"), QStringLiteral("UserSignedOut")}));
    EXPECT_EQ(readRawItem(), std::nullopt);
    // The count does not move: the manager ends the session on the device without a logout
    // request.
    EXPECT_EQ(requestsTo(QStringLiteral("/api/logout")), logoutsBefore);
}

TEST_F(AuthManagerTest, ARejectedTokenSignsOutWithoutTellingTheBackend) {
    // The backend does not accept the new token for the catalogue: the store's first download is answered
    // 401, and the store posts "SessionRejected".
    m_server.addFault(QStringLiteral("api/catalog"), dev::Fault{.status = 401}, 1);
    ASSERT_TRUE(signInAs(kAnna).has_value());
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return m_events.contains(QStringLiteral("UserSignedOut")); }, 10000));
    // Leaves time for a second notice, which the count below would show.
    QTest::qWait(200);

    EXPECT_EQ(m_events.count(QStringLiteral("UserSignedOut")), 1);
    // The list was not cleared, because the rejection may follow the sign-in at any moment. The
    // sign-in leaves four events and the sign-out four more, so with eight entries mid(4) gives
    // the second half.
    EXPECT_EQ(m_events.mid(m_events.size() - 4),
              (QStringList{QStringLiteral("store.stop"), QStringLiteral("authenticated=0"),
                           QStringLiteral("user=none"), QStringLiteral("UserSignedOut")}))
        << m_events.join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(m_manager->isAuthenticated());
    EXPECT_FALSE(m_manager->currentUser().has_value());
    EXPECT_EQ(readRawItem(), std::nullopt);
    EXPECT_EQ(requestsTo(QStringLiteral("/api/logout")), 0);
}

// The secret store's jobs are not ordered among themselves; the manager's are. A sign-out that runs
// while another sign-in exchanges its code ends first, and the sign-in then stores its own session.
TEST_F(AuthManagerTest, OverlappingSignInAndSignOutKeepTheStoredItemInStepWithTheState) {
    ASSERT_TRUE(signInAs(kAnna).has_value());
    // Keeps the second user's exchange open for a second, long enough for the sign-out to run in
    // between.
    m_server.addFault(QStringLiteral("api/session"), dev::Fault{.delayMs = 1000});
    FakePresenter presenter;
    auto pending = startSignIn(presenter);
    presenter.answer(callbackFor(presenter, kOlof));
    bool signedOut = false;
    m_manager->signOut([&signedOut] { signedOut = true; });
    ASSERT_TRUE(pending->wait());
    // Not waited for: it has to be true already when the sign-in completes, which shows that the
    // sign-out ended first.
    ASSERT_TRUE(signedOut);
    ASSERT_TRUE(pending->result->has_value());
    EXPECT_EQ(m_events.count(QStringLiteral("UserSignedOut")), 1);
    EXPECT_EQ(m_manager->currentUser(), (AppUser{kOlof, false}));
    // If the deletion of the sign-out came after the write of the sign-in, the item would be
    // missing here while the user is signed in.
    const auto stored = readRawItem();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(SessionInfo::fromJson(*stored)->email, kOlof);
}

TEST_F(AuthManagerTest, NoSecretEverReachesTheLog) {
    QStringList lines;
    // The sink writes into a local list, so it has to be taken away again before the test ends.
    Log::setSink([&lines](const QString& line) { lines << line; });
    FakePresenter presenter;
    auto pending = startSignIn(presenter);
    // Not built with callbackFor(), because the code itself is needed for the search through the
    // log.
    const QString code = m_server.issueCode(presenter.challenge(), kAnna);
    presenter.answer(QStringLiteral("tivoraapp://auth?code=%1&state=%2").arg(code, presenter.state()));
    ASSERT_TRUE(pending->wait());
    signOut();
    Log::setSink({});
    for (const QString& line : lines) {
        // The code and the state come from the sign-in, the token from the session the exchange
        // returned; each would be enough to matter if it stood in a line.
        for (const QString& secret : {code, presenter.state(), m_store.lastToken}) {
            EXPECT_FALSE(line.contains(secret)) << line.toStdString();
        }
    }
}

// Without a reachable Secret Service the launch check signs nobody in, but it neither deletes the stored
// item nor the cached catalogue: they may belong to a perfectly valid session. The process's session bus
// cannot be switched off, so the check runs again in a child process started without one.
TEST_F(AuthManagerTest, AnUnreachableSecretStoreLeavesTheStoredSessionAlone) {
    // This branch runs in the child process. The variable also keeps the child from starting a
    // child of its own.
    if (qEnvironmentVariableIsSet("TIVORA_TEST_NO_SECRET_SERVICE")) {
        writeCacheFile();
        checkAuthStatus();
        EXPECT_FALSE(m_manager->isAuthenticated());
        EXPECT_FALSE(m_manager->currentUser().has_value());
        EXPECT_FALSE(m_manager->isCheckingAuth());
        // In contrast to a record that cannot be read, an unreachable keyring must not even lead
        // to store.stop, which would drop the cached catalogue.
        EXPECT_TRUE(m_events.isEmpty()) << m_events.join(QLatin1Char(',')).toStdString();
        EXPECT_TRUE(QFile::exists(cacheFile()));
        EXPECT_TRUE(m_defaults.contains(CatalogStore::etagKey));
        return;
    }
    // The word TOKEN is left as it is: no request is made with this record, it is only compared
    // with itself at the end.
    const QByteArray stored = record("2031-01-01T00:00:00.000Z");
    writeRawItem(stored);

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TIVORA_TEST_NO_SECRET_SERVICE"), QStringLiteral("1"));
    // Points to a socket in the temporary folder that nobody creates, so a connection to the
    // session bus fails in the child.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=%1/no-bus").arg(m_home.path()));
    child.setProcessEnvironment(environment);
    // Error output is merged in, so that a failure in the child can be read in the message of this
    // test.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Starts the same program again with a filter that names this one test. If the test is
    // renamed, the filter has to be changed with it.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral(
                    "--gtest_filter=AuthManagerTest.AnUnreachableSecretStoreLeavesTheStoredSessionAlone")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // The exit code alone is not enough, since a run whose filter matches nothing can also end
    // with 0. The text shows that one test really ran and passed.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    EXPECT_EQ(readRawItem(), stored);
}

} // namespace
} // namespace tivora

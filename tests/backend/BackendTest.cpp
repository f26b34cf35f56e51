#include "backend/Backend.h"

#include "support/AsyncWait.h"
#include "support/DevBackend.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSslKey>
#include <QSslServer>
#include <QSysInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>
#include <gtest/gtest.h>

// Readable failure messages.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
namespace tivora::Backend {
static void PrintTo(const BackendError& error, std::ostream* out) {
    *out << "BackendError(" << static_cast<int>(error.kind()) << ", " << error.status() << ", "
         << error.description().toStdString() << ')';
}
} // namespace tivora::Backend

using namespace std::chrono_literals;
using tivora::Backend::BackendError;
using tivora::Backend::CatalogAnswer;
using tivora::Backend::SessionInfo;
using tivora::dev::Fault;
using tivora::test::DevBackend;

namespace {

using CatalogResult = tivora::Expected<CatalogAnswer, BackendError>;
using SessionResult = tivora::Expected<SessionInfo, BackendError>;

CatalogResult fetch(const QString& token, std::optional<QString> tag = std::nullopt) {
    auto result = tivora::test::waitForResult<CatalogResult>(
        [&](QObject* context, auto done) { tivora::Backend::fetchCatalog(token, tag, context, done); });
    if (!result) {
        ADD_FAILURE() << "no answer";
        return tivora::makeUnexpected(BackendError::invalidResponse());
    }
    return *result;
}

SessionResult exchange(const QString& code, const QString& verifier) {
    auto result = tivora::test::waitForResult<SessionResult>(
        [&](QObject* context, auto done) { tivora::Backend::createSession(code, verifier, context, done); });
    if (!result) {
        ADD_FAILURE() << "no answer";
        return tivora::makeUnexpected(BackendError::invalidResponse());
    }
    return *result;
}

bool logoutCompletes(const QString& token) {
    return tivora::test::waitForResult<bool>([&](QObject* context, std::function<void(bool)> done) {
               tivora::Backend::logout(token, context, [done] { done(true); });
           })
        .has_value();
}

Fault statusFault(int status, std::optional<QByteArray> body = std::nullopt) {
    Fault fault;
    fault.status = status;
    fault.body = std::move(body);
    return fault;
}

Fault headerFault(const QString& name, const std::optional<QString>& value) {
    Fault fault;
    if (value) {
        fault.setHeaders.append({name, *value});
    } else {
        fault.omitHeaders.append(name);
    }
    return fault;
}

const QString kVerifier = QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk");
const QString kChallenge = QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");

class BackendTest : public ::testing::Test {
protected:
    void SetUp() override { tivora::Backend::setRequestTimeout(10s); }
    void TearDown() override { tivora::Backend::setRequestTimeout(tivora::Backend::defaultRequestTimeout); }

    DevBackend backend;
};

} // namespace

// --- catalogue ---------------------------------------------------------------------------------------

TEST_F(BackendTest, CatalogueStatusesMapToAnswersAndErrors) {
    struct Case {
        int status;
        std::optional<CatalogAnswer::Kind> answer;
        std::optional<BackendError> error;
    };
    const Case cases[] = {
        {200, CatalogAnswer::Kind::updated, std::nullopt},
        {304, CatalogAnswer::Kind::unchanged, std::nullopt},
        {401, std::nullopt, BackendError::notSignedIn()},
        {204, std::nullopt, BackendError::http(204)},
        {206, std::nullopt, BackendError::http(206)},
        {400, std::nullopt, BackendError::http(400)},
        {403, std::nullopt, BackendError::http(403)},
        {404, std::nullopt, BackendError::http(404)},
        {500, std::nullopt, BackendError::http(500)},
        {503, std::nullopt, BackendError::http(503)},
    };
    const QString token = backend.token();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // Every time: should the client repeat a request, it must not meet the real answer.
        backend.server().addFault(QStringLiteral("api/catalog"), statusFault(c.status, QByteArray("{}")), -1);
        const CatalogResult result = fetch(token);
        backend.server().clearFaults();
        if (c.answer) {
            ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
            EXPECT_EQ(result->kind, *c.answer);
        } else {
            ASSERT_FALSE(result.has_value());
            EXPECT_EQ(result.error(), *c.error);
        }
    }
}

TEST_F(BackendTest, CatalogueIsDownloadedAndRevalidatedWithItsTag) {
    const QString token = backend.token();
    const CatalogResult first = fetch(token);
    ASSERT_TRUE(first.has_value());
    ASSERT_TRUE(first->isUpdated());
    EXPECT_EQ(first->data, backend.server().catalog());
    EXPECT_EQ(first->etag, backend.server().entityTag());
    EXPECT_TRUE(first->ok);
    ASSERT_TRUE(first->checked.has_value());
    EXPECT_LT(std::abs(first->checked->secsTo(QDateTime::currentDateTimeUtc())), 60);

    const CatalogResult second = fetch(token, first->etag);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->kind, CatalogAnswer::Kind::unchanged);
    EXPECT_TRUE(second->data.isEmpty());

    // A new catalogue is a new version: the old tag no longer matches.
    backend.server().setCatalog(backend.server().catalog() + ' ');
    const CatalogResult third = fetch(token, first->etag);
    ASSERT_TRUE(third.has_value());
    EXPECT_TRUE(third->isUpdated());
    EXPECT_NE(third->etag, first->etag);

    const auto requests = backend.server().requests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_TRUE(requests[0].hasAuthorization);
    EXPECT_FALSE(requests[0].ifNoneMatch.has_value());
    EXPECT_EQ(requests[1].ifNoneMatch, first->etag);
}

TEST_F(BackendTest, UnknownOrMissingTokenIsNotSignedIn) {
    for (const QString& token : {QStringLiteral("not-a-token"), QString()}) {
        const CatalogResult result = fetch(token);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().kind(), BackendError::Kind::notSignedIn);
    }
}

TEST_F(BackendTest, UserWithoutCostRightGetsCatalogueWithoutPurchasePrices) {
    const CatalogResult withCost = fetch(backend.token(true));
    const CatalogResult withoutCost = fetch(backend.token(false));
    ASSERT_TRUE(withCost.has_value() && withoutCost.has_value());
    EXPECT_TRUE(withCost->data.contains("\"cost\""));
    EXPECT_FALSE(withoutCost->data.contains("\"cost\""));
    EXPECT_FALSE(withoutCost->data.contains("\"lastCost\""));
    EXPECT_NE(withCost->etag, withoutCost->etag);
    // Each user's tag revalidates only that user's copy.
    const CatalogResult crossed = fetch(backend.token(false), withCost->etag);
    ASSERT_TRUE(crossed.has_value());
    EXPECT_TRUE(crossed->isUpdated());
}

TEST_F(BackendTest, SourceHeadersAreReadForEveryAnswer) {
    struct Case {
        const char* name;
        Fault fault;
        std::optional<QDateTime> checked;
        bool ok;
        std::optional<QString> etag;
    };
    const QDateTime fixed = QDateTime(QDate(2026, 3, 1), QTime(8, 15, 0, 250), Qt::UTC);
    const QString tag = backend.server().entityTag();
    const Case cases[] = {
        {"ok 0 is unhealthy", headerFault(QStringLiteral("X-Catalog-Ok"), QStringLiteral("0")), fixed, false,
         tag},
        {"ok empty", headerFault(QStringLiteral("X-Catalog-Ok"), QString()), fixed, true, tag},
        {"ok false word", headerFault(QStringLiteral("X-Catalog-Ok"), QStringLiteral("false")), fixed, true,
         tag},
        {"ok 00", headerFault(QStringLiteral("X-Catalog-Ok"), QStringLiteral("00")), fixed, true, tag},
        {"ok missing", headerFault(QStringLiteral("X-Catalog-Ok"), std::nullopt), fixed, true, tag},
        {"checked missing", headerFault(QStringLiteral("X-Catalog-Checked"), std::nullopt), std::nullopt,
         true, tag},
        {"checked whole seconds",
         [] {
             Fault fault;
             fault.wholeSecondDate = true;
             return fault;
         }(),
         std::nullopt, true, tag},
        {"checked offset",
         headerFault(QStringLiteral("x-catalog-checked"), QStringLiteral("2026-03-01T09:15:00.250+01:00")),
         fixed, true, tag},
        {"etag missing", headerFault(QStringLiteral("ETag"), std::nullopt), fixed, true, std::nullopt},
    };
    backend.server().setSourceStatus(fixed, true);
    const QString token = backend.token();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.server().addFault(QStringLiteral("api/catalog"), c.fault);
        const CatalogResult result = fetch(token);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->checked, c.checked);
        EXPECT_EQ(result->ok, c.ok);
        EXPECT_EQ(result->etag, c.etag);
    }
}

TEST_F(BackendTest, NotModifiedWithBodyIsUnchangedAndCarriesHeaders) {
    backend.server().setSourceStatus(std::nullopt, false);
    Fault fault = statusFault(304, QByteArray("{\"ignored\":true}"));
    fault.setHeaders.append({QStringLiteral("Connection"), QStringLiteral("close")});
    backend.server().addFault(QStringLiteral("api/catalog"), fault);
    const CatalogResult result = fetch(backend.token(), QStringLiteral("\"x\""));
    ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
    EXPECT_EQ(result->kind, CatalogAnswer::Kind::unchanged);
    EXPECT_TRUE(result->data.isEmpty());
    EXPECT_FALSE(result->ok);
    EXPECT_TRUE(result->checked.has_value());
    // The connection is still good for the next request.
    EXPECT_TRUE(fetch(backend.token()).has_value());
}

TEST_F(BackendTest, BrokenTransfersAreTransportErrorsAndMalformedBodiesArePassedOn) {
    const QString token = backend.token();
    Fault drop;
    drop.drop = true;
    Fault truncate;
    truncate.truncate = true;
    for (const Fault& fault : {drop, truncate}) {
        backend.server().addFault(QStringLiteral("api/catalog"), fault);
        const CatalogResult result = fetch(token);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().kind(), BackendError::Kind::transport);
    }
    // The client never parses the catalogue: a complete but broken body is the store's to reject.
    Fault malformed;
    malformed.malformed = true;
    backend.server().addFault(QStringLiteral("api/catalog"), malformed);
    const CatalogResult result = fetch(token);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->data, backend.server().catalog().left(backend.server().catalog().size() / 2));
}

TEST_F(BackendTest, RequestsTimeOutAfterTheConfiguredInterval) {
    tivora::Backend::setRequestTimeout(300ms);
    Fault slow;
    slow.delayMs = 5000;
    backend.server().addFault(QStringLiteral("*"), slow, -1);
    QElapsedTimer clock;
    clock.start();
    const CatalogResult catalog = fetch(backend.token());
    ASSERT_FALSE(catalog.has_value());
    EXPECT_TRUE(catalog.error().isTimeout());
    EXPECT_FALSE(catalog.error().description().isEmpty());
    const SessionResult session = exchange(QStringLiteral("code"), kVerifier);
    ASSERT_FALSE(session.has_value());
    EXPECT_TRUE(session.error().isTimeout());
    EXPECT_LT(clock.elapsed(), 4000);
    backend.server().clearFaults();
}

TEST(BackendTimeout, ProductDefaultIsSixtySeconds) {
    EXPECT_EQ(tivora::Backend::requestTimeout(), 60s);
}

TEST_F(BackendTest, SameOriginRedirectIsFollowedButTokenNeverLeavesTheOrigin) {
    const QString token = backend.token();
    Fault sameOrigin = statusFault(307);
    sameOrigin.setHeaders.append({QStringLiteral("Location"), backend.baseUrl().toString() + "api/catalog"});
    backend.server().addFault(QStringLiteral("api/catalog"), sameOrigin);
    const CatalogResult followed = fetch(token);
    ASSERT_TRUE(followed.has_value());
    EXPECT_TRUE(followed->isUpdated());

    tivora::dev::DevServer elsewhere;
    ASSERT_TRUE(elsewhere.start(0));
    for (const int status : {301, 302, 307, 308}) {
        SCOPED_TRACE(status);
        Fault away = statusFault(status);
        away.setHeaders.append({QStringLiteral("Location"), elsewhere.baseUrl().toString() + "api/catalog"});
        backend.server().addFault(QStringLiteral("api/catalog"), away);
        const CatalogResult result = fetch(token);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().kind(), BackendError::Kind::transport);
        backend.server().addFault(QStringLiteral("api/logout"), away);
        EXPECT_TRUE(logoutCompletes(token));
    }
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

// --- session -----------------------------------------------------------------------------------------

TEST_F(BackendTest, SignInPageHandsOutACodeThatBuysOneSession) {
    // What the sign-in sheet does: open the page, follow a user's link, catch the callback address.
    QNetworkAccessManager manager;
    manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    QUrl page = tivora::Backend::endpoint(u"auth/app");
    page.setQuery(QStringLiteral("challenge=%1&state=s%2Bt").arg(kChallenge));
    const auto get = [&manager](const QUrl& url) {
        std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(url)));
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        return reply;
    };
    const auto html = get(page);
    const QString text = QString::fromUtf8(html->readAll());
    const qsizetype at = text.indexOf(QLatin1String("id=\"user-olof\" href=\""));
    ASSERT_GE(at, 0) << text.toStdString();
    const qsizetype start = text.indexOf(QLatin1Char('"'), at + 14) + 1;
    const QString href = text.mid(start, text.indexOf(QLatin1Char('"'), start) - start).replace("&amp;", "&");
    const auto choice = get(tivora::Backend::baseUrl().resolved(QUrl(href)));
    const QUrl callback(QString::fromUtf8(choice->rawHeader("Location")));
    ASSERT_EQ(callback.scheme(), QLatin1String("tivoraapp"));
    const QUrlQuery query(callback);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded), QLatin1String("s+t"));
    const QString code = query.queryItemValue(QStringLiteral("code"));

    const SessionResult session = exchange(code, kVerifier);
    ASSERT_TRUE(session.has_value()) << session.error().description().toStdString();
    EXPECT_EQ(session->email, DevBackend::email(false));
    EXPECT_FALSE(session->cost);
    EXPECT_TRUE(tivora::Backend::parseCheckedDate(session->expires).has_value());
    const CatalogResult catalog = fetch(session->token);
    ASSERT_TRUE(catalog.has_value());
    EXPECT_FALSE(catalog->data.contains("\"cost\""));

    // The code is spent.
    const SessionResult again = exchange(code, kVerifier);
    ASSERT_FALSE(again.has_value());
    EXPECT_EQ(again.error(), BackendError::http(400));
}

TEST_F(BackendTest, SessionRequestCarriesCodeVerifierAndDeviceOnly) {
    const QString code = backend.server().issueCode(kChallenge, DevBackend::email(true));
    const SessionResult session = exchange(code, kVerifier);
    ASSERT_TRUE(session.has_value());
    EXPECT_TRUE(session->cost);
    const auto requests = backend.server().requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, QLatin1String("POST"));
    EXPECT_EQ(requests[0].path, QLatin1String("/api/session"));
    EXPECT_FALSE(requests[0].hasAuthorization);
    EXPECT_EQ(requests[0].contentType, QStringLiteral("application/json"));
    const QJsonObject body = QJsonDocument::fromJson(requests[0].body).object();
    EXPECT_EQ(body.keys(), (QStringList{"code", "device", "verifier"}));
    EXPECT_EQ(body.value("code").toString(), code);
    EXPECT_EQ(body.value("verifier").toString(), kVerifier);
    EXPECT_TRUE(body.value("device").isString());
    EXPECT_EQ(body.value("device").toString(), QSysInfo::machineHostName());
}

TEST_F(BackendTest, WrongVerifierOrUnknownCodeIsRefused) {
    const QString code = backend.server().issueCode(kChallenge, DevBackend::email(true));
    const QString otherVerifier = QString(kVerifier).replace(0, 1, QLatin1Char('e'));
    const SessionResult wrong = exchange(code, otherVerifier);
    ASSERT_FALSE(wrong.has_value());
    EXPECT_EQ(wrong.error(), BackendError::http(400));
    // A failed attempt spends the code too.
    EXPECT_EQ(exchange(code, kVerifier).error(), BackendError::http(400));
    EXPECT_EQ(exchange(QStringLiteral("never-issued"), kVerifier).error(), BackendError::http(400));
}

TEST_F(BackendTest, SessionStatusesOtherThan200AreHttpErrors) {
    for (const int status : {201, 204, 401, 403, 500}) {
        SCOPED_TRACE(status);
        backend.server().addFault(
            QStringLiteral("api/session"),
            statusFault(status, QByteArray(R"({"token":"t","email":"e","expires":"x","cost":true})")), -1);
        const SessionResult result = exchange(QStringLiteral("c"), kVerifier);
        backend.server().clearFaults();
        ASSERT_FALSE(result.has_value());
        // 401 here is an HTTP error: there is no session yet that could have ended.
        EXPECT_EQ(result.error(), BackendError::http(status));
    }
}

TEST_F(BackendTest, SessionAnswerIsDecodedStrictly) {
    struct Case {
        const char* body;
        bool decodes;
    };
    const Case cases[] = {
        {R"({"token":"t","email":"a@b","expires":"2026-01-01T00:00:00.000Z","cost":true})", true},
        {R"({"cost":false,"expires":"x","email":"a@b","token":"t","extra":[1,2]})", true},
        {R"({"token":"t","email":"a@b","expires":"2026-01-01T00:00:00.000Z","cost":1})", false},
        {R"({"token":"t","email":"a@b","expires":"2026-01-01T00:00:00.000Z","cost":"true"})", false},
        {R"({"token":"t","email":"a@b","cost":true})", false},
        {R"({"token":"t","email":"a@b","expires":null,"cost":true})", false},
        {R"({"token":5,"email":"a@b","expires":"x","cost":true})", false},
        {R"([{"token":"t","email":"a@b","expires":"x","cost":true}])", false},
        {"not json", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        backend.server().addFault(QStringLiteral("api/session"), statusFault(200, QByteArray(c.body)));
        const SessionResult result = exchange(QStringLiteral("c"), kVerifier);
        EXPECT_EQ(result.has_value(), c.decodes);
        if (!result) {
            EXPECT_EQ(result.error().kind(), BackendError::Kind::decoding);
            EXPECT_FALSE(result.error().description().isEmpty());
        }
    }
}

TEST(SessionInfo, RoundTripsThroughJson) {
    for (const bool cost : {true, false}) {
        const SessionInfo session{QStringLiteral("tok\"en"), QStringLiteral("å@example.com"),
                                  QStringLiteral("2026-01-01T00:00:00.000Z"), cost};
        const QByteArray json = session.toJson();
        EXPECT_EQ(SessionInfo::fromJson(json), session);
        EXPECT_TRUE(QJsonDocument::fromJson(json).object().value("cost").isBool());
        EXPECT_EQ(QJsonDocument::fromJson(json).object().size(), 4);
    }
}

// --- logout ------------------------------------------------------------------------------------------

TEST_F(BackendTest, LogoutEndsTheTokenAndAlwaysCompletes) {
    const QString token = backend.token();
    ASSERT_TRUE(logoutCompletes(token));
    EXPECT_EQ(fetch(token).error().kind(), BackendError::Kind::notSignedIn);
    const auto requests = backend.server().requests();
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(requests[0].method, QLatin1String("POST"));
    EXPECT_EQ(requests[0].path, QLatin1String("/api/logout"));
    EXPECT_TRUE(requests[0].hasAuthorization);
    EXPECT_FALSE(requests[0].contentType.has_value());
    EXPECT_TRUE(requests[0].body.isEmpty());

    backend.server().addFault(QStringLiteral("api/logout"), statusFault(500));
    EXPECT_TRUE(logoutCompletes(backend.token()));
    Fault drop;
    drop.drop = true;
    backend.server().addFault(QStringLiteral("api/logout"), drop);
    EXPECT_TRUE(logoutCompletes(backend.token()));
}

// Requests still open when the application quits end there: their completions never run, whatever the
// backend answers later (no failure shown, no refresh ended, no sign-out counted on the way out). The
// client sends and answers again afterwards.
TEST_F(BackendTest, RequestsOpenWhenTheApplicationQuitsEndWithoutTheirCompletions) {
    Fault slow;
    slow.delayMs = 300;
    backend.server().addFault(QStringLiteral("*"), slow, -1);
    QObject context;
    QStringList completed;
    tivora::Backend::fetchCatalog(backend.token(), std::nullopt, &context,
                                  [&completed](const CatalogResult&) { completed << "catalogue"; });
    tivora::Backend::createSession(QStringLiteral("code"), kVerifier, &context,
                                   [&completed](const SessionResult&) { completed << "session"; });
    tivora::Backend::logout(backend.token(), &context, [&completed] { completed << "logout"; });
    // The program quits while the backend holds all three.
    QTimer::singleShot(100ms, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    tivora::test::spinEventLoop(1000ms);
    EXPECT_EQ(completed.join(u", "), QString());

    backend.server().clearFaults();
    const CatalogResult later = fetch(backend.token());
    EXPECT_TRUE(later.has_value());
}

TEST(BackendOffline, LogoutCompletesAndOtherCallsFailWhenNothingListens) {
    // Take a free port and let it go again, so that connecting is refused.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    tivora::Backend::setBaseUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)));
    EXPECT_TRUE(logoutCompletes(QStringLiteral("token")));
    const CatalogResult catalog = fetch(QStringLiteral("token"));
    ASSERT_FALSE(catalog.has_value());
    EXPECT_EQ(catalog.error().kind(), BackendError::Kind::transport);
    EXPECT_EQ(catalog.error().networkError(), QNetworkReply::ConnectionRefusedError);
    EXPECT_EQ(exchange(QStringLiteral("c"), kVerifier).error().kind(), BackendError::Kind::transport);
}

// --- threads and contexts ----------------------------------------------------------------------------

TEST_F(BackendTest, CompletionRunsInTheContextThreadAndIsDroppedWithTheContext) {
    QThread worker;
    worker.start();
    QObject workerContext;
    workerContext.moveToThread(&worker);
    const auto thread = tivora::test::waitForResult<QThread*>([&](QObject*,
                                                                  std::function<void(QThread*)> done) {
        // Called from the worker thread, delivered there.
        QMetaObject::invokeMethod(&workerContext, [&workerContext, done, token = backend.token()] {
            tivora::Backend::fetchCatalog(token, std::nullopt, &workerContext,
                                          [done](const CatalogResult&) { done(QThread::currentThread()); });
        });
    });
    ASSERT_TRUE(thread.has_value());
    EXPECT_EQ(*thread, &worker);
    worker.quit();
    worker.wait();

    bool called = false;
    {
        QObject shortLived;
        tivora::Backend::fetchCatalog(backend.token(), std::nullopt, &shortLived,
                                      [&called](const CatalogResult&) { called = true; });
    }
    tivora::test::spinEventLoop(300ms);
    EXPECT_FALSE(called);
}

// --- addresses and dates -----------------------------------------------------------------------------

TEST(BackendBaseUrl, OverrideIsValidated) {
    struct Case {
        const char* text;
        const char* result; // nullptr: refused
    };
    const Case cases[] = {
        {"https://backend.example.com", "https://backend.example.com/"},
        {"https://backend.example.com/tivora", "https://backend.example.com/tivora/"},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080/"},
        {"http://127.1.2.3:8080/", "http://127.1.2.3:8080/"},
        {"http://localhost:1234", "http://localhost:1234/"},
        {"http://[::1]:1234/", "http://[::1]:1234/"},
        {"HTTPS://Backend.Example.com/", "https://backend.example.com/"},
        {"http://backend.example.com/", nullptr},
        {"http://127.0.0.1.example.com/", nullptr},
        {"http://10.0.0.1/", nullptr},
        {"ftp://127.0.0.1/", nullptr},
        {"file:///etc/passwd", nullptr},
        {"https:///nohost", nullptr},
        {"backend.example.com", nullptr},
        {"https://user:pw@backend.example.com/", nullptr},
        {"https://backend.example.com/?x=1", nullptr},
        {"https://backend.example.com/#x", nullptr},
        {"", nullptr},
        {"not a url at all", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto url = tivora::Backend::validateBaseUrl(QString::fromUtf8(c.text));
        if (c.result) {
            ASSERT_TRUE(url.has_value()) << url.error().toStdString();
            EXPECT_EQ(url->toString(), QString::fromUtf8(c.result));
        } else {
            ASSERT_FALSE(url.has_value());
            EXPECT_TRUE(url.error().contains("TIVORA_BACKEND_URL"));
        }
    }
}

// The refusal is printed at start: it says what is wrong but never repeats a password, whether the
// address parses or not.
TEST(BackendBaseUrl, ARefusalNeverRepeatsTheUserInfo) {
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"http://user:s3cret@127.0.0.1/", "\"http://127.0.0.1/\""},
        {"https://user:s3cret@backend.example.com/tivora", "\"https://backend.example.com/tivora\""},
        {"http://user:s3cret@backend.example.com/", "\"http://backend.example.com/\""},
        {"https://user:s3cret@bad host/", "\"https://bad host/\""},
        {"https://:s3cret@[::1/", "\"https://[::1/\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto url = tivora::Backend::validateBaseUrl(QString::fromUtf8(c.text));
        ASSERT_FALSE(url.has_value());
        EXPECT_FALSE(url.error().contains("s3cret"));
        EXPECT_TRUE(url.error().contains(QString::fromUtf8(c.shown))) << url.error().toStdString();
    }
    EXPECT_TRUE(tivora::Backend::validateBaseUrl(QStringLiteral("http://user:s3cret@127.0.0.1/"))
                    .error()
                    .endsWith(QLatin1String("user name or password")));
}

TEST(BackendBaseUrl, EnvironmentOverridesTheCompiledInAddress) {
    qunsetenv("TIVORA_BACKEND_URL");
    ASSERT_TRUE(tivora::Backend::configureBaseUrlFromEnvironment().has_value());
    EXPECT_EQ(tivora::Backend::baseUrl(), QUrl(QString::fromLatin1(tivora::Backend::defaultBaseUrl)));
    EXPECT_EQ(tivora::Backend::baseUrl().scheme(), QLatin1String("https"));

    qputenv("TIVORA_BACKEND_URL", "http://127.0.0.1:9/base");
    ASSERT_TRUE(tivora::Backend::configureBaseUrlFromEnvironment().has_value());
    EXPECT_EQ(tivora::Backend::endpoint(u"api/catalog").toString(),
              QLatin1String("http://127.0.0.1:9/base/api/catalog"));

    qputenv("TIVORA_BACKEND_URL", "http://evil.example.com/");
    const auto refused = tivora::Backend::configureBaseUrlFromEnvironment();
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(refused.error().contains("http://evil.example.com/"));
    // A refused value leaves the configured address alone.
    EXPECT_EQ(tivora::Backend::baseUrl().toString(), QLatin1String("http://127.0.0.1:9/base/"));
    qunsetenv("TIVORA_BACKEND_URL");
}

TEST(BackendDates, CheckedDatesNeedFractionalSecondsAndAZone) {
    const QDateTime expected(QDate(2026, 3, 1), QTime(8, 15, 0, 250), Qt::UTC);
    struct Case {
        const char* text;
        std::optional<QDateTime> result;
    };
    const Case cases[] = {
        {"2026-03-01T08:15:00.250Z", expected},
        {"2026-03-01T08:15:00.25Z", expected},
        {"2026-03-01T08:15:00.250123Z", expected},
        {"2026-03-01T09:45:00.250+01:30", expected},
        {"2026-03-01T03:15:00.250-05:00", expected},
        {"2026-03-01T08:15:00.000Z", QDateTime(QDate(2026, 3, 1), QTime(8, 15), Qt::UTC)},
        {"2026-03-01T08:15:00Z", std::nullopt},
        {"2026-03-01T08:15:00.250", std::nullopt},
        {"2026-03-01 08:15:00.250Z", std::nullopt},
        {"2026-03-01T08:15:00.Z", std::nullopt},
        {"2026-02-30T08:15:00.250Z", std::nullopt},
        {"2026-03-01T24:00:00.000Z", std::nullopt},
        {"2026-03-01T08:15:60.000Z", std::nullopt},
        {"2026-03-01T08:15:00.250+24:00", std::nullopt},
        {"2026-03-01T08:15:00.250+0100", std::nullopt},
        {" 2026-03-01T08:15:00.250Z", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tivora::Backend::parseCheckedDate(QString::fromUtf8(c.text)), c.result);
    }
    EXPECT_EQ(tivora::Backend::formatCheckedDate(expected), QLatin1String("2026-03-01T08:15:00.250Z"));
    EXPECT_EQ(tivora::Backend::parseCheckedDate(tivora::Backend::formatCheckedDate(expected)), expected);
}

TEST(BackendErrors, DescriptionsAreTheLocalizedTexts) {
    EXPECT_EQ(BackendError::http(503).description(), QLatin1String("The server answered 503."));
    EXPECT_EQ(BackendError::notSignedIn().description(), QLatin1String("You are signed out. Sign in again."));
    EXPECT_EQ(BackendError::invalidResponse().description(),
              QLatin1String("The server sent an answer the app could not read."));
}

TEST_F(BackendTest, TlsFailureIsAnErrorNeverIgnored) {
    // The development backend speaks plain HTTP: an https address to it cannot complete a handshake.
    QUrl url = backend.baseUrl();
    url.setScheme(QStringLiteral("https"));
    tivora::Backend::setBaseUrl(url);
    const CatalogResult result = fetch(backend.token());
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind(), BackendError::Kind::transport);
    EXPECT_TRUE(backend.server().requests().isEmpty());
}

TEST(BackendTls, UntrustedCertificateEndsTheCallBeforeAnythingIsSent) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString keyPath = folder.filePath(QStringLiteral("key.pem"));
    const QString certificatePath = folder.filePath(QStringLiteral("certificate.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                                              keyPath, "-out", certificatePath, "-days", "1", "-subj",
                                              "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    ASSERT_TRUE(openssl.waitForFinished(30'000));
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
    QFile key(keyPath);
    QFile certificate(certificatePath);
    ASSERT_TRUE(key.open(QIODevice::ReadOnly) && certificate.open(QIODevice::ReadOnly));

    // A server whose certificate nobody trusts: a client that ignored the error would send its request.
    QSslServer server;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate(certificate.readAll()));
    configuration.setPrivateKey(QSslKey(key.readAll(), QSsl::Rsa));
    server.setSslConfiguration(configuration);
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QByteArray received;
    QObject::connect(&server, &QSslServer::pendingConnectionAvailable, [&server, &received] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead,
                             [socket, &received] { received += socket->readAll(); });
        }
    });

    tivora::Backend::setBaseUrl(QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(server.serverPort())));
    const CatalogResult result = fetch(QStringLiteral("secret-token"));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind(), BackendError::Kind::transport);
    EXPECT_EQ(result.error().networkError(), QNetworkReply::SslHandshakeFailedError);
    tivora::test::spinEventLoop(100ms);
    EXPECT_TRUE(received.isEmpty());
}

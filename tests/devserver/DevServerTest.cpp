/*
 * Exercises the development server in two ways: as an object inside the test and as a separate
 * program started with arguments. Both are driven over real HTTP by a small blocking client, which
 * returns status, body and headers as one value. The in-process tests cover fault parsing, the
 * catalogue with and without purchase prices, revalidation, parallel requests and the sign-in
 * flow. The program tests change faults, catalogue and release through the _dev paths and read the
 * effect from later answers, so the order of their requests is part of what they check.
 */
#include "devserver/DevServer.h"

#include "support/DevServerProcess.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>
#include <gtest/gtest.h>

using tivora::dev::DevServer;
using tivora::dev::Fault;

namespace {

// What came back from one request. Status stays 0 when no HTTP answer arrived, and header names
// are stored in lower case.
struct Answer {
    int status = 0;
    QByteArray body;
    QHash<QByteArray, QByteArray> headers;
};

// A plain HTTP client that follows no redirects, so that every answer is seen as it is.
class Client {
public:
    Client() { m_manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy); }

    // Sends one request and blocks in a local event loop until the reply finishes or 20 seconds
    // pass. After a timeout the status attribute is not set and reads as 0, so the caller's status
    // check fails instead of the test hanging.
    Answer send(const QByteArray& method, const QUrl& url, const QByteArray& body = {},
                const QList<QPair<QByteArray, QByteArray>>& headers = {}) {
        QNetworkRequest request(url);
        for (const auto& [name, value] : headers) {
            request.setRawHeader(name, value);
        }
        // An empty POST or PUT thus states a length of 0, while a GET without a body carries no
        // length.
        if (!body.isEmpty() || method != "GET") {
            request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
        }
        std::unique_ptr<QNetworkReply> reply(m_manager.sendCustomRequest(request, method, body));
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(20'000, &loop, &QEventLoop::quit);
        loop.exec();
        Answer answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.body = reply->readAll();
        for (const auto& [name, value] : reply->rawHeaderPairs()) {
            // Header names are case-insensitive in HTTP; lower case lets the tests look up
            // "location" and "content-type" however the server writes them.
            answer.headers.insert(name.toLower(), value);
        }
        return answer;
    }

private:
    QNetworkAccessManager m_manager;
};

// Used as a pair: the challenge goes out with the sign-in page, and the verifier is sent with the
// code to api/session, where 200 is expected.
const QString kVerifier = QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk");
const QString kChallenge = QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");

// Appends a path to the base URL. The query is split off first because setPath would encode a
// question mark as part of the path. With the base path "/", "auth/app?state=s" becomes path
// "/auth/app" and query "state=s". The path is given without a leading slash, so the base must end
// in one.
QUrl at(const QUrl& base, const QString& path) {
    QUrl url = base;
    const qsizetype query = path.indexOf(QLatin1Char('?'));
    url.setPath(url.path() + (query < 0 ? path : path.left(query)));
    if (query >= 0) {
        url.setQuery(path.mid(query + 1));
    }
    return url;
}

QByteArray bearer(const QString& token) {
    return "Bearer " + token.toUtf8();
}

} // namespace

TEST(DevServerFault, TextFormIsParsed) {
    // Parts are separated by commas, but body comes last and takes the rest of the text, so "a,b"
    // stays one value.
    const auto fault =
        Fault::parse(QStringLiteral("status=503,delay=20,trickle=5,drop,truncate,malformed,omit=ETag,"
                                    "header=X-Catalog-Ok:0,whole-seconds,body=a,b"));
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->status, 503);
    EXPECT_EQ(fault->delayMs, 20);
    EXPECT_EQ(fault->trickleMs, 5);
    EXPECT_TRUE(fault->drop && fault->truncate && fault->malformed && fault->wholeSecondDate);
    EXPECT_EQ(fault->omitHeaders, QStringList{QStringLiteral("ETag")});
    ASSERT_EQ(fault->setHeaders.size(), 1);
    EXPECT_EQ(fault->setHeaders[0].first, QLatin1String("X-Catalog-Ok"));
    EXPECT_EQ(fault->setHeaders[0].second, QLatin1String("0"));
    EXPECT_EQ(fault->body, QByteArray("a,b"));
    // Values out of range, a status that is no number, an unknown word and parts lacking their
    // value: each must give no fault and a reason in error.
    for (const char* bad :
         {"status=99", "status=x", "delay=-1", "trickle=0", "explode", "header=NoColon", "omit="}) {
        SCOPED_TRACE(bad);
        QString error;
        EXPECT_FALSE(Fault::parse(QString::fromUtf8(bad), &error).has_value());
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(DevServer, CatalogueWithoutCostRightDiffersOnlyInPurchasePrices) {
    DevServer server;
    const QJsonObject full = QJsonDocument::fromJson(server.catalog(true)).object();
    QJsonObject stripped = QJsonDocument::fromJson(server.catalog(false)).object();
    ASSERT_FALSE(full.isEmpty());
    // Qt's JSON arrays and objects are values, so each changed item is put back into the array and
    // the array back into the expected object.
    QJsonArray items = full.value("items").toArray();
    for (qsizetype i = 0; i < items.size(); ++i) {
        QJsonObject item = items.at(i).toObject();
        item.remove("cost");
        item.remove("lastCost");
        items.replace(i, item);
    }
    QJsonObject expected = full;
    expected.insert("items", items);
    EXPECT_EQ(stripped, expected);
    // The two variants need different tags; with a shared one, a client whose cost right changed
    // could get 304 and keep the wrong catalogue.
    EXPECT_NE(server.entityTag(true), server.entityTag(false));
    EXPECT_TRUE(server.entityTag(true).startsWith('"') && server.entityTag(true).endsWith('"'));
}

// A test that ends before it sends anything stops its backend right after starting it; the stop must
// not wait for a listening loop that has not begun (it once hung until the test's timeout).
TEST(DevServer, StopsRightAfterStarting) {
    // Whether stop arrives before the loop begins is a matter of timing, so one round would prove
    // little.
    for (int round = 0; round < 50; ++round) {
        DevServer server;
        ASSERT_TRUE(server.start(0));
        server.stop();
    }
}

TEST(DevServer, RevalidatesWithTagListsAndAnswersEveryParallelRequest) {
    DevServer server;
    ASSERT_TRUE(server.start(0));
    Client client;
    const QString token = server.issueToken(DevServer::defaultUsers()[0].email);
    const QUrl catalog = at(server.baseUrl(), QStringLiteral("api/catalog"));
    // Three ways to match: the exact tag, a weak form of it second in a list, and the wildcard. A
    // 304 must come without a body.
    for (const QByteArray& header :
         {server.entityTag().toUtf8(), QByteArray("\"other\", W/" + server.entityTag().toUtf8()),
          QByteArray("*")}) {
        SCOPED_TRACE(header.toStdString());
        const Answer answer =
            client.send("GET", catalog, {}, {{"Authorization", bearer(token)}, {"If-None-Match", header}});
        EXPECT_EQ(answer.status, 304);
        EXPECT_TRUE(answer.body.isEmpty());
    }
    EXPECT_EQ(
        client.send("GET", catalog, {}, {{"Authorization", bearer(token)}, {"If-None-Match", "\"other\""}})
            .status,
        200);

    // More requests at once than the server has workers: all are answered.
    Fault slow;
    // Holds back the catalogue answers for 100 ms, so that the requests overlap instead of being
    // served one by one.
    slow.delayMs = 100;
    server.addFault(QStringLiteral("api/catalog"), slow, -1);
    QNetworkAccessManager manager;
    QList<QNetworkReply*> replies;
    for (int i = 0; i < 24; ++i) {
        QNetworkRequest request(catalog);
        request.setRawHeader("Authorization", bearer(token));
        replies.append(manager.get(request));
    }
    int finished = 0;
    QEventLoop loop;
    for (QNetworkReply* reply : replies) {
        QObject::connect(reply, &QNetworkReply::finished, &loop, [&] {
            // Quits the loop at the last reply. If some are missing, the timer ends the loop and
            // the count below fails before any status is read.
            if (++finished == replies.size()) {
                loop.quit();
            }
        });
    }
    QTimer::singleShot(20'000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(finished, replies.size());
    for (QNetworkReply* reply : replies) {
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        delete reply;
    }
}

TEST(DevServer, SignInPageChecksItsQueryAndLogLinesHoldNoSecrets) {
    DevServer server;
    QStringList lines;
    // The sink may be called from the server's threads while the test thread runs, so both sides
    // take this lock around lines.
    std::mutex linesMutex;
    server.setLineSink([&](const QString& line) {
        const std::lock_guard lock(linesMutex);
        lines.append(line);
    });
    ASSERT_TRUE(server.start(0));
    Client client;
    const QUrl base = server.baseUrl();
    // Three refusals: a challenge that is too short, a missing state and an unknown user.
    EXPECT_EQ(client.send("GET", at(base, "auth/app?challenge=short&state=s")).status, 400);
    EXPECT_EQ(client.send("GET", at(base, "auth/app?challenge=" + kChallenge)).status, 400);
    EXPECT_EQ(
        client.send("GET", at(base, "auth/app/choose?user=nobody&state=s&challenge=" + kChallenge)).status,
        400);

    // Contains markup on purpose. The page must not repeat it raw, and the redirect must return it
    // unchanged.
    const QString state = QStringLiteral("st<a>te");
    const Answer page = client.send(
        "GET", at(base, "auth/app?challenge=" + kChallenge + "&state=" + QUrl::toPercentEncoding(state)));
    EXPECT_EQ(page.status, 200);
    EXPECT_FALSE(page.body.contains("<a>te"));
    const Answer choice = client.send("GET", at(base, "auth/app/choose?user=anna&challenge=" + kChallenge +
                                                          "&state=" + QUrl::toPercentEncoding(state)));
    ASSERT_EQ(choice.status, 302);
    const QUrl callback(QString::fromUtf8(choice.headers.value("location")));
    EXPECT_EQ(callback.toString(QUrl::RemoveQuery), QLatin1String("tivoraapp://auth"));
    const QString code = QUrlQuery(callback).queryItemValue("code");
    // Asks for full decoding because the default form can leave percent-encoded characters in
    // place.
    EXPECT_EQ(QUrlQuery(callback).queryItemValue("state", QUrl::FullyDecoded), state);

    const auto session = [&](const QString& verifier, const QByteArray& type = "application/json") {
        const QByteArray body =
            QJsonDocument(QJsonObject{{"code", code}, {"verifier", verifier}, {"device", "pc"}})
                .toJson(QJsonDocument::Compact);
        return client.send("POST", at(base, "api/session"), body, {{"Content-Type", type}});
    };
    // The wrong content type is refused before the code is used up: the same code must still be
    // accepted by the next request.
    EXPECT_EQ(session(kVerifier, "text/plain").status, 415);
    const Answer granted = session(kVerifier);
    ASSERT_EQ(granted.status, 200);
    const QString token = QJsonDocument::fromJson(granted.body).object().value("token").toString();
    ASSERT_FALSE(token.isEmpty());
    EXPECT_EQ(client.send("POST", at(base, "api/logout"), {}, {{"Authorization", bearer(token)}}).status,
              204);
    // The first logout ended the token, so using it again gives 401.
    EXPECT_EQ(client.send("POST", at(base, "api/logout"), {}, {{"Authorization", bearer(token)}}).status,
              401);

    const std::lock_guard lock(linesMutex);
    // One line per request: three refusals, the page, the choice, two session posts and two
    // logouts make nine.
    ASSERT_EQ(lines.size(), 9);
    for (const QString& line : lines) {
        // The refused requests are covered too, as the challenge and the state also appear in
        // their queries or in those of the page.
        for (const QString& secret : {token, code, kVerifier, kChallenge, state}) {
            EXPECT_FALSE(line.contains(secret)) << line.toStdString();
        }
    }
}

TEST(DevServerProgram, ServesFromTheCommandLineAndIsControlledOverHttp) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile users(folder.filePath("users.json"));
    ASSERT_TRUE(users.open(QIODevice::WriteOnly));
    users.write(R"([{"id":"kim","name":"Kim Ek","email":"kim@example.com","cost":false}])");
    // Closing writes out the buffered data, so the program started below finds the whole file.
    users.close();
    QFile catalog(folder.filePath("catalog.json"));
    ASSERT_TRUE(catalog.open(QIODevice::WriteOnly));
    catalog.write(DevServer::sampleCatalog());
    catalog.close();

    tivora::test::DevServerProcess program(
        {"--catalog", catalog.fileName(), "--users", users.fileName(), "--fault", "api/logout:status=503"});
    ASSERT_TRUE(program.isRunning());
    const QUrl base = program.baseUrl();
    Client client;
    // The users file replaces the built-in users: kim is offered and anna is not.
    const Answer page = client.send("GET", at(base, "auth/app?state=s&challenge=" + kChallenge));
    EXPECT_TRUE(page.body.contains("kim@example.com"));
    EXPECT_FALSE(page.body.contains("anna"));
    EXPECT_EQ(client.send("GET", at(base, "api/catalog")).status, 401);
    // A fault given on the command line is not used up by the first request; the second gets 503
    // as well.
    EXPECT_EQ(client.send("POST", at(base, "api/logout")).status, 503);
    EXPECT_EQ(client.send("POST", at(base, "api/logout")).status, 503);

    // A fault added this way without a count applies once: the next catalogue request gets 500,
    // the one after it the usual 401 for a missing token.
    EXPECT_EQ(client.send("POST", at(base, "_dev/faults?path=api/catalog"), "status=500").status, 204);
    EXPECT_EQ(client.send("GET", at(base, "api/catalog")).status, 500);
    EXPECT_EQ(client.send("GET", at(base, "api/catalog")).status, 401);
    EXPECT_EQ(client.send("PUT", at(base, "_dev/catalog"), "{}").status, 204);

    const QJsonArray log =
        QJsonDocument::fromJson(client.send("GET", at(base, "_dev/requests")).body).array();
    // The _dev calls are not logged. That leaves the page, a catalogue request, two logouts and
    // two more catalogue requests, with the injected 500 at index 4.
    ASSERT_EQ(log.size(), 6);
    EXPECT_EQ(log[1].toObject().value("path").toString(), QLatin1String("/api/catalog"));
    // The log records whether an Authorization header was sent, as true or false.
    EXPECT_EQ(log[1].toObject().value("authorization").toBool(), false);
    EXPECT_EQ(log[4].toObject().value("status").toInt(), 500);

    // A requested stop ends the program with exit code 0, unlike the 2 for bad arguments.
    EXPECT_EQ(program.stop(), 0);
    EXPECT_EQ(program.output().count('\n'), 6) << program.output().toStdString();
}

TEST(DevServerProgram, ReleaseFeedAnnouncesWhatItIsToldTo) {
    tivora::test::DevServerProcess program(
        {"--release-version", "2.3.4", "--release-page", "https://tivora.kelmo.com/releases/2.3.4"});
    ASSERT_TRUE(program.isRunning());
    const QUrl base = program.baseUrl();
    Client client;
    // Fetches the feed anew on each call, so a change made through _dev shows in the next
    // comparison.
    const auto release = [&] {
        const Answer answer = client.send("GET", at(base, "updates/release.json"));
        EXPECT_EQ(answer.status, 200);
        EXPECT_TRUE(answer.headers.value("content-type").startsWith("application/json"));
        return QJsonDocument::fromJson(answer.body).object();
    };
    EXPECT_EQ(release(),
              (QJsonObject{{"version", "2.3.4"}, {"page", "https://tivora.kelmo.com/releases/2.3.4"}}));

    EXPECT_EQ(client.send("PUT", at(base, "_dev/release?version=3.0&page=https://example.com/3")).status,
              204);
    EXPECT_EQ(release(), (QJsonObject{{"version", "3.0"}, {"page", "https://example.com/3"}}));
    // A version without its page is refused as a whole, and the feed goes on announcing 3.0.
    EXPECT_EQ(client.send("PUT", at(base, "_dev/release?version=3.1")).status, 400);
    EXPECT_EQ(release().value("version").toString(), QStringLiteral("3.0"));
}

TEST(DevServerProgram, BadArgumentsStopItWithAMessage) {
    // Two files that cannot be read and one unknown fault word; each must end the program before
    // it serves.
    for (const QStringList& arguments :
         {QStringList{"--users", "/nonexistent/users.json"}, QStringList{"--fault", "api/catalog:explode"},
          QStringList{"--catalog", "/nonexistent/catalog.json"}}) {
        tivora::test::DevServerProcess program(arguments);
        EXPECT_FALSE(program.isRunning());
        // The program has already ended by itself, so stop reports its own exit code, 2.
        EXPECT_EQ(program.stop(), 2);
    }
}

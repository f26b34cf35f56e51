/*
 * Plays the backend on the loopback address: catalogue, sign-in, sessions, logout and release
 * information, with extra routes to steer it. Worker threads answer requests while the owner calls
 * the public methods, so one mutex guards the data they share. An API or page request takes a
 * queued fault, waits if told to, gets the real answer or a forced status, is altered by the fault
 * and is then logged. Sign-in leads from the page over the choice of a user to a one-time code,
 * which is exchanged for a token.
 */
#include "devserver/DevServer.h"

#include <QCryptographicHash>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <chrono>
#include <condition_variable>
#include <httplib.h>
#include <mutex>
#include <thread>

namespace tivora::dev {

namespace {

// Enough for a few parallel clients. One request per connection: an idle keep-alive connection would
// hold a worker thread and make stopping wait for its time-out.
constexpr int kWorkerThreads = 8;
// Counted from the exchange of the code and sent to the client as the session's expiry time.
constexpr qint64 kSessionLifetimeSeconds = 12 * 3600;
// The comparison is strict, so a code exactly 600 seconds old still passes.
constexpr qint64 kCodeLifetimeSeconds = 600;

// Used for both codes and tokens. The 32 bytes are filled as eight 32-bit words, so the length
// must stay a multiple of four. Unpadded base64url turns them into 43 characters that need no
// escaping in a URL.
QString randomToken() {
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The quotes are part of the tag, as the ETag header requires. Only the bytes count: the same
// catalogue set twice keeps its tag, and a change of white space gives a new one.
QString strongTag(const QByteArray& bytes) {
    return QLatin1Char('"') +
           QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(32)) +
           QLatin1Char('"');
}

// The S256 method of PKCE: the digest of the verifier in unpadded base64url. Its 32 bytes give 43
// characters, the length isChallenge() asks for.
QString challengeOf(const QString& verifier) {
    return QString::fromLatin1(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool isChallenge(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{43}$"));
    return pattern.match(text).hasMatch();
}

// PKCE allows a verifier of 43 to 128 unreserved characters, which is a wider alphabet than that
// of the challenge.
bool isVerifier(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9._~-]{43,128}$"));
    return pattern.match(text).hasMatch();
}

// Converts to UTC first, because the Z in the pattern is plain text and would otherwise label a
// local time as UTC.
QString formatDate(const QDateTime& time, bool withFraction) {
    return time.toUTC().toString(withFraction ? QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")
                                              : QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
}

// The catalogue as a user without the cost right sees it: no purchase prices at all.
QByteArray withoutCosts(const QByteArray& json) {
    const QJsonDocument document = QJsonDocument::fromJson(json);
    // Anything that does not parse as a JSON object is handed on unchanged, so a deliberately
    // broken catalogue stays broken in the same way.
    if (!document.isObject()) {
        return json;
    }
    QJsonObject root = document.object();
    QJsonArray items = root.value(QLatin1String("items")).toArray();
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Qt's JSON containers hand out copies here, so the changed item has to be put back with
        // replace(), and the array with insert().
        QJsonObject item = items.at(i).toObject();
        item.remove(QLatin1String("cost"));
        item.remove(QLatin1String("lastCost"));
        items.replace(i, item);
    }
    root.insert(QLatin1String("items"), items);
    // Writing the document anew changes member order and spacing, so these bytes differ from the
    // original even without costs in it and need a tag of their own.
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// Weak comparison, as If-None-Match asks for.
bool tagMatches(const QString& header, const QString& tag) {
    // Drops a leading W/, so W/"abc" and "abc" count as equal.
    const auto bare = [](QString value) {
        value = value.trimmed();
        return value.startsWith(QLatin1String("W/")) ? value.mid(2) : value;
    };
    for (const QString& candidate : header.split(QLatin1Char(','))) {
        // A star matches whatever the current tag is; otherwise one equal entry in the list is
        // enough.
        if (candidate.trimmed() == QLatin1String("*") || bare(candidate) == bare(tag)) {
            return true;
        }
    }
    return false;
}

QString htmlEscaped(const QString& text) {
    return text.toHtmlEscaped();
}

// Encodes characters such as & and = as well, so that a value cannot end its own query parameter.
QString percent(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// An absent header comes back as an empty string; callers that must tell absent from empty ask
// has_header() first.
QString header(const httplib::Request& request, const char* name) {
    return QString::fromStdString(request.get_header_value(name));
}

QString queryValue(const httplib::Request& request, const char* name) {
    return QString::fromStdString(request.get_param_value(name));
}

// The scheme is compared with its exact spelling and the space after it; 7 is the length of that
// prefix. An absent header fails the same test and gives no token.
std::optional<QString> bearerToken(const httplib::Request& request) {
    const QString value = header(request, "Authorization");
    if (!value.startsWith(QLatin1String("Bearer "))) {
        return std::nullopt;
    }
    return value.mid(7);
}

void setBody(httplib::Response& response, const QByteArray& body, const char* type) {
    // A content type with parameters keeps httplib from compressing the answer, so the bytes on the wire
    // are the catalogue bytes and a truncation fault cuts what it says.
    response.set_content(body.toStdString(), type);
}

} // namespace

// Lives behind a unique_ptr and keeps its address, which the route handlers, the listening thread
// and the trickle provider rely on when they hold a pointer to it.
struct DevServer::State {
    httplib::Server server;
    std::thread thread;
    // Atomic because port() reads it without taking the mutex.
    std::atomic<int> port{0};

    // Not recursive: code that holds it must not call a function that locks it again.
    mutable std::mutex mutex;
    // Lets delays and trickles sleep in a way that stop() can end at once.
    std::condition_variable wake;
    bool stopping = false;

    QByteArray catalog;
    // Belongs to the bytes in catalog; setCatalogLocked() changes both together.
    QString tag;
    // Built on first use and empty after each change of the catalogue. The tag below has meaning
    // only while this holds a value.
    mutable std::optional<QByteArray> costless;
    mutable QString costlessTag;
    // Without a value, each answer reports the current time.
    std::optional<QDateTime> checked;
    bool sourceOk = true;

    QString releaseVersion = DevServer::defaultReleaseVersion();
    QString releasePage = DevServer::defaultReleasePage();

    QList<DemoUser> users = DevServer::defaultUsers();
    // Ties a one-time code to the user who was chosen and to the challenge that the verifier must
    // match later.
    struct Code {
        QString challenge;
        QString email;
        QDateTime issued;
    };
    QHash<QString, Code> codes;
    QHash<QString, QString> tokens; // token -> e-mail

    // The path "*" matches all requests that go through serve(). A positive count falls with each
    // use, while zero or less keeps the fault until the list is cleared.
    struct PendingFault {
        QString path;
        Fault fault;
        int times;
    };
    QList<PendingFault> faults;
    QList<RequestRecord> log;
    // Called on worker threads, with the mutex released.
    std::function<void(const QString&)> sink;

    // The following helpers expect the mutex to be held.
    void ensureCostless() const {
        if (!costless) {
            costless = withoutCosts(catalog);
            costlessTag = strongTag(*costless);
        }
    }
    std::optional<DemoUser> userByEmail(const QString& email) const {
        for (const DemoUser& user : users) {
            if (user.email == email) {
                return user;
            }
        }
        return std::nullopt;
    }
    // The token leads to an e-mail and the user is looked up anew each time. After setUsers() a
    // changed cost right therefore applies to existing tokens, and a token of a removed user stops
    // working.
    std::optional<DemoUser> userOfToken(const std::optional<QString>& token) const {
        if (!token || !tokens.contains(*token)) {
            return std::nullopt;
        }
        return userByEmail(tokens.value(*token));
    }
    QString newToken(const QString& email) {
        const QString token = randomToken();
        tokens.insert(token, email);
        return token;
    }
    QString newCode(const QString& challenge, const QString& email) {
        const QString code = randomToken();
        codes.insert(code, Code{challenge, email, QDateTime::currentDateTimeUtc()});
        return code;
    }
    // Hands out the oldest fault that fits, one per request. With times = 2 the first request
    // lowers the count to 1 and the second removes the fault.
    std::optional<Fault> takeFault(const QString& path) {
        for (qsizetype i = 0; i < faults.size(); ++i) {
            PendingFault& pending = faults[i];
            if (pending.path != path && pending.path != QLatin1String("*")) {
                continue;
            }
            // Copied first, because pending refers into the list and dangles once the entry is
            // removed.
            const Fault fault = pending.fault;
            if (pending.times > 0 && --pending.times == 0) {
                faults.removeAt(i);
            }
            return fault;
        }
        return std::nullopt;
    }

    void addSourceHeaders(httplib::Response& response, bool wholeSeconds) const {
        const QDateTime time = checked.value_or(QDateTime::currentDateTimeUtc());
        response.set_header("X-Catalog-Checked", formatDate(time, !wholeSeconds).toStdString());
        response.set_header("X-Catalog-Ok", sourceOk ? "1" : "0");
    }

    void answerCatalog(const httplib::Request& request, httplib::Response& response, bool wholeSeconds) {
        const std::lock_guard lock(mutex);
        // Set before the sign-in check, so 401 and 304 answers carry the source headers too.
        addSourceHeaders(response, wholeSeconds);
        const auto user = userOfToken(bearerToken(request));
        if (!user) {
            response.status = 401;
            response.set_header("WWW-Authenticate", "Bearer");
            return;
        }
        QByteArray body = catalog;
        QString entityTag = tag;
        // Users without the cost right get other bytes under another tag. A client that changes
        // between such users therefore receives a full answer instead of a 304 for the wrong
        // version.
        if (!user->cost) {
            ensureCostless();
            body = *costless;
            entityTag = costlessTag;
        }
        response.set_header("ETag", entityTag.toStdString());
        if (request.has_header("If-None-Match") && tagMatches(header(request, "If-None-Match"), entityTag)) {
            response.status = 304;
            return;
        }
        response.status = 200;
        setBody(response, body, "application/json; charset=utf-8");
    }

    // Exchanges a one-time code and its verifier for a token. The format checks come first and
    // leave the code unused; from the lookup on, a failed attempt uses it up.
    void answerSession(const httplib::Request& request, httplib::Response& response) {
        const auto fail = [&response](int status, const char* error) {
            response.status = status;
            QJsonObject object{{QStringLiteral("error"), QLatin1String(error)}};
            setBody(response, QJsonDocument(object).toJson(QJsonDocument::Compact),
                    "application/json; charset=utf-8");
        };
        // A prefix test, so a charset parameter after the type is accepted.
        if (!header(request, "Content-Type").startsWith(QLatin1String("application/json"))) {
            return fail(415, "unsupported_media_type");
        }
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(request.body));
        const QJsonObject object = document.object();
        // All three members must be strings, but the value of device is not used further. A body
        // that is not an object fails in the first round.
        for (const char* member : {"code", "verifier", "device"}) {
            if (!document.isObject() || !object.value(QLatin1String(member)).isString()) {
                return fail(400, "invalid_request");
            }
        }
        const QString codeText = object.value(QLatin1String("code")).toString();
        const QString verifier = object.value(QLatin1String("verifier")).toString();
        // Held to the end, so of two parallel requests with the same code one finds it gone.
        const std::lock_guard lock(mutex);
        // A code is good for one attempt only, whether the attempt succeeds or not.
        const auto found = codes.constFind(codeText);
        if (found == codes.constEnd()) {
            return fail(400, "invalid_grant");
        }
        // A copy, since erasing the entry ends the life of what the iterator points to.
        const Code code = *found;
        codes.erase(found);
        // Expired code, malformed verifier and wrong verifier all give the same error as an
        // unknown code, so the client is not told which it was.
        if (code.issued.secsTo(QDateTime::currentDateTimeUtc()) > kCodeLifetimeSeconds ||
            !isVerifier(verifier) || challengeOf(verifier) != code.challenge) {
            return fail(400, "invalid_grant");
        }
        // The user list may have been replaced since the code was issued.
        const auto user = userByEmail(code.email);
        if (!user) {
            return fail(400, "invalid_grant");
        }
        QJsonObject session;
        session.insert(QLatin1String("token"), newToken(user->email));
        session.insert(QLatin1String("email"), user->email);
        session.insert(QLatin1String("expires"),
                       formatDate(QDateTime::currentDateTimeUtc().addSecs(kSessionLifetimeSeconds), true));
        session.insert(QLatin1String("cost"), user->cost);
        response.status = 200;
        setBody(response, QJsonDocument(session).toJson(QJsonDocument::Compact),
                "application/json; charset=utf-8");
    }

    void answerLogout(const httplib::Request& request, httplib::Response& response) {
        const std::lock_guard lock(mutex);
        const auto token = bearerToken(request);
        // remove() returns how many entries went, so a second logout with the same token gets 401.
        if (!token || tokens.remove(*token) == 0) {
            response.status = 401;
            return;
        }
        response.status = 204;
    }

    void answerRelease(httplib::Response& response) {
        QJsonObject release;
        {
            // Covers just the copying, so version and page belong together while the JSON is built
            // without the lock.
            const std::lock_guard lock(mutex);
            release = QJsonObject{{QStringLiteral("version"), releaseVersion},
                                  {QStringLiteral("page"), releasePage}};
        }
        response.status = 200;
        setBody(response, QJsonDocument(release).toJson(QJsonDocument::Compact),
                "application/json; charset=utf-8");
    }

    // Offers one link per demo user, each passing challenge and state on to the choice. Nothing is
    // stored at this point; the code is made when a link is followed.
    void answerSignInPage(const httplib::Request& request, httplib::Response& response) {
        const QString challenge = queryValue(request, "challenge");
        const QString state = queryValue(request, "state");
        if (!isChallenge(challenge) || state.isEmpty()) {
            response.status = 400;
            setBody(response, "The sign-in address lacks a valid challenge or state.\n",
                    "text/plain; charset=utf-8");
            return;
        }
        QString html = QStringLiteral(
            "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Tivora sign-in</title></head>\n"
            "<body><h1>Sign in to Tivora</h1><p>Development backend: choose a demo user.</p>\n<ul>\n");
        const std::lock_guard lock(mutex);
        for (const DemoUser& user : users) {
            // Values are percent-encoded for the URL here, and the finished address is
            // HTML-escaped below, which turns its & into &amp;. Passing all values to one arg()
            // call matters: they are replaced in a single pass, so the percent signs of encoded
            // text are not taken for placeholders.
            const QString href = QStringLiteral("/auth/app/choose?user=%1&challenge=%2&state=%3")
                                     .arg(percent(user.id), percent(challenge), percent(state));
            html += QStringLiteral("<li><a id=\"user-%1\" href=\"%2\">%3 (%4)%5</a></li>\n")
                        .arg(htmlEscaped(user.id), htmlEscaped(href), htmlEscaped(user.name),
                             htmlEscaped(user.email),
                             user.cost ? QStringLiteral(", with purchase prices") : QString());
        }
        html += QStringLiteral("</ul></body></html>\n");
        response.status = 200;
        setBody(response, html.toUtf8(), "text/html; charset=utf-8");
    }

    // Completes the sign-in for the chosen user: it stores a code bound to user and challenge and
    // redirects to the app's own address scheme. The state goes back with the value it came with,
    // so the app can recognise its own request.
    void answerChoice(const httplib::Request& request, httplib::Response& response) {
        const QString challenge = queryValue(request, "challenge");
        const QString state = queryValue(request, "state");
        const QString id = queryValue(request, "user");
        const std::lock_guard lock(mutex);
        std::optional<DemoUser> chosen;
        for (const DemoUser& user : users) {
            if (user.id == id) {
                chosen = user;
            }
        }
        // The link can be called by hand, so challenge and state are checked here again.
        if (!chosen || !isChallenge(challenge) || state.isEmpty()) {
            response.status = 400;
            setBody(response, "Unknown user, or no valid challenge or state.\n", "text/plain; charset=utf-8");
            return;
        }
        const QString code = newCode(challenge, chosen->email);
        response.status = 302;
        response.set_header(
            "Location",
            QStringLiteral("tivoraapp://auth?code=%1&state=%2").arg(code, percent(state)).toStdString());
    }

    // Runs one API or page request through the faults, the real answer and the log.
    void serve(const QString& path, const httplib::Request& request, httplib::Response& response,
               const std::function<void(bool wholeSeconds)>& answer) {
        std::optional<Fault> fault;
        {
            // Released before the answer is made, because the answer functions lock the same mutex
            // themselves.
            const std::lock_guard lock(mutex);
            fault = takeFault(path);
        }
        if (fault && fault->delayMs > 0) {
            std::unique_lock lock(mutex);
            // The mutex is free during the wait, so other requests carry on. stop() ends the delay
            // early, and the condition also guards against spurious wake-ups.
            wake.wait_for(lock, std::chrono::milliseconds(fault->delayMs), [this] { return stopping; });
        }
        const bool wholeSeconds = fault && fault->wholeSecondDate;
        // A forced status replaces the real answer completely: no code is used up and no token is
        // created. Catalogue answers still get their source headers.
        if (fault && fault->status) {
            response.status = *fault->status;
            if (path == QLatin1String("api/catalog")) {
                const std::lock_guard lock(mutex);
                addSourceHeaders(response, wholeSeconds);
            }
        } else {
            answer(wholeSeconds);
        }
        // Works on the finished response, so that it can overwrite or remove headers that the
        // answer has set.
        if (fault) {
            applyFault(*fault, response);
        }
        // Comes last, so the log shows the status the client gets, forced or real. A trickled or
        // cut body is sent after this point.
        record(request, response);
    }

    // The order of the steps counts. A new body comes first so that later steps act on it, and
    // removal follows setting, so a header named in both ends up missing. Dropping and truncating
    // take precedence over trickling.
    void applyFault(const Fault& fault, httplib::Response& response) {
        if (fault.body) {
            // Reads the type before the body is replaced, so that a substituted body keeps the
            // type of the answer it replaces.
            const std::string type = response.has_header("Content-Type")
                                         ? response.get_header_value("Content-Type")
                                         : "application/json; charset=utf-8";
            response.set_content(fault.body->toStdString(), type.c_str());
        }
        for (const auto& [name, value] : fault.setHeaders) {
            // The header container can hold a name several times, so the old value goes first to
            // leave a single one.
            response.headers.erase(name.toStdString());
            response.set_header(name.toStdString().c_str(), value.toStdString());
        }
        for (const QString& name : fault.omitHeaders) {
            response.headers.erase(name.toStdString());
        }
        if (fault.malformed) {
            // Cuts the content but leaves a complete HTTP answer, as the announced length follows
            // the shorter body. The truncate fault differs: it promises more bytes than it sends.
            response.body.resize(response.body.size() / 2);
        }
        if (fault.trickleMs > 0 && !fault.drop && !fault.truncate) {
            // The provider runs after this function has returned, so it shares ownership of the
            // bytes instead of referring to the response.
            auto body = std::make_shared<std::string>(std::move(response.body));
            response.body.clear();
            const std::string type = response.get_header_value("Content-Type");
            // The provider call sets the type again, and leaving the old header would give two.
            response.headers.erase("Content-Type");
            const auto pause = std::chrono::milliseconds(fault.trickleMs);
            // One byte per call; stopping the server cuts the trickle short and closes the connection.
            response.set_content_provider(
                body->size(), type.empty() ? "application/octet-stream" : type,
                [this, body, pause](size_t offset, size_t, httplib::DataSink& sink) {
                    {
                        // Sleeps before each byte, the first included: 100 bytes at 10 ms take
                        // about a second. The mutex is released while waiting.
                        std::unique_lock lock(mutex);
                        if (wake.wait_for(lock, pause, [this] { return stopping; })) {
                            return false;
                        }
                    }
                    sink.write(body->data() + offset, 1);
                    return true;
                });
        }
        if (fault.drop || fault.truncate) {
            auto body = std::make_shared<std::string>(std::move(response.body));
            response.body.clear();
            // At least two bytes are promised, so even an empty body ends too early for the
            // client.
            const size_t promised = std::max<size_t>(body->size(), 2);
            // A 1000-byte body is announced in full; truncating sends 500 of them and dropping
            // sends none after the headers.
            const size_t sent = fault.drop ? 0 : body->size() / 2;
            const std::string type = response.get_header_value("Content-Type");
            response.headers.erase("Content-Type");
            // Returning false from the provider makes httplib close the connection mid-answer.
            response.set_content_provider(promised, type.empty() ? "application/octet-stream" : type,
                                          [body, sent](size_t offset, size_t, httplib::DataSink& sink) {
                                              // The first call sends the whole part at once. The
                                              // next starts at offset sent and falls through to
                                              // the false.
                                              if (offset < sent) {
                                                  sink.write(body->data() + offset, sent - offset);
                                                  return true;
                                              }
                                              return false;
                                          });
        }
    }

    void record(const httplib::Request& request, const httplib::Response& response) {
        RequestRecord entry;
        entry.method = QString::fromStdString(request.method);
        entry.path = QString::fromStdString(request.path);
        entry.hasAuthorization = request.has_header("Authorization");
        if (request.has_header("If-None-Match")) {
            entry.ifNoneMatch = header(request, "If-None-Match");
        }
        if (request.has_header("Content-Type")) {
            entry.contentType = header(request, "Content-Type");
        }
        for (const auto& [name, value] : request.headers) {
            // Header names ignore case in HTTP, so lower case lets callers compare them simply. A
            // name sent twice is listed twice.
            entry.headerNames << QString::fromStdString(name).toLower();
        }
        entry.body = QByteArray::fromStdString(request.body);
        entry.status = response.status;
        // Built before the entry is moved into the log. It says whether there was an Authorization
        // header but not what was in it, and simplified() keeps line breaks from splitting the
        // line.
        const QString line =
            QStringLiteral("%1 %2 -> %3 auth=%4%5")
                .arg(entry.method, entry.path.toHtmlEscaped().simplified(), QString::number(entry.status),
                     entry.hasAuthorization ? QStringLiteral("yes") : QStringLiteral("no"),
                     entry.ifNoneMatch ? QStringLiteral(" if-none-match=") + entry.ifNoneMatch->simplified()
                                       : QString());
        // The sink is copied under the lock and called outside it, so it may use the server's own
        // methods without a deadlock. Lines from parallel requests may arrive in another order
        // than their log entries.
        std::function<void(const QString&)> lineSink;
        {
            const std::lock_guard lock(mutex);
            log.append(std::move(entry));
            lineSink = sink;
        }
        if (lineSink) {
            lineSink(line);
        }
    }

    void installRoutes() {
        server.Get("/api/catalog", [this](const httplib::Request& request, httplib::Response& response) {
            // Capturing by reference works because serve() calls the function before it returns.
            serve(QStringLiteral("api/catalog"), request, response,
                  [&](bool wholeSeconds) { answerCatalog(request, response, wholeSeconds); });
        });
        server.Post("/api/session", [this](const httplib::Request& request, httplib::Response& response) {
            serve(QStringLiteral("api/session"), request, response,
                  [&](bool) { answerSession(request, response); });
        });
        server.Post("/api/logout", [this](const httplib::Request& request, httplib::Response& response) {
            serve(QStringLiteral("api/logout"), request, response,
                  [&](bool) { answerLogout(request, response); });
        });
        server.Get("/auth/app", [this](const httplib::Request& request, httplib::Response& response) {
            serve(QStringLiteral("auth/app"), request, response,
                  [&](bool) { answerSignInPage(request, response); });
        });
        server.Get("/auth/app/choose", [this](const httplib::Request& request, httplib::Response& response) {
            // Shares the fault path of the sign-in page. A fault for auth/app with a count of 1
            // hits whichever of the two is requested first.
            serve(QStringLiteral("auth/app"), request, response,
                  [&](bool) { answerChoice(request, response); });
        });
        server.Get("/updates/release.json",
                   [this](const httplib::Request& request, httplib::Response& response) {
                       serve(QStringLiteral("updates/release.json"), request, response,
                             [&](bool) { answerRelease(response); });
                   });
        installControlRoutes();
    }

    // Control of a development backend that runs as a child process.
    void installControlRoutes() {
        // The control routes bypass serve(), so reading the log adds nothing to it, and steering
        // the server uses up no fault.
        server.Get("/_dev/requests", [this](const httplib::Request&, httplib::Response& response) {
            QJsonArray array;
            const std::lock_guard lock(mutex);
            for (const RequestRecord& entry : log) {
                QJsonObject object{{QStringLiteral("method"), entry.method},
                                   {QStringLiteral("path"), entry.path},
                                   {QStringLiteral("authorization"), entry.hasAuthorization},
                                   {QStringLiteral("status"), entry.status}};
                // The member is left out when the request had no such header, which keeps that
                // case apart from an empty one.
                if (entry.ifNoneMatch) {
                    object.insert(QStringLiteral("ifNoneMatch"), *entry.ifNoneMatch);
                }
                array.append(object);
            }
            setBody(response, QJsonDocument(array).toJson(QJsonDocument::Compact),
                    "application/json; charset=utf-8");
        });
        server.Post("/_dev/faults", [this](const httplib::Request& request, httplib::Response& response) {
            QString error;
            const auto fault = Fault::parse(QString::fromStdString(request.body), &error);
            const QString path = queryValue(request, "path");
            bool ok = true;
            // One use is the default. Text that is not a number clears ok and is refused below;
            // zero or less makes the fault stay until it is cleared.
            const int times = request.has_param("times") ? queryValue(request, "times").toInt(&ok) : 1;
            if (!fault || path.isEmpty() || !ok) {
                response.status = 400;
                setBody(response, (error.isEmpty() ? QStringLiteral("need ?path=") : error).toUtf8() + '\n',
                        "text/plain; charset=utf-8");
                return;
            }
            const std::lock_guard lock(mutex);
            faults.append(PendingFault{path, *fault, times});
            response.status = 204;
        });
        server.Delete("/_dev/faults", [this](const httplib::Request&, httplib::Response& response) {
            const std::lock_guard lock(mutex);
            faults.clear();
            response.status = 204;
        });
        server.Put("/_dev/release", [this](const httplib::Request& request, httplib::Response& response) {
            const QString version = queryValue(request, "version");
            const QString page = queryValue(request, "page");
            // Both values are required, so a call cannot leave a new version next to an old page.
            if (version.isEmpty() || page.isEmpty()) {
                response.status = 400;
                setBody(response, "need ?version=&page=\n", "text/plain; charset=utf-8");
                return;
            }
            const std::lock_guard lock(mutex);
            releaseVersion = version;
            releasePage = page;
            response.status = 204;
        });
        server.Put("/_dev/catalog", [this](const httplib::Request& request, httplib::Response& response) {
            const std::lock_guard lock(mutex);
            // The body is stored as it comes, without a check that it is JSON, so malformed
            // catalogues can be served too.
            setCatalogLocked(QByteArray::fromStdString(request.body));
            response.status = 204;
        });
    }

    // Expects the mutex to be held; the constructor may skip it, as no other thread exists yet.
    // The tag is computed from the stored bytes, and the copy without costs is dropped so that it
    // cannot outlive its source.
    void setCatalogLocked(QByteArray json) {
        catalog = std::move(json);
        tag = strongTag(catalog);
        costless.reset();
    }
};

DevServer::DevServer(QByteArray catalog)
    : m_state(std::make_unique<State>()) {
    m_state->setCatalogLocked(std::move(catalog));
    // httplib takes ownership of the pool and deletes it, hence the plain new.
    m_state->server.new_task_queue = [] {
        return new httplib::ThreadPool(kWorkerThreads);
    };
    m_state->server.set_keep_alive_max_count(1);
    m_state->installRoutes();
}

DevServer::~DevServer() {
    // Destroying a thread object that is still joinable would end the process, so the server must
    // be stopped and joined first.
    stop();
}

// Port 0 asks for a free port. A call while the server runs returns true and ignores the argument.
// Binding happens on the caller's thread, so a port in use is reported as false and port() is
// right as soon as this returns.
bool DevServer::start(quint16 port) {
    if (m_state->thread.joinable()) {
        return true;
    }
    int bound = 0;
    if (port == 0) {
        bound = m_state->server.bind_to_any_port("127.0.0.1");
    } else if (m_state->server.bind_to_port("127.0.0.1", port)) {
        bound = port;
    }
    if (bound <= 0) {
        return false;
    }
    m_state->port = bound;
    // A plain pointer is enough, since stop() joins the thread before the state goes away.
    m_state->thread = std::thread([state = m_state.get()] { state->server.listen_after_bind(); });
    // Workaround: cpp-httplib's stop() does nothing until the listening loop has begun, so a server
    // stopped right after it started would listen on for ever and its join would hang. Return only
    // once the loop runs (the listening loop marks itself running before anything that can fail).
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Checks about once a millisecond; the deadline keeps the caller from waiting for ever.
    while (!m_state->server.is_running() && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// May be called repeatedly or without a start, because joining depends on the thread being
// joinable.
void DevServer::stop() {
    {
        // The flag is set under the lock so that a handler about to sleep cannot miss it. The lock
        // must be gone before the join, since handlers that are finishing still need it.
        const std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
    }
    // Comes ahead of the join, which would otherwise wait for delayed answers to run their full
    // time.
    m_state->wake.notify_all();
    m_state->server.stop();
    if (m_state->thread.joinable()) {
        m_state->thread.join();
    }
}

// Zero until a start has succeeded.
quint16 DevServer::port() const {
    return static_cast<quint16>(m_state->port.load());
}

QUrl DevServer::baseUrl() const {
    // The closing slash makes relative paths such as api/catalog resolve below the root.
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port()));
}

void DevServer::setCatalog(QByteArray json) {
    const std::lock_guard lock(m_state->mutex);
    m_state->setCatalogLocked(std::move(json));
}

// Without costs this returns the same bytes that a user lacking the cost right receives, building
// them if needed.
QByteArray DevServer::catalog(bool withCost) const {
    const std::lock_guard lock(m_state->mutex);
    if (withCost) {
        return m_state->catalog;
    }
    m_state->ensureCostless();
    return *m_state->costless;
}

// The same values the ETag header carries, quotes included.
QString DevServer::entityTag(bool withCost) const {
    const std::lock_guard lock(m_state->mutex);
    if (withCost) {
        return m_state->tag;
    }
    m_state->ensureCostless();
    return m_state->costlessTag;
}

// Passing no time makes each answer report the moment it is given.
void DevServer::setSourceStatus(std::optional<QDateTime> checked, bool ok) {
    const std::lock_guard lock(m_state->mutex);
    m_state->checked = std::move(checked);
    m_state->sourceOk = ok;
}

void DevServer::setRelease(const QString& version, const QString& page) {
    const std::lock_guard lock(m_state->mutex);
    m_state->releaseVersion = version;
    m_state->releasePage = page;
}

QString DevServer::defaultReleaseVersion() {
    return QStringLiteral("1.0.0");
}

QString DevServer::defaultReleasePage() {
    return QStringLiteral("https://tivora.kelmo.com/releases/1.0.0");
}

// One user has the cost right and the other lacks it, so both versions of the catalogue can be
// reached.
QList<DemoUser> DevServer::defaultUsers() {
    return {
        DemoUser{QStringLiteral("anna"), QStringLiteral("Anna Berg"), QStringLiteral("anna.berg@example.com"),
                 true},
        DemoUser{QStringLiteral("olof"), QStringLiteral("Olof Lind"), QStringLiteral("olof.lind@example.com"),
                 false},
    };
}

// All or nothing: the first bad entry rejects the whole list. The error pointer may be null, and
// it is left untouched on success.
std::optional<QList<DemoUser>> DevServer::parseUsers(const QByteArray& json, QString* error) {
    const auto fail = [error](const QString& why) {
        if (error) {
            *error = why;
        }
        return std::nullopt;
    };
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (!document.isArray()) {
        // Tells text that does not parse from valid JSON of another kind, such as a single object,
        // for which the parser has no error to report.
        return fail(parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                 : QStringLiteral("expected a JSON array"));
    }
    QList<DemoUser> users;
    for (const QJsonValue& value : document.array()) {
        // An entry that is not an object becomes an empty one and then fails the check below.
        const QJsonObject object = value.toObject();
        if (!object.value(QLatin1String("id")).isString() ||
            !object.value(QLatin1String("email")).isString() ||
            !object.value(QLatin1String("cost")).isBool()) {
            return fail(
                QStringLiteral("each user needs \"id\" and \"email\" strings and a \"cost\" boolean"));
        }
        const QString id = object.value(QLatin1String("id")).toString();
        // The name is optional: when it is missing or not a string, the id takes its place.
        users.append(DemoUser{id, object.value(QLatin1String("name")).toString(id),
                              object.value(QLatin1String("email")).toString(),
                              object.value(QLatin1String("cost")).toBool()});
    }
    return users;
}

// Codes and tokens already issued stay in their tables; whether they still work depends on finding
// their e-mail in the new list.
void DevServer::setUsers(QList<DemoUser> users) {
    const std::lock_guard lock(m_state->mutex);
    m_state->users = std::move(users);
}

QList<DemoUser> DevServer::users() const {
    const std::lock_guard lock(m_state->mutex);
    return m_state->users;
}

// Gives a code without the browser steps. An unknown e-mail yields an empty string, while the
// challenge is stored unchecked and a bad one shows up at the exchange.
QString DevServer::issueCode(const QString& challenge, const QString& email) {
    const std::lock_guard lock(m_state->mutex);
    if (!m_state->userByEmail(email)) {
        return {};
    }
    return m_state->newCode(challenge, email);
}

// Skips the code exchange as well and returns an empty string for an unknown e-mail.
QString DevServer::issueToken(const QString& email) {
    const std::lock_guard lock(m_state->mutex);
    if (!m_state->userByEmail(email)) {
        return {};
    }
    return m_state->newToken(email);
}

// Faults queue up behind earlier ones. A request that has already looked for its fault is not
// affected.
void DevServer::addFault(const QString& path, const Fault& fault, int times) {
    const std::lock_guard lock(m_state->mutex);
    m_state->faults.append(State::PendingFault{path, fault, times});
}

void DevServer::clearFaults() {
    const std::lock_guard lock(m_state->mutex);
    m_state->faults.clear();
}

// Returns a snapshot, so requests arriving later do not change the caller's list.
QList<RequestRecord> DevServer::requests() const {
    const std::lock_guard lock(m_state->mutex);
    return m_state->log;
}

void DevServer::clearRequests() {
    const std::lock_guard lock(m_state->mutex);
    m_state->log.clear();
}

// An empty function turns the lines off.
void DevServer::setLineSink(std::function<void(const QString&)> sink) {
    const std::lock_guard lock(m_state->mutex);
    m_state->sink = std::move(sink);
}

// The three items cover the cases around costs: both present, lastCost missing, and cost null. The
// last one also has no classes and no stock lines.
QByteArray DevServer::sampleCatalog() {
    return QByteArrayLiteral(R"({"version":1,"generated":"2026-01-01T00:00:00.000Z",
"locations":[{"code":"STO","name":"Stockholm"},{"code":"GBG","name":"Göteborg"}],
"groups":[{"code":"PH","name":"Phones"},{"code":"AC","name":"Accessories"}],
"classes":[{"code":"APL","name":"Apple","type":"APPLE"},{"code":"SLUTL","name":"End of life","type":"EOL"}],
"items":[
{"code":"MTP03","name":"iPhone 15 128GB Black","group":"PH","price":8796.0,"cost":7100.5,"lastCost":7050.0,"supplier":"APPLE","type":"STOCK","classes":["APL"],"stock":{"STO":[12,2,5],"GBG":[3,0,0]}},
{"code":"MU7A3","name":"Silikonfodral för iPhone 15","group":"AC","price":476.0,"cost":180.0,"supplier":"APPLE","type":"STOCK","classes":["APL","SLUTL"],"stock":{"STO":[40,0,0]}},
{"code":"CBL-USB-C-2M","name":"USB-C-kabel 2 m","group":"AC","price":159.2,"cost":null,"supplier":"ACME","type":"STOCK","classes":[],"stock":{}}
]}
)");
}

} // namespace tivora::dev

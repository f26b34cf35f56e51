#pragma once

#include "devserver/Fault.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

namespace tivora::dev {

// A user of the sign-in page.
struct DemoUser {
    QString id;
    QString name;
    QString email;
    // Whether the user may see purchase prices.
    bool cost = false;
};

// One request as the development backend saw it (control requests under "_dev/" are not kept).
struct RequestRecord {
    QString method;
    // Without the query, e.g. "/api/catalog".
    QString path;
    bool hasAuthorization = false;
    std::optional<QString> ifNoneMatch;
    std::optional<QString> contentType;
    // The names of every header the request carried, in lower case (values are not kept: one is a token).
    QStringList headerNames;
    // Kept in memory for tests only; never printed.
    QByteArray body;
    int status = 0;
};

// The project's stand-in for the chain's backend: a real HTTP server on 127.0.0.1 that speaks what the
// program sends and relies on ("api/catalog", "api/session", "api/logout", the sign-in page "auth/app",
// the release feed "updates/release.json"),
// with fault injection and a request log for tests. It serves from its own thread pool (bounded), and
// every member function may be called from any thread.
class DevServer {
public:
    explicit DevServer(QByteArray catalog = sampleCatalog());
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Listens on 127.0.0.1; port 0 picks a free port. False when the port cannot be bound.
    bool start(quint16 port = 0);
    // Stops listening and waits for answers in progress (delays are cut short). Called by the destructor.
    void stop();
    quint16 port() const;
    // "http://127.0.0.1:PORT/", the value for TIVORA_BACKEND_URL.
    QUrl baseUrl() const;

    // Replaces the catalogue; new bytes make a new entity tag. Users without the cost right get the same
    // document without purchase prices, under its own tag.
    void setCatalog(QByteArray json);
    // The bytes served to a user with (or without) the cost right.
    QByteArray catalog(bool withCost = true) const;
    // The quoted strong entity tag of `catalog(withCost)`.
    QString entityTag(bool withCost = true) const;
    // What "X-Catalog-Checked" and "X-Catalog-Ok" say; the default is the time of each answer and a
    // healthy source.
    void setSourceStatus(std::optional<QDateTime> checked, bool ok);

    // What the release feed "updates/release.json" announces: the latest version and its release page.
    // The default is version "1.0.0" with a page on the production host.
    void setRelease(const QString& version, const QString& page);
    static QString defaultReleaseVersion();
    static QString defaultReleasePage();

    static QList<DemoUser> defaultUsers();
    // A JSON array of {"id", "name", "email", "cost"} objects.
    static std::optional<QList<DemoUser>> parseUsers(const QByteArray& json, QString* error = nullptr);
    void setUsers(QList<DemoUser> users);
    QList<DemoUser> users() const;

    // What the sign-in page does when a user is chosen: a single-use code bound to the challenge.
    // Empty when the e-mail address names no user.
    QString issueCode(const QString& challenge, const QString& email);
    // A session token for a user without going through the sign-in (tests of the catalogue).
    QString issueToken(const QString& email);

    // Applies `fault` to the next `times` requests whose path is `path` ("api/catalog", "api/session",
    // "api/logout", "auth/app", "updates/release.json", or "*" for any); `times` < 0 means every such request
    // from now on.
    void addFault(const QString& path, const Fault& fault, int times = 1);
    void clearFaults();

    QList<RequestRecord> requests() const;
    void clearRequests();

    // Receives one line per request (method, path, status, whether a token came, the entity tag asked
    // for); it never holds a token, code or verifier.
    void setLineSink(std::function<void(const QString&)> sink);

    // A small catalogue for running without a generator.
    static QByteArray sampleCatalog();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace tivora::dev

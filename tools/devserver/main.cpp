// tivora-devserver: the development backend on 127.0.0.1, for running the application locally and for
// tests that start it as a child process. Prints "Listening on http://127.0.0.1:PORT/" first, then one
// line per request; stops on SIGINT or SIGTERM.

#include "devserver/DevServer.h"

#ifdef TIVORA_HAVE_CATALOG_GEN
#include "catalog-gen/CatalogGenerator.h"
#endif

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <csignal>
#include <cstdio>
#include <mutex>

namespace {

// Reports on stderr, so stdout carries just the lines a parent process reads, and returns the exit
// status for main to pass on.
int failWith(const QString& message) {
    std::fprintf(stderr, "tivora-devserver: %s\n", qPrintable(message));
    return 2;
}

// Writes to error only when the file cannot be opened. Callers test error instead of the returned
// bytes, because an empty file also gives an empty array; error must therefore be empty on entry.
QByteArray readFile(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return {};
    }
    return file.readAll();
}

} // namespace

int main(int argc, char** argv) {
    // Block the stop signals before any thread starts, so that only sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // New threads inherit the mask of the thread that creates them, so this has to stay ahead of
    // the application object and the server. A thread started earlier could take the signal and
    // end the process by the default action, without server.stop().
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tivora-devserver"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Development backend for Tivora on 127.0.0.1."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port; 0 picks a free one."),
                                        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption catalogOption(
        QStringLiteral("catalog"), QStringLiteral("Serve this catalogue file."), QStringLiteral("FILE"));
    const QCommandLineOption itemsOption(QStringLiteral("items"), QStringLiteral("Generate N items."),
                                         QStringLiteral("N"));
    const QCommandLineOption locationsOption(QStringLiteral("locations"),
                                             QStringLiteral("Generate L locations."), QStringLiteral("L"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("Generator seed."),
                                        QStringLiteral("S"), QStringLiteral("1"));
    const QCommandLineOption usersOption(
        QStringLiteral("users"), QStringLiteral("Demo users: a JSON array of {id, name, email, cost}."),
        QStringLiteral("FILE"));
    const QCommandLineOption faultOption(
        QStringLiteral("fault"),
        QStringLiteral("Apply a fault to every request of a path, e.g. \"api/catalog:status=500\" or "
                       "\"*:delay=2000\". Items: status=N, delay=MS, drop, truncate, malformed, omit=HEADER, "
                       "header=NAME:VALUE, whole-seconds, body=TEXT. Repeatable."),
        QStringLiteral("PATH:SPEC"));
    const QCommandLineOption releaseVersionOption(
        QStringLiteral("release-version"), QStringLiteral("Version the release feed announces."),
        QStringLiteral("VERSION"), tivora::dev::DevServer::defaultReleaseVersion());
    const QCommandLineOption releasePageOption(
        QStringLiteral("release-page"), QStringLiteral("Release page the release feed announces."),
        QStringLiteral("URL"), tivora::dev::DevServer::defaultReleasePage());
    parser.addOptions({portOption, catalogOption, itemsOption, locationsOption, seedOption, usersOption,
                       faultOption, releaseVersionOption, releasePageOption});
    // Ends the process itself for --help and for unknown options, so the code below sees a command
    // line that parsed.
    parser.process(app);

    bool ok = true;
    const uint port = parser.value(portOption).toUInt(&ok);
    // toUInt clears ok for text that is not a number and for negative ones. The upper bound keeps
    // the later cast to quint16 from wrapping: 65536 would become 0 and pick a free port.
    if (!ok || port > 65535) {
        return failWith(QStringLiteral("bad --port"));
    }

    // This sample is what gets served when the build has no generator and no --catalog is given;
    // the other branches replace it.
    QByteArray catalog = tivora::dev::DevServer::sampleCatalog();
    QString error;
    if (parser.isSet(catalogOption)) {
        catalog = readFile(parser.value(catalogOption), &error);
        if (!error.isEmpty()) {
            return failWith(error);
        }
    } else {
#ifdef TIVORA_HAVE_CATALOG_GEN
        // Without arguments: a small generated catalogue, enough to click through the application.
        const int items = parser.isSet(itemsOption) ? parser.value(itemsOption).toInt(&ok) : 200;
        // Three separate flags, because each conversion overwrites the flag it is given and a
        // later success would hide an earlier failure. The item count reuses ok, which is still
        // true from the port check when --items is absent.
        bool locationsOk = true;
        bool seedOk = true;
        const int locations =
            parser.isSet(locationsOption) ? parser.value(locationsOption).toInt(&locationsOk) : 5;
        const quint64 seed = parser.value(seedOption).toULongLong(&seedOk);
        if (!ok || !locationsOk || !seedOk || items < 0 || locations < 0) {
            return failWith(QStringLiteral("bad --items, --locations or --seed"));
        }
        catalog = QByteArray::fromStdString(tivora::gen::generateCatalogJson(items, locations, seed));
#else
        // Refuses the options instead of quietly serving the sample to someone who asked for a
        // certain size.
        if (parser.isSet(itemsOption) || parser.isSet(locationsOption)) {
            return failWith(QStringLiteral("this build has no catalogue generator; use --catalog FILE"));
        }
#endif
    }

    // Users, release and faults are all set before start(), so the first request already meets the
    // complete configuration.
    tivora::dev::DevServer server(catalog);
    server.setRelease(parser.value(releaseVersionOption), parser.value(releasePageOption));
    if (parser.isSet(usersOption)) {
        const QByteArray json = readFile(parser.value(usersOption), &error);
        if (!error.isEmpty()) {
            return failWith(error);
        }
        const auto users = tivora::dev::DevServer::parseUsers(json, &error);
        if (!users) {
            return failWith(QStringLiteral("%1: %2").arg(parser.value(usersOption), error));
        }
        server.setUsers(*users);
    }
    for (const QString& value : parser.values(faultOption)) {
        // The first colon ends the path, and the specification may hold more of them:
        // "api/catalog:header=A:B" gives "api/catalog" and "header=A:B". Requiring a position
        // above 0 refuses a missing colon and an empty path alike.
        const qsizetype colon = value.indexOf(QLatin1Char(':'));
        const auto fault = colon > 0 ? tivora::dev::Fault::parse(value.mid(colon + 1), &error) : std::nullopt;
        if (!fault) {
            return failWith(QStringLiteral("bad --fault \"%1\" %2").arg(value, error));
        }
        server.addFault(value.left(colon), *fault, -1);
    }

    // Static storage lets the sink below use the mutex without capturing it. It keeps request
    // lines and the listening line from mixing when they come from different threads.
    static std::mutex outputMutex;
    server.setLineSink([](const QString& line) {
        const std::lock_guard lock(outputMutex);
        std::fprintf(stdout, "%s\n", qPrintable(line));
        // Output to a pipe is buffered in blocks, so without the flush a parent process would wait
        // for lines that are already written.
        std::fflush(stdout);
    });
    if (!server.start(static_cast<quint16>(port))) {
        return failWith(QStringLiteral("cannot listen on 127.0.0.1:%1").arg(port));
    }
    {
        const std::lock_guard lock(outputMutex);
        // The address is read back from the server after start(), not built from the option, which
        // may have been 0.
        std::fprintf(stdout, "Listening on %s\n", qPrintable(server.baseUrl().toString()));
        std::fflush(stdout);
    }
    int signal = 0;
    // Blocks the main thread until one of the two signals is pending. app.exec() is never called,
    // so nothing may rely on this thread's event loop; after the signal the server is stopped in
    // the normal way and the process exits with 0.
    sigwait(&stopSignals, &signal);
    server.stop();
    return 0;
}

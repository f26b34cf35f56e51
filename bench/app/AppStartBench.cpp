// Start-up and memory of the real program on a throw-away desktop (Xvfb, tray host, private bus and
// keyring, development backend). With the realistic catalogue: a first run signs in through the sheet,
// then signs out and in again ten times, so that a session and the cached catalogue exist; then each
// measured run starts the program and reports
//   app_ready_ms            — from process start to the tray icon embedded and the panel able to show;
//   app_rss_mb              — the program's resident memory once the cached catalogue is loaded;
//   app_rss_after_cycles_mb — resident memory after ten sign-out/sign-in cycles (target: at most 1.2×
//                             the resident memory after the first sign-in).
// Then, with the large catalogue (200 000 items), one sign-in that downloads it:
//   load_json_mb      — the catalogue document's size;
//   load_peak_rss_mb  — the program's peak resident memory up to the loaded index (target: at most 3×
//                       the document's size).
// Ends with a `name=value` summary (medians for the start runs). `--runs N` sets the number of measured
// runs; `--cycles N` the number of sign-out/sign-in cycles; `--no-large` leaves the large catalogue out.

#include "e2e/Desktop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdio>

using tivora::test::Desktop;
using namespace std::chrono_literals;

namespace {

constexpr QSize kSignInPanelSize(500, 550);

struct Launched {
    QProcess* process = nullptr;
    QString output;

    bool waitFor(const QString& text, std::chrono::milliseconds timeout = 30s) {
        return Desktop::waitUntil(
            [&] {
                output += QString::fromUtf8(process->readAllStandardOutput());
                return output.contains(text);
            },
            timeout);
    }
    // Text printed since `from`; reading goes on.
    QString since(qsizetype from) {
        output += QString::fromUtf8(process->readAllStandardOutput());
        return output.mid(from);
    }
};

// A field of /proc/<pid>/status in megabytes ("VmRSS", "VmHWM"); -1 when it cannot be read.
double statusMegabytes(qint64 pid, const QByteArray& field) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray prefix = field + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix)) {
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    return -1;
}

double residentMegabytes(qint64 pid) {
    return statusMegabytes(pid, "VmRSS");
}

// Resident memory once it has stopped moving (work on the pool, such as loading or freeing a catalogue,
// has ended).
double settledResidentMegabytes(qint64 pid) {
    double last = 0;
    for (int sample = 0; sample < 150; ++sample) {
        QThread::msleep(200);
        const double now = residentMegabytes(pid);
        if (sample >= 5 && std::abs(now - last) < 0.5) {
            return now;
        }
        last = now;
    }
    return last;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

bool fail(const QString& message) {
    std::fprintf(stderr, "tivora-app-bench: %s\n", qPrintable(message));
    return false;
}

// The program on one desktop, driven as a user would through the tray icon and the sign-in sheet.
class Session {
public:
    explicit Session(Desktop& desktop)
        : m_desktop(desktop) {}

    bool launch() {
        m_app.process = m_desktop.launch(QStringLiteral(TIVORA_APP_PATH));
        if (!m_app.waitFor(QStringLiteral("Launch complete"))) {
            return fail(QStringLiteral("the program did not start"));
        }
        Desktop::waitUntil([&] { return (m_icon = m_desktop.trayIcon()).has_value(); });
        return m_icon.has_value() || fail(QStringLiteral("the tray icon was not embedded"));
    }

    qint64 pid() const { return m_app.process->processId(); }

    // Signs in through the sheet from the sign-in panel and waits until the catalogue is downloaded,
    // indexed and cached, and the program has brought its panel forward.
    bool signIn(std::chrono::milliseconds loadTimeout = 60s) {
        std::optional<Desktop::Window> panel;
        Desktop::waitUntil(
            [&] { return (panel = m_desktop.panel()) && panel->geometry.size() == kSignInPanelSize; });
        if (!panel || panel->geometry.size() != kSignInPanelSize) {
            return fail(QStringLiteral("no sign-in panel"));
        }
        const qsizetype from = m_app.output.size();
        if (!m_desktop.signInAsFirstDemoUser(panel->geometry)) {
            return fail(m_desktop.error());
        }
        if (!Desktop::waitUntil([&] { return QFile::exists(m_desktop.catalogueCachePath()); }, loadTimeout)) {
            return fail(m_app.process->state() == QProcess::NotRunning
                            ? QStringLiteral("the program ended during the sign-in:\n%1\n%2")
                                  .arg(since(from).right(2000),
                                       QString::fromUtf8(m_app.process->readAllStandardError().right(2000)))
                            : QStringLiteral("the catalogue was not cached; the program printed:\n%1")
                                  .arg(since(from).right(2000)));
        }
        // After a sign-in the program brings the panel forward a few times over 1.5 s; a tray click in
        // the middle of that would be taken back.
        if (!Desktop::waitUntil([&] { return since(from).contains(QStringLiteral("Attempt 3 of 3: ")); })) {
            return fail(QStringLiteral("the panel was not brought forward"));
        }
        if (since(from).contains(QStringLiteral("Attempt 3 of 3: Showing"))) {
            Desktop::waitUntil(
                [&] { return since(from).contains(QStringLiteral("Final attempt to show window")); });
        }
        return true;
    }

    // Signs out from the tray menu and waits for the sign-in panel and the cache file to be gone.
    bool signOut() {
        const std::size_t before = m_desktop.windowsOfClass(QStringLiteral("tivora")).size();
        if (!m_desktop.click(m_icon->geometry.center(), 3) || !Desktop::waitUntil([&] {
                return m_desktop.windowsOfClass(QStringLiteral("tivora")).size() > before;
            })) {
            return fail(QStringLiteral("the tray menu did not open"));
        }
        // About, Check for Updates… (enabled once the launch's update check has ended), Sign Out.
        if (!m_desktop.key({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                            QStringLiteral("Return")})) {
            return fail(QStringLiteral("the tray menu could not be typed into"));
        }
        if (!Desktop::waitUntil([&] {
                const auto panel = m_desktop.panel();
                return panel && panel->geometry.size() == kSignInPanelSize &&
                       !QFile::exists(m_desktop.catalogueCachePath());
            })) {
            return fail(QStringLiteral("the sign-in content did not come back"));
        }
        return true;
    }

    bool quit() {
        return Desktop::terminate(m_app.process) == 0 || fail(QStringLiteral("the program did not quit"));
    }

private:
    QString since(qsizetype from) { return m_app.since(from); }

    Desktop& m_desktop;
    Launched m_app;
    std::optional<Desktop::Window> m_icon;
};

struct CycleFigures {
    double firstSignIn = -1;
    double afterCycles = -1;
};

// Signs in once, then signs out and in `cycles` times, and quits signed in, so that the measured runs
// start with a stored session and a cached catalogue.
std::optional<CycleFigures> signInAndCycle(Desktop& desktop, int cycles) {
    Session session(desktop);
    if (!session.launch() || !session.signIn()) {
        return std::nullopt;
    }
    CycleFigures figures;
    figures.firstSignIn = settledResidentMegabytes(session.pid());
    std::printf("first sign-in: resident %.1f MB\n", figures.firstSignIn);
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        if (!session.signOut()) {
            return std::nullopt;
        }
        const double signedOut = settledResidentMegabytes(session.pid());
        if (!session.signIn()) {
            return std::nullopt;
        }
        figures.afterCycles = settledResidentMegabytes(session.pid());
        std::printf("cycle %d: resident %.1f MB signed out, %.1f MB signed in again\n", cycle, signedOut,
                    figures.afterCycles);
        std::fflush(stdout);
    }
    if (!session.quit()) {
        return std::nullopt;
    }
    return figures;
}

struct LoadFigures {
    double jsonMegabytes = -1;
    double peakMegabytes = -1;
    double residentMegabytes = -1;
};

// One sign-in that downloads the large catalogue, on a desktop of its own.
std::optional<LoadFigures> loadLargeCatalogue() {
    Desktop desktop(QStringLiteral("AppLoadBench"),
                    {QStringLiteral("--items"), QStringLiteral("200000"), QStringLiteral("--locations"),
                     QStringLiteral("30"), QStringLiteral("--seed"), QStringLiteral("1")});
    if (!desktop.start()) {
        fail(desktop.error());
        return std::nullopt;
    }
    Session session(desktop);
    if (!session.launch() || !session.signIn(180s)) {
        return std::nullopt;
    }
    LoadFigures figures;
    figures.residentMegabytes = settledResidentMegabytes(session.pid());
    figures.peakMegabytes = statusMegabytes(session.pid(), "VmHWM");
    // The cache file holds the document exactly as it came.
    figures.jsonMegabytes =
        static_cast<double>(QFileInfo(desktop.catalogueCachePath()).size()) / (1024.0 * 1024.0);
    session.quit();
    return figures;
}

int intArgument(const QStringList& arguments, const QString& name, int fallback) {
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? std::max(1, arguments.at(at + 1).toInt()) : fallback;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const int runs = intArgument(arguments, QStringLiteral("--runs"), 5);
    const int cycles = intArgument(arguments, QStringLiteral("--cycles"), 10);

    Desktop desktop(QStringLiteral("AppStartBench"),
                    {QStringLiteral("--items"), QStringLiteral("20000"), QStringLiteral("--locations"),
                     QStringLiteral("15"), QStringLiteral("--seed"), QStringLiteral("1")});
    if (!desktop.start()) {
        std::fprintf(stderr, "tivora-app-bench: %s\n", qPrintable(desktop.error()));
        return 1;
    }
    const std::optional<CycleFigures> cycled = signInAndCycle(desktop, cycles);
    if (!cycled) {
        return 1;
    }

    std::vector<double> ready;
    std::vector<double> resident;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        Launched app{desktop.launch(QStringLiteral(TIVORA_APP_PATH))};
        // The panel can show once its controller and content exist, right after this line.
        qint64 panelReady = -1;
        qint64 iconEmbedded = -1;
        Desktop::waitUntil(
            [&] {
                app.output += QString::fromUtf8(app.process->readAllStandardOutput());
                if (panelReady < 0 &&
                    app.output.contains(QStringLiteral("Setting up UI with correct settings"))) {
                    panelReady = clock.elapsed();
                }
                if (iconEmbedded < 0 && desktop.trayIcon()) {
                    iconEmbedded = clock.elapsed();
                }
                return panelReady >= 0 && iconEmbedded >= 0;
            },
            30s);
        if (panelReady < 0 || iconEmbedded < 0) {
            std::fprintf(stderr, "tivora-app-bench: run %d did not come up\n", run + 1);
            return 1;
        }
        ready.push_back(static_cast<double>(std::max(panelReady, iconEmbedded)));

        // The cached catalogue loads in the background; its memory is in once the resident size settles.
        resident.push_back(settledResidentMegabytes(app.process->processId()));
        std::printf("run %d: ready %.0f ms (icon %lld ms, panel %lld ms), resident %.1f MB\n", run + 1,
                    ready.back(), static_cast<long long>(iconEmbedded), static_cast<long long>(panelReady),
                    resident.back());
        Desktop::terminate(app.process);
    }

    std::optional<LoadFigures> load;
    if (!arguments.contains(QStringLiteral("--no-large"))) {
        load = loadLargeCatalogue();
        if (!load) {
            return 1;
        }
    }

    std::printf("\nafter %d sign-out/sign-in cycles: %.1f MB, %.2fx the first sign-in's %.1f MB (target at "
                "most 1.2x)\n",
                cycles, cycled->afterCycles, cycled->afterCycles / cycled->firstSignIn, cycled->firstSignIn);
    if (load) {
        std::printf("large catalogue: %.1f MB of JSON, peak resident %.1f MB while loading, %.2fx the JSON "
                    "(target at most 3x); %.1f MB resident once loaded\n",
                    load->jsonMegabytes, load->peakMegabytes, load->peakMegabytes / load->jsonMegabytes,
                    load->residentMegabytes);
    }
    std::printf("\nsummary\napp_ready_ms=%.0f\napp_rss_mb=%.1f\napp_rss_after_cycles_mb=%.1f\n",
                median(ready), median(resident), cycled->afterCycles);
    if (load) {
        std::printf("load_json_mb=%.1f\nload_peak_rss_mb=%.1f\n", load->jsonMegabytes, load->peakMegabytes);
    }
    return 0;
}

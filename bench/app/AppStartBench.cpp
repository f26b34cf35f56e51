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
// Then, with the panel hidden in a running signed-in program (see measurePanelShows):
//   hotkey_to_panel_ms     — from sending the global hot key to the panel mapped and painted (target 50);
//   tray_click_to_panel_ms — from sending a click on the tray icon to the same (target 50).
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
#include <cstdlib>
#include <xcb/xcb.h>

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

// Watches one window of the desktop from a connection of its own: when the server maps it, and when its
// pixels first show something other than the black root beneath it (the panel's background has no
// pixels of its own, so a mapped window reads black until the program has painted it).
class PaintWatch {
public:
    PaintWatch(const QByteArray& display, xcb_window_t window)
        : m_connection(xcb_connect(display.constData(), nullptr))
        , m_window(window) {
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_window, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }
    ~PaintWatch() { xcb_disconnect(m_connection); }
    PaintWatch(const PaintWatch&) = delete;
    PaintWatch& operator=(const PaintWatch&) = delete;

    bool ok() const { return xcb_connection_has_error(m_connection) == 0; }

    // Drops the events seen so far (the previous show and hide).
    void reset() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            std::free(event);
        }
    }

    // Milliseconds on `clock` when the window is mapped and painted; -1 when not within `timeout`.
    qint64 waitForPainted(const QElapsedTimer& clock, std::chrono::milliseconds timeout) {
        bool mapped = false;
        while (clock.elapsed() < timeout.count()) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                mapped = mapped || (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
                std::free(event);
            }
            if (mapped && painted()) {
                return clock.elapsed();
            }
            QThread::usleep(500);
        }
        return -1;
    }

private:
    bool painted() {
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, m_window), nullptr);
        if (geometry == nullptr) {
            return false;
        }
        // A strip across the middle of the window: content, whatever the screen shows.
        const std::uint16_t width = geometry->width;
        const std::int16_t y = static_cast<std::int16_t>(geometry->height / 2);
        std::free(geometry);
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            m_connection,
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, 0, y, width, 1, ~0u), nullptr);
        if (image == nullptr) {
            return false;
        }
        const std::uint8_t* data = xcb_get_image_data(image);
        const int length = xcb_get_image_data_length(image);
        const bool any = std::any_of(data, data + length, [](std::uint8_t byte) { return byte != 0; });
        std::free(image);
        return any;
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_window;
};

struct PanelShowTimes {
    double hotKeyMs = -1;
    double trayClickMs = -1;
};

// Starts the signed-in program, then `runs` times each: hides the panel, waits, sends the hot key (or a
// click on the tray icon) and measures until the panel is mapped and painted. The clock starts before
// xdotool sends the key press or the click (its start-up included), so the figures err on the slow side.
std::optional<PanelShowTimes> measurePanelShows(Desktop& desktop, int runs) {
    Launched app{desktop.launch(QStringLiteral(TIVORA_APP_PATH))};
    // The hot key of new settings; the sign-in made the demo user's settings from them.
    if (!app.waitFor(QStringLiteral("Successfully registered hot key: ⌘⌃⌥I")) ||
        !app.waitFor(QStringLiteral("Launch complete"))) {
        fail("the program did not start with its hot key");
        return std::nullopt;
    }
    std::optional<Desktop::Window> panel;
    std::optional<Desktop::Window> icon;
    Desktop::waitUntil([&] { return (panel = desktop.panel()) && (icon = desktop.trayIcon()); });
    if (!panel || !icon) {
        fail("no panel or tray icon");
        return std::nullopt;
    }
    // The cached catalogue loads after the launch; the panel is measured once the program is idle.
    QThread::sleep(3);
    const QByteArray display = desktop.environment().value(QStringLiteral("DISPLAY")).toLocal8Bit();
    PaintWatch watch(display, static_cast<xcb_window_t>(panel->id.toULong(nullptr, 0)));
    if (!watch.ok()) {
        fail("cannot watch the panel");
        return std::nullopt;
    }
    // Each input hides the panel it showed (the hot key toggles it, so does a click on the icon); the
    // next show comes after a pause, past the tray's double-click guard, with the program idle. Only
    // the last step of the input is timed: the modifiers are already held (xdotool would otherwise pace
    // them 25 ms apart), the pointer already rests on the icon.
    const auto xdotool = [&](const QStringList& arguments) {
        return desktop.run(QStringLiteral("xdotool"), arguments).has_value();
    };
    // The timed step runs without waiting for xdotool's end (it may pause after its last event).
    const auto measure = [&](const std::function<bool()>& prepare, const QStringList& send,
                             const std::function<bool()>& finish) -> double {
        const auto sendNow = [&] {
            auto process = std::make_unique<QProcess>();
            process->setProcessEnvironment(desktop.environment());
            process->start(QStringLiteral("xdotool"), send);
            return process;
        };
        if (desktop.panel()) {
            prepare();
            sendNow()->waitForFinished(5000);
            finish();
        }
        if (!Desktop::waitUntil([&] { return !desktop.panel(); })) {
            return -1;
        }
        QThread::msleep(600);
        if (!prepare()) {
            return -1;
        }
        watch.reset();
        QElapsedTimer clock;
        clock.start();
        const std::unique_ptr<QProcess> sending = sendNow();
        const qint64 shown = watch.waitForPainted(clock, 5s);
        sending->waitForFinished(5000);
        finish();
        // The program's own work after the show (refreshing its content) ends before the next input.
        QThread::msleep(300);
        return static_cast<double>(shown);
    };
    const auto holdModifiers = [&] {
        return xdotool({QStringLiteral("keydown"), QStringLiteral("super+ctrl+alt")});
    };
    const QStringList pressKey{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0"),
                               QStringLiteral("i")};
    const auto releaseModifiers = [&] {
        return xdotool({QStringLiteral("keyup"), QStringLiteral("super+ctrl+alt")});
    };
    const QPoint iconCentre = icon->geometry.center();
    const auto pointAtIcon = [&] {
        return xdotool(
            {QStringLiteral("mousemove"), QString::number(iconCentre.x()), QString::number(iconCentre.y())});
    };
    const QStringList clickIcon{QStringLiteral("click"), QStringLiteral("1")};
    const auto nothing = [] {
        return true;
    };
    const auto report = [&](const char* what) {
        app.output += QString::fromUtf8(app.process->readAllStandardOutput());
        std::fprintf(stderr, "%s\n", qPrintable(app.output.right(3000)));
        fail(what);
    };

    std::vector<double> hotKey;
    for (int run = 0; run < runs; ++run) {
        hotKey.push_back(measure(holdModifiers, pressKey, releaseModifiers));
        std::printf("show %d by the hot key: %.0f ms\n", run + 1, hotKey.back());
        if (hotKey.back() < 0) {
            report("the hot key did not show the panel");
            return std::nullopt;
        }
    }
    std::vector<double> trayClick;
    for (int run = 0; run < runs; ++run) {
        trayClick.push_back(measure(pointAtIcon, clickIcon, nothing));
        std::printf("show %d by a tray click: %.0f ms\n", run + 1, trayClick.back());
        if (trayClick.back() < 0) {
            report("a tray click did not show the panel");
            return std::nullopt;
        }
    }
    Desktop::terminate(app.process);
    return PanelShowTimes{median(hotKey), median(trayClick)};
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

    const std::optional<PanelShowTimes> shows = measurePanelShows(desktop, runs);
    if (!shows) {
        return 1;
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
    std::printf("hotkey_to_panel_ms=%.0f\ntray_click_to_panel_ms=%.0f\n", shows->hotKeyMs,
                shows->trayClickMs);
    if (load) {
        std::printf("load_json_mb=%.1f\nload_peak_rss_mb=%.1f\n", load->jsonMegabytes, load->peakMegabytes);
    }
    return 0;
}

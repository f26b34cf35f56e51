// Start-up of the real program on a throw-away desktop (Xvfb, tray host, private bus and keyring,
// development backend with the realistic catalogue): a first run signs in through the sheet so that a
// session and the cached catalogue exist; then each measured run starts the program and reports
//   app_ready_ms — from process start to the tray icon embedded and the panel able to show;
//   app_rss_mb   — the program's resident memory once the cached catalogue is loaded.
// Ends with a `name=value` summary (medians). `--runs N` sets the number of measured runs.

#include "e2e/Desktop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <cstdio>

using tivora::test::Desktop;
using namespace std::chrono_literals;

namespace {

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
};

double residentMegabytes(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    return -1;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

bool fail(const char* message) {
    std::fprintf(stderr, "tivora-app-bench: %s\n", message);
    return false;
}

// Signs in once, so that the measured runs start with a stored session and a cached catalogue.
bool prepareSignedIn(Desktop& desktop) {
    Launched app{desktop.launch(QStringLiteral(TIVORA_APP_PATH))};
    if (!app.waitFor(QStringLiteral("Launch complete"))) {
        return fail("the program did not start");
    }
    std::optional<Desktop::Window> panel;
    Desktop::waitUntil(
        [&] { return (panel = desktop.panel()) && panel->geometry.size() == QSize(500, 550); });
    if (!panel) {
        return fail("no sign-in panel");
    }
    if (!desktop.signInAsFirstDemoUser(panel->geometry)) {
        return fail(qPrintable(desktop.error()));
    }
    if (!Desktop::waitUntil([&] { return QFile::exists(desktop.catalogueCachePath()); }, 60s)) {
        return fail("the catalogue was not cached");
    }
    return Desktop::terminate(app.process) == 0 || fail("the program did not quit");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    int runs = 5;
    const QStringList arguments = QCoreApplication::arguments();
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--runs"));
        at >= 0 && at + 1 < arguments.size()) {
        runs = std::max(1, arguments.at(at + 1).toInt());
    }

    Desktop desktop(QStringLiteral("AppStartBench"),
                    {QStringLiteral("--items"), QStringLiteral("20000"), QStringLiteral("--locations"),
                     QStringLiteral("15"), QStringLiteral("--seed"), QStringLiteral("1")});
    if (!desktop.start()) {
        std::fprintf(stderr, "tivora-app-bench: %s\n", qPrintable(desktop.error()));
        return 1;
    }
    if (!prepareSignedIn(desktop)) {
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
        double last = 0;
        for (int sample = 0; sample < 100; ++sample) {
            QThread::msleep(200);
            const double now = residentMegabytes(app.process->processId());
            if (sample >= 5 && std::abs(now - last) < 0.5) {
                break;
            }
            last = now;
        }
        resident.push_back(last);
        std::printf("run %d: ready %.0f ms (icon %lld ms, panel %lld ms), resident %.1f MB\n", run + 1,
                    ready.back(), static_cast<long long>(iconEmbedded), static_cast<long long>(panelReady),
                    resident.back());
        Desktop::terminate(app.process);
    }
    std::printf("app_ready_ms=%.0f\napp_rss_mb=%.1f\n", median(ready), median(resident));
    return 0;
}

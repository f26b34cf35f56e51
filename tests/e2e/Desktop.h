#pragma once

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tivora::test {

class DevServerProcess;

// A throw-away desktop for end-to-end runs of the real program: an Xvfb display, an XEmbed tray host,
// a private D-Bus session with an unlocked throw-away keyring, a temporary home and the development
// backend. Every process it starts is ended by its own id when the desktop goes away.
//
// It also drives the display: finds windows by title, clicks and types with xdotool, and keeps
// screenshots of each step in the build folder.
class Desktop {
public:
    struct Options {
        // The development backend's catalogue and users (a small generated catalogue when empty).
        QStringList backendArguments;
        // The screen, in device pixels.
        QSize screen{1280, 800};
        // Whether the tray host starts with the desktop (else `startTrayHost` starts it later).
        bool trayHost = true;
        // Whether a window manager (openbox, a plain EWMH one) runs on the desktop; it starts before the
        // tray host, as in a session. Without one, nothing but the program places or focuses its windows.
        bool windowManager = false;
        // Set for every program on the desktop, e.g. QT_SCALE_FACTOR=2.
        QStringList environment;
        // The tray host's bar painted in this colour (trayer's tint, e.g. "0x202020"); empty: its
        // default grey.
        QString trayTint;
    };

    // `backendArguments` choose the development backend's catalogue (a small generated one by default).
    explicit Desktop(QString testName, QStringList backendArguments = {});
    Desktop(QString testName, Options options);
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // Starts everything; false with `error()` set when a piece did not come up.
    bool start();
    QString error() const { return m_error; }
    // Starts openbox and waits until it manages the screen; false with `error()` set when it does not.
    bool startWindowManager();
    // Starts the XEmbed tray host at the top right; false with `error()` set when it does not come up.
    bool startTrayHost();
    // Ends the tray host, as when a user's panel crashes or is removed.
    void stopTrayHost();
    QSize screenSize() const { return m_options.screen; }

    // The environment for programs on this desktop (display, bus, home folders, backend).
    QProcessEnvironment environment() const { return m_environment; }
    QString homePath() const;
    QString settingsFilePath() const;
    QString catalogueCachePath() const;
    DevServerProcess& backend() { return *m_backend; }
    bool hasBackend() const { return m_backend != nullptr; }

    // Starts a program on this desktop; it is ended with the desktop unless it has ended before.
    QProcess* launch(const QString& program, const QStringList& arguments = {});
    // Sends SIGTERM and waits for the end; the exit code, or -1 when it crashed or would not end.
    static int terminate(QProcess* process, std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // Runs a tool to its end; its standard output (trimmed), or none when it failed or timed out.
    std::optional<QString> run(const QString& program, const QStringList& arguments,
                               std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

    // Visible windows whose title matches `pattern` (a regular expression) and their geometry.
    struct Window {
        QString id;
        QRect geometry;
    };
    std::vector<Window> windows(const QString& pattern) const;
    std::vector<Window> windowsOfClass(const QString& windowClass) const;

    // Polls `condition` until it holds or `timeout` passes, keeping this process's events running.
    static bool waitUntil(const std::function<bool()>& condition,
                          std::chrono::milliseconds timeout = std::chrono::seconds(15));

    // The embedded tray icon of the program (a small window titled "Tivora" inside the tray host).
    std::optional<Window> trayIcon() const;
    // The panel: the visible window titled "Tivora" that is not the tray icon.
    std::optional<Window> panel() const;

    // Signs in as the first demo user through the real web sign-in sheet, as a user would: presses the
    // button of the sign-in panel at `loginPanel`, waits for the sheet and its page, keeps a screenshot
    // of it, and chooses the page's first link. False, with error(), when a step does not happen.
    bool signInAsFirstDemoUser(const QRect& loginPanel) { return signInAsDemoUser(loginPanel, 0); }
    // The same with the demo user at `index` in the page's list (0: Anna Berg, 1: Olof Lind).
    bool signInAsDemoUser(const QRect& loginPanel, int index);
    // Presses the sign-in panel's button and waits for the sheet to show its page; the sheet, or none
    // with error() set.
    std::optional<Window> openSignInSheet(const QRect& loginPanel);
    // Waits until the web sign-in sheet `sheet` shows its page (the window, with its title, comes before
    // the page's links are laid out and can take the keyboard or a click); false when it does not in time.
    bool waitForSignInPage(const Window& sheet) const;

    bool click(QPoint position, int button = 1) const;
    // Moves the pointer to `position` and leaves it resting there.
    bool moveTo(QPoint position) const;
    // Presses the left button at `from`, moves to `to` in `steps` even steps a moment apart, and releases
    // it there, as a hand drags. With `focusOnPress`, that window gets the keyboard as the button goes
    // down, as a window manager that focuses on a click gives it.
    bool drag(QPoint from, QPoint to, int steps = 8, const QString& focusOnPress = {}) const;
    bool key(const QStringList& keys) const;
    // Keeps a picture of the whole screen as <build>/e2e-screenshots/<test>-<nn>-<step>.png.
    void screenshot(const QString& step);
    // The whole screen as it is now; a null image when it cannot be taken.
    QImage capture() const;

    // Whether the program's session is in the secret store.
    bool sessionStored() const;

private:
    // The windows in the whole window tree whose xwininfo name and class read `nameAndClass`.
    std::vector<Window> findInTree(const QString& nameAndClass) const;

    QString m_testName;
    Options m_options;
    QTemporaryDir m_root;
    QString m_error;

    QString m_display;
    QProcessEnvironment m_environment;
    std::vector<std::unique_ptr<QProcess>> m_processes; // in start order
    std::unique_ptr<DevServerProcess> m_backend;
    QProcess* m_trayHost = nullptr;
    int m_shot = 0;
};

} // namespace tivora::test

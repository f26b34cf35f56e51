/*
 * Builds a private X11 desktop for one test and drives it through command-line tools. start()
 * brings the pieces up in dependency order, and m_environment grows along the way: each process
 * gets a copy of it when it is launched, so a variable set later does not reach processes already
 * running. Long-lived processes go through launch() into m_processes, which the destructor ends in
 * reverse order, while short tools go through run(). The lookups parse the text those tools print,
 * and the actions return once the tool has ended, not once the program has reacted, so callers
 * poll with waitUntil().
 */
#include "e2e/Desktop.h"

#include "support/DevServerProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <csignal>
#include <unistd.h>

namespace tivora::test {

namespace {

// Reads the first line a starting process prints (its display number or bus address).
std::optional<QString> firstLine(QProcess& process, std::chrono::milliseconds timeout) {
    // One deadline spans all the waits below, so output that arrives in pieces cannot stretch the
    // limit.
    QDeadlineTimer deadline(timeout);
    while (!process.canReadLine()) {
        // The wait is kept at 1 ms or more, because a negative time would make waitForReadyRead
        // block without limit.
        if (process.state() == QProcess::NotRunning || deadline.hasExpired() ||
            !process.waitForReadyRead(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)))) {
            // A process may print its line and exit at once, so a failed wait counts as failure
            // only when no full line is buffered.
            if (!process.canReadLine()) {
                return std::nullopt;
            }
        }
    }
    return QString::fromUtf8(process.readLine()).trimmed();
}

} // namespace

// The list initialises the first member of Options and the others keep their defaults, so
// backendArguments has to stay first in that struct.
Desktop::Desktop(QString testName, QStringList backendArguments)
    : Desktop(std::move(testName), Options{std::move(backendArguments)}) {}

Desktop::Desktop(QString testName, Options options)
    : m_testName(std::move(testName))
    , m_options(std::move(options))
    , m_root(QDir::tempPath() + QStringLiteral("/tivora-e2e-XXXXXX")) {
    // Arguments from the caller replace this whole set and are not merged with it: passing just a
    // seed also drops the item and location counts. The fixed seed is part of the default set.
    if (m_options.backendArguments.isEmpty()) {
        m_options.backendArguments = {QStringLiteral("--items"),     QStringLiteral("2000"),
                                      QStringLiteral("--locations"), QStringLiteral("8"),
                                      QStringLiteral("--seed"),      QStringLiteral("1")};
    }
}

// The temporary folder is a member, so it is removed after this body has run, when the processes
// working in it have ended.
Desktop::~Desktop() {
    // The program first, then the services it used, then the display.
    for (auto it = m_processes.rbegin(); it != m_processes.rend(); ++it) {
        // A process that has already ended returns at once. One that ignores SIGTERM costs up to
        // ten seconds here: five for the request and five after the kill.
        terminate(it->get(), std::chrono::seconds(5));
    }
    // The backend is not in m_processes, so the loop does not reach it. It is released once the
    // programs that talk to it are gone.
    m_backend.reset();
}

QString Desktop::homePath() const {
    return m_root.filePath(QStringLiteral("home"));
}

// This path and the settings path repeat the XDG folders that start() sets up, so a change to
// either place has to be made in both.
QString Desktop::catalogueCachePath() const {
    return m_root.filePath(QStringLiteral("home/.cache/com.kelmo.Tivora/catalog.json"));
}

QString Desktop::settingsFilePath() const {
    return m_root.filePath(QStringLiteral("home/.config/com.kelmo.Tivora/settings.conf"));
}

// On failure it returns at once and leaves what is already running in m_processes, where the
// destructor ends it. The backend comes last, so hasBackend() is false after an earlier step
// failed.
bool Desktop::start() {
    if (!m_root.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    // The machine's environment is the base so that PATH and the like still work; what would tie a
    // program to the real session is overridden or removed below.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Creates the folder as well as setting the variable, since programs may expect these folders
    // to exist.
    const auto folder = [this, &environment](const char* variable, const QString& relative) {
        const QString path = m_root.filePath(relative);
        QDir().mkpath(path);
        environment.insert(QString::fromLatin1(variable), path);
        return path;
    };
    folder("HOME", QStringLiteral("home"));
    // The XDG variables are set even where they equal the defaults under HOME, because values
    // inherited from the machine would take precedence over HOME.
    folder("XDG_CONFIG_HOME", QStringLiteral("home/.config"));
    folder("XDG_CACHE_HOME", QStringLiteral("home/.cache"));
    folder("XDG_DATA_HOME", QStringLiteral("home/.local/share"));
    const QString runtime = folder("XDG_RUNTIME_DIR", QStringLiteral("runtime"));
    // The XDG base directory rules require the runtime folder to be accessible by its owner alone.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    for (const char* name :
         {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "GNOME_KEYRING_CONTROL",
          "TIVORA_BACKEND_URL", "TIVORA_UPDATE_FEED_URL", "SESSION_MANAGER"}) {
        // An inherited value here would lead programs back to the real session; WAYLAND_DISPLAY,
        // for one, could put their windows on the user's own screen. The bus address and the two
        // TIVORA variables are set again further down.
        environment.remove(QString::fromLatin1(name));
    }
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.webenginecontext.info=false"));
    environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
    // The test's own assignments come after the defaults above and can override them, but the
    // display, bus and backend addresses are set later and win. Each entry needs an equals sign
    // and is split at the first one, so a value may contain more: QT_SCALE_FACTOR=2 splits at
    // index 15 into the name and "2".
    for (const QString& assignment : m_options.environment) {
        const qsizetype equals = assignment.indexOf(QLatin1Char('='));
        environment.insert(assignment.left(equals), assignment.mid(equals + 1));
    }
    if (::getuid() == 0) {
        // Workaround: the web engine refuses its sandbox as root.
        environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    }
    // launch() reads the member, so it has to be filled before the first process starts.
    m_environment = environment;

    // The display: Xvfb picks a free number itself and writes it to standard output. Without -noreset
    // it resets whenever its last client disconnects (each short xdotool or xwininfo run before the tray
    // host holds a connection), and a client connecting during that reset is turned away with "cannot
    // open display".
    QProcess* xvfb =
        launch(QStringLiteral("Xvfb"),
               {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                QStringLiteral("-screen"), QStringLiteral("0"),
                QStringLiteral("%1x%2x24").arg(m_options.screen.width()).arg(m_options.screen.height()),
                QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    // Besides giving the number, this line is the sign that the server is ready for clients. If
    // Xvfb could not be started, the process is not running and the wait ends at once.
    const std::optional<QString> displayNumber = firstLine(*xvfb, std::chrono::seconds(20));
    if (!displayNumber || displayNumber->isEmpty()) {
        m_error = QStringLiteral("Xvfb did not start: ") + QString::fromUtf8(xvfb->readAllStandardError());
        return false;
    }
    // A printed 99 becomes ":99". What is launched from here on connects to this display.
    m_display = QLatin1Char(':') + *displayNumber;
    m_environment.insert(QStringLiteral("DISPLAY"), m_display);

    // A bus of our own, so that nothing of the machine's session (or another test's) is touched.
    QProcess* bus = launch(QStringLiteral("dbus-daemon"),
                           {QStringLiteral("--session"), QStringLiteral("--nofork"),
                            QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    // With --nofork the daemon stays our direct child, which lets the destructor end it by its
    // process id.
    const std::optional<QString> address = firstLine(*bus, std::chrono::seconds(20));
    if (!address || address->isEmpty()) {
        m_error = QStringLiteral("dbus-daemon did not start");
        return false;
    }
    m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), *address);

    // The keyring must be unlocked before anything with a display asks for secrets, or it prompts.
    // It ends by itself when its bus goes away.
    QProcess keyring;
    // This process is local and not kept by launch(), because the daemon moves to the background
    // and the process started here exits. That exit is what the wait below looks for.
    keyring.setProcessEnvironment(m_environment);
    keyring.start(QStringLiteral("gnome-keyring-daemon"),
                  {QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    keyring.write("tivora-e2e");
    // The daemon reads the password up to the end of its input, so without closing the channel the
    // wait would run into its 20 seconds.
    keyring.closeWriteChannel();
    if (!keyring.waitForFinished(20'000) || keyring.exitCode() != 0) {
        m_error = QStringLiteral("gnome-keyring-daemon did not start");
        return false;
    }
    const QStringList assignments =
        QString::fromUtf8(keyring.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& assignment : assignments) {
        const qsizetype equals = assignment.indexOf(QLatin1Char('='));
        // The daemon prints NAME=value lines for its clients. Requiring a name before the equals
        // sign skips the empty piece after the last newline.
        if (equals > 0) {
            m_environment.insert(assignment.left(equals), assignment.mid(equals + 1));
        }
    }

    if (m_options.windowManager && !startWindowManager()) {
        return false;
    }
    if (m_options.trayHost && !startTrayHost()) {
        return false;
    }

    m_backend = std::make_unique<DevServerProcess>(m_options.backendArguments);
    if (!m_backend->isRunning()) {
        m_error = QStringLiteral("the development backend did not start");
        return false;
    }
    // The address is known only once the backend runs, so the window manager and tray host started
    // above do not have it, while programs launched after start() do.
    m_environment.insert(QStringLiteral("TIVORA_BACKEND_URL"), m_backend->baseUrl().toString());
    // The updater reads the development backend's release feed, never the production one.
    m_environment.insert(
        QStringLiteral("TIVORA_UPDATE_FEED_URL"),
        m_backend->baseUrl().resolved(QUrl(QStringLiteral("updates/release.json"))).toString());
    return true;
}

bool Desktop::startWindowManager() {
    // The machine's own openbox configuration (the home is a fresh one): smart placement, new windows
    // focused, decorations on normal windows.
    QProcess* manager = launch(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    // A window manager following EWMH sets this property on the root window when it takes over.
    // xprop also succeeds when the property is missing, so the text has to be checked and not just
    // the result.
    const auto managing = [this] {
        const std::optional<QString> check = run(
            QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        return check && check->contains(QStringLiteral("window id"));
    };
    // Watching the process state ends the wait early if openbox dies. Because the wait can succeed
    // for either reason, managing() is asked again to tell them apart.
    if (!waitUntil([&] { return managing() || manager->state() == QProcess::NotRunning; }) || !managing()) {
        m_error = QStringLiteral("the window manager did not come up: ") +
                  QString::fromUtf8(manager->readAllStandardError());
        return false;
    }
    return true;
}

bool Desktop::startTrayHost() {
    // A running process is not enough: the host counts as up when its window is in the tree, which
    // is also where trayIcon() looks for it.
    const auto trayHostUp = [this] {
        return !findInTree(QStringLiteral("\"panel\": (\"panel\" \"trayer\")")).empty();
    };
    QStringList arguments{QStringLiteral("--edge"),        QStringLiteral("top"),
                          QStringLiteral("--align"),       QStringLiteral("right"),
                          QStringLiteral("--widthtype"),   QStringLiteral("request"),
                          QStringLiteral("--height"),      QStringLiteral("32"),
                          QStringLiteral("--SetDockType"), QStringLiteral("true")};
    if (!m_options.trayTint.isEmpty()) {
        // Opaque (alpha 0): the bar is the tint alone, not blended with the root window.
        arguments << QStringLiteral("--transparent") << QStringLiteral("true") << QStringLiteral("--alpha")
                  << QStringLiteral("0") << QStringLiteral("--tint") << m_options.trayTint;
    }
    // The pointer is replaced on each start, so the host can be started again after
    // stopTrayHost().
    m_trayHost = launch(QStringLiteral("trayer"), arguments);
    if (!waitUntil([&] { return trayHostUp() || m_trayHost->state() == QProcess::NotRunning; }) ||
        !trayHostUp()) {
        m_error = QStringLiteral("the tray host did not come up: ") +
                  QString::fromUtf8(m_trayHost->readAllStandardError());
        return false;
    }
    return true;
}

// Only the pointer is cleared. The ended QProcess stays in m_processes, where the destructor
// passes over it quickly, and a second call does nothing.
void Desktop::stopTrayHost() {
    if (m_trayHost != nullptr) {
        terminate(m_trayHost, std::chrono::seconds(5));
        m_trayHost = nullptr;
    }
}

// Desktop owns the process, and callers must not delete it. The vector holds pointers, so the
// returned address stays valid as more processes are added. A program that fails to start is still
// returned, and callers notice it by its NotRunning state.
QProcess* Desktop::launch(const QString& program, const QStringList& arguments) {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(m_environment);
    process->setProgram(program);
    process->setArguments(arguments);
    process->start();
    process->waitForStarted(10'000);
    m_processes.push_back(std::move(process));
    return m_processes.back().get();
}

// -1 also covers a process that had to be killed, so a test can tell a clean exit from a forced
// one.
int Desktop::terminate(QProcess* process, std::chrono::milliseconds timeout) {
    if (process->state() == QProcess::NotRunning) {
        return process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    }
    ::kill(static_cast<pid_t>(process->processId()), SIGTERM);
    if (!process->waitForFinished(static_cast<int>(timeout.count()))) {
        process->kill();
        process->waitForFinished(5000);
        return -1;
    }
    return process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
}

// An empty string and no value differ: a tool that succeeds without printing gives an empty
// string, which is why click() and the like test has_value(). A non-zero exit code counts as
// failure. The call blocks without running this process's event loop, so signals that depend on it
// arrive later, in waitUntil().
std::optional<QString> Desktop::run(const QString& program, const QStringList& arguments,
                                    std::chrono::milliseconds timeout) const {
    QProcess process;
    process.setProcessEnvironment(m_environment);
    process.start(program, arguments);
    if (!process.waitForFinished(static_cast<int>(timeout.count()))) {
        process.kill();
        process.waitForFinished(2000);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        return std::nullopt;
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

namespace {

std::vector<Desktop::Window> geometriesOf(const Desktop& desktop, const QString& ids) {
    std::vector<Desktop::Window> result;
    // The window's own area on the screen. (xdotool's geometry of a window that a window manager framed
    // starts at the frame's corner, above the title bar.)
    static const QRegularExpression number(
        QStringLiteral("^(Absolute upper-left X|Absolute upper-left Y|Width|Height):\\s+(-?\\d+)$"));
    for (const QString& id : ids.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const std::optional<QString> info =
            desktop.run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
        // A window can close between the search that listed it and this query; it is then left out
        // and the others are still reported.
        if (!info) {
            continue;
        }
        int x = 0, y = 0, width = 0, height = 0;
        for (const QString& line : info->split(QLatin1Char('\n'))) {
            // xwininfo indents its lines, hence the trim before the anchored pattern. The pattern
            // admits four names, so what is neither X, Y nor Width below must be Height.
            const QRegularExpressionMatch match = number.match(line.trimmed());
            if (!match.hasMatch()) {
                continue;
            }
            const int value = match.captured(2).toInt();
            const QString name = match.captured(1);
            (name.endsWith(QLatin1Char('X'))   ? x
             : name.endsWith(QLatin1Char('Y')) ? y
             : name == QLatin1String("Width")  ? width
                                               : height) = value;
        }
        result.push_back({id, QRect(x, y, width, height)});
    }
    return result;
}

} // namespace

// A search that fails and one that finds nothing both give an empty list, so callers that expect a
// window poll for it.
std::vector<Desktop::Window> Desktop::windows(const QString& pattern) const {
    const std::optional<QString> ids =
        run(QStringLiteral("xdotool"),
            {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern});
    return ids ? geometriesOf(*this, *ids) : std::vector<Window>{};
}

std::vector<Desktop::Window> Desktop::windowsOfClass(const QString& windowClass) const {
    const std::optional<QString> ids =
        run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--class"), windowClass});
    return ids ? geometriesOf(*this, *ids) : std::vector<Window>{};
}

// The condition is tested before the deadline, so it runs at least once even with a zero timeout,
// and once more after the last pause. The time is checked only between tests, so a slow condition
// can overrun the limit. Processing events here is what delivers queued signals to a test's spies.
bool Desktop::waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    QDeadlineTimer deadline(timeout);
    for (;;) {
        if (condition()) {
            return true;
        }
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(50);
    }
}

std::vector<Desktop::Window> Desktop::findInTree(const QString& nameAndClass) const {
    // xdotool's search does not descend into the tray host's embedded windows; xwininfo lists them with
    // their absolute position: 0x40000a "Tivora": ("tivora" "Tivora")  22x30+0+0  +1257+1
    const std::optional<QString> tree =
        run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
    std::vector<Window> found;
    if (!tree) {
        return found;
    }
    // The groups are id, width, height, x and y. The position relative to the parent is matched
    // but not captured, so the sample line above gives QRect(1257, 1, 22, 30). Escaping is needed
    // because the name and class contain parentheses.
    const QRegularExpression line(
        QStringLiteral("^\\s*(0x[0-9a-f]+) %1\\s+(\\d+)x(\\d+)[+-]-?\\d+[+-]-?\\d+\\s+\\+(-?\\d+)\\+(-?\\d+)")
            .arg(QRegularExpression::escape(nameAndClass)));
    for (const QString& text : tree->split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch()) {
            found.push_back({match.captured(1), QRect(match.captured(4).toInt(), match.captured(5).toInt(),
                                                      match.captured(2).toInt(), match.captured(3).toInt())});
        }
    }
    return found;
}

// Gives none when no tray host is up, and also while the icon is not yet embedded in it.
std::optional<Desktop::Window> Desktop::trayIcon() const {
    const std::vector<Window> hosts = findInTree(QStringLiteral("\"panel\": (\"panel\" \"trayer\")"));
    if (hosts.empty()) {
        return std::nullopt;
    }
    // The program's windows of that name are the panel and the icon; the icon is the one in the tray.
    for (const Window& icon : findInTree(QStringLiteral("\"Tivora\": (\"tivora\" \"Tivora\")"))) {
        // The whole rectangle has to lie inside the host. The bar is asked to be 32 pixels high,
        // so a panel over 100 high does not fit even where the two overlap.
        if (hosts.front().geometry.contains(icon.geometry)) {
            return icon;
        }
    }
    return std::nullopt;
}

std::optional<Desktop::Window> Desktop::panel() const {
    // The anchors keep out the sheet, whose title starts with the same word. The height test then
    // separates the panel from an icon that fits the tray bar. A hidden panel is not found.
    for (const Window& window : windows(QStringLiteral("^Tivora$"))) {
        if (window.geometry.height() > 100) {
            return window;
        }
    }
    return std::nullopt;
}

// import crops to the upper half and prints the number of distinct colours as text. A result of 5
// keeps the polling going, 64 or more ends it, and a failed capture counts as not ready and is
// tried again.
bool Desktop::waitForSignInPage(const Window& sheet) const {
    return waitUntil([&] {
        const std::optional<QString> colours =
            run(QStringLiteral("import"),
                {QStringLiteral("-display"), m_display, QStringLiteral("-window"), sheet.id,
                 QStringLiteral("-crop"), QStringLiteral("100%x50%+0+0"), QStringLiteral("-format"),
                 QStringLiteral("%k"), QStringLiteral("info:-")});
        // A blank or half-drawn page has a handful of colours; its anti-aliased text has hundreds. Only
        // the sheet's upper half counts, where the page's text begins: the button row at its foot is
        // drawn before the page is.
        return colours && colours->toInt() >= 64;
    });
}

// The click height is multiplied before it is divided, as 369 / 550 alone is 0 in integers: a
// panel 550 high gives 369, one 1100 high gives 738. The sheet counts as open only when its page
// is drawn, so callers can type into it straight away.
std::optional<Desktop::Window> Desktop::openSignInSheet(const QRect& loginPanel) {
    // The button sits in the middle of the sign-in content, 369 of its 550 points down (in proportion on
    // a scaled screen).
    if (!click(loginPanel.topLeft() + QPoint(loginPanel.width() / 2, loginPanel.height() * 369 / 550))) {
        m_error = QStringLiteral("the sign-in button could not be clicked");
        return std::nullopt;
    }
    std::optional<Window> sheet;
    if (!waitUntil([&] {
            const std::vector<Window> found = windows(QStringLiteral("^Tivora sign-in$"));
            sheet = found.empty() ? std::nullopt : std::optional(found.front());
            return sheet.has_value();
        })) {
        m_error = QStringLiteral("the sign-in sheet did not open");
        return std::nullopt;
    }
    if (!waitForSignInPage(*sheet)) {
        m_error = QStringLiteral("the sign-in page did not show");
        return std::nullopt;
    }
    // Taken after the page wait, so that the picture shows the page and not a blank sheet.
    screenshot(QStringLiteral("sign-in-sheet"));
    return sheet;
}

// True means that the keys were sent, not that the sign-in has finished; the caller has to wait
// for its effect.
bool Desktop::signInAsDemoUser(const QRect& loginPanel, int index) {
    const std::optional<Window> sheet = openSignInSheet(loginPanel);
    if (!sheet) {
        return false;
    }
    // The page's links are the demo users, in order.
    QStringList keys;
    // Each Tab moves on by one link and the first one reaches index 0, so index 1 takes two Tabs
    // before Return.
    for (int i = 0; i <= index; ++i) {
        keys << QStringLiteral("Tab");
    }
    keys << QStringLiteral("Return");
    // xdotool types into whichever window has the focus, and without a window manager nothing else
    // may give it to the sheet. The keys are sent only if focusing worked.
    if (!run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), sheet->id}) || !key(keys)) {
        m_error = QStringLiteral("the sign-in page could not be typed into");
        return false;
    }
    return true;
}

// Moving and clicking share one xdotool run, so no other call from the test can move the pointer
// in between. Buttons use X numbering: 1 is left, 3 right and 4 the wheel turned up.
bool Desktop::click(QPoint position, int button) const {
    return run(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), QString::number(position.x()), QString::number(position.y()),
                QStringLiteral("click"), QString::number(button)})
        .has_value();
}

bool Desktop::moveTo(QPoint position) const {
    return run(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), QString::number(position.x()), QString::number(position.y())})
        .has_value();
}

// The whole drag is one xdotool run, so the pauses are its own. Eight steps sleep 9 times 0.05 s,
// or 0.45 s; about 200 steps would reach the ten-second limit of run().
bool Desktop::drag(QPoint from, QPoint to, int steps, const QString& focusOnPress) const {
    QStringList arguments{QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                          QStringLiteral("mousedown"), QStringLiteral("1")};
    if (!focusOnPress.isEmpty()) {
        arguments << QStringLiteral("windowfocus") << focusOnPress;
    }
    for (int step = 1; step <= steps; ++step) {
        // Multiplying before dividing makes the last step land exactly on the target. From (100,
        // 100) to (180, 140) in 8 steps, the first point is (110, 105) and the eighth (180, 140).
        const QPoint at = from + (to - from) * step / steps;
        arguments << QStringLiteral("sleep") << QStringLiteral("0.05") << QStringLiteral("mousemove")
                  << QString::number(at.x()) << QString::number(at.y());
    }
    arguments << QStringLiteral("sleep") << QStringLiteral("0.05") << QStringLiteral("mouseup")
              << QStringLiteral("1");
    return run(QStringLiteral("xdotool"), arguments).has_value();
}

// The keys go to the focused window, so the caller sets the focus first. The delay of 50 ms leaves
// the program time between keys.
bool Desktop::key(const QStringList& keys) const {
    return run(QStringLiteral("xdotool"),
               QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("50")} + keys)
        .has_value();
}

void Desktop::screenshot(const QString& step) {
    const QString folder = QStringLiteral(TIVORA_E2E_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    // The counter runs over the life of the desktop and is padded to two digits, so files sort in
    // the order taken: the third ends in -03- and the step name.
    const QString file = QStringLiteral("%1/%2-%3-%4.png")
                             .arg(folder, m_testName)
                             .arg(++m_shot, 2, 10, QLatin1Char('0'))
                             .arg(step);
    // The result is ignored on purpose of the test's outcome: a picture that cannot be taken does
    // not make the step fail.
    run(QStringLiteral("import"),
        {QStringLiteral("-display"), m_display, QStringLiteral("-window"), QStringLiteral("root"), file},
        std::chrono::seconds(20));
}

// Uses its own process because run() decodes the output as UTF-8 and trims it, which would damage
// the binary PNG data.
QImage Desktop::capture() const {
    QProcess import;
    import.setProcessEnvironment(m_environment);
    import.start(QStringLiteral("import"), {QStringLiteral("-display"), m_display, QStringLiteral("-window"),
                                            QStringLiteral("root"), QStringLiteral("png:-")});
    if (!import.waitForFinished(20'000) || import.exitCode() != 0) {
        return {};
    }
    return QImage::fromData(import.readAllStandardOutput(), "PNG");
}

// The lookup succeeds only when an item with these attributes exists, so they have to match what
// the program stores. The secret itself is dropped, and a failing tool also reads as false.
bool Desktop::sessionStored() const {
    return run(QStringLiteral("secret-tool"), {QStringLiteral("lookup"), QStringLiteral("server"),
                                               QStringLiteral("com.kelmo.Tivora.session"),
                                               QStringLiteral("user"), QStringLiteral("session")})
        .has_value();
}

} // namespace tivora::test

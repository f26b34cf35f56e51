#include "app/SignInSheetProcess.h"

#include "app/AppTranslations.h"
#include "backend/ui/SignInCallbackScheme.h"
#include "backend/ui/WebSignInSheet.h"
#include "platform/ClickMonitor.h"
#include "platform/X11InputFocus.h"
#include "platform/X11TransientFor.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSocketNotifier>
#include <QStyle>
#include <QWindow>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <unistd.h>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace tivora {

namespace {

const QByteArray callbackPrefix = QByteArrayLiteral("callback ");
const QByteArray cancelledLine = QByteArrayLiteral("cancelled");
const QByteArray failedPrefix = QByteArrayLiteral("failed ");
const QByteArray windowPrefix = QByteArrayLiteral("window ");
const QString transientForArgument = QStringLiteral("--transient-for");
const QString placeInArgument = QStringLiteral("--place-in");
// The owner's requests to the helper, on the helper's standard input: bring the sheet forward, and
// "transient-for <id>": the panel has a new native window, which the sheet belongs to from now on.
const QByteArray raiseCommand = QByteArrayLiteral("raise");
const QByteArray transientForCommand = QByteArrayLiteral("transient-for ");

std::optional<QProcessEnvironment>& environmentForHelpers() {
    static std::optional<QProcessEnvironment> environment;
    return environment;
}

QString helperFailedText() {
    return QCoreApplication::translate("SignInSheetProcess", "The sign-in page could not be shown.",
                                       "Sign-in error when the sign-in window could not open");
}

// The native window that `window` has now.
// Workaround: Qt's X11 plugin replaces the native window of a window whose stays-on-top flag changed
// while it was hidden when it shows again (the panel lets another window of ours over it while that one
// has the keyboard: About, a dialog), and the widget keeps the id of its first one: ask the window
// handle, which knows its current one.
WId nativeWindowOf(QWidget& window) {
    window.winId(); // makes the native window when there is none yet
    return window.windowHandle() != nullptr ? window.windowHandle()->winId() : window.winId();
}

// The helper process for one sheet. Its outcome is reported once; a helper that ends without one
// (closed, crashed) reports a cancellation or a failure.
//
// The owner usually drops its session from inside the completion, which runs inside one of the
// process's own signals. So the process object is never deleted while one of its signals is being
// handled: closed then, it goes on a later turn of the event loop.
class HelperProcess : public QObject {
public:
    // `giveKeyboardBack` runs when the helper says that its sheet closed with the keyboard.
    HelperProcess(const SignInSheetProcess::Helper& helper, QStringList arguments, ClickMonitor* clickMonitor,
                  std::function<void()> giveKeyboardBack, WebAuthPresenter::Completion completion)
        : m_clickMonitor(clickMonitor)
        , m_giveKeyboardBack(std::move(giveKeyboardBack))
        , m_completion(std::move(completion)) {
        m_process.setProgram(helper.program.isEmpty() ? QCoreApplication::applicationFilePath()
                                                      : helper.program);
        if (environmentForHelpers()) {
            m_process.setProcessEnvironment(*environmentForHelpers());
        }
        m_process.setArguments(helper.arguments + arguments);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, this, [this] {
            const Dispatch dispatch(*this);
            readOutcome();
        });
        QObject::connect(&m_process, &QProcess::finished, this,
                         [this](int exitCode, QProcess::ExitStatus status) {
                             const Dispatch dispatch(*this);
                             releaseWindow();
                             if (readOutcome()) {
                                 return;
                             }
                             finish(status == QProcess::NormalExit && exitCode == 0
                                        ? WebAuthResult::cancelled()
                                        : WebAuthResult::failed(helperFailedText()));
                         });
        // Queued: a process that cannot even be forked reports it from within `start`, and the owner
        // hears nothing from inside its own call to `open`.
        QObject::connect(
            &m_process, &QProcess::errorOccurred, this,
            [this](QProcess::ProcessError error) {
                const Dispatch dispatch(*this);
                if (error == QProcess::FailedToStart) {
                    finish(WebAuthResult::failed(helperFailedText()));
                }
            },
            Qt::QueuedConnection);
        m_process.start();
    }

    ~HelperProcess() override {
        releaseWindow();
        m_process.disconnect(this);
        if (m_process.state() != QProcess::NotRunning) {
            // The owner closed the sheet: the helper ends with it.
            m_process.terminate();
            if (!m_process.waitForFinished(1000)) {
                m_process.kill();
                m_process.waitForFinished(1000);
            }
        }
    }

    // Keeps the sheet belonging to `panel`'s native window as it is now, `current` when the sheet opens:
    // a window manager keeps the sheet above it.
    void followPanel(QWidget* panel, WId current) {
        m_panel = panel;
        m_panelWindow = current;
        if (panel != nullptr) {
            panel->installEventFilter(this);
        }
    }

    // Asks the helper to raise its sheet and give it the keyboard.
    void bringForward() {
        if (m_process.state() == QProcess::Running) {
            m_process.write(raiseCommand + '\n');
        }
    }

    // The owner is done with the sheet: nothing is reported after this, and the object goes, at once or,
    // inside one of its own signals, on a later turn.
    void close() {
        releaseWindow();
        m_completion = nullptr;
        if (m_dispatching > 0) {
            m_process.disconnect(this);
            deleteLater();
        } else {
            delete this;
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_panel && event->type() == QEvent::Show) {
            // After the show: the panel's native window is made anew inside it.
            QMetaObject::invokeMethod(
                this, [this] { tellPanelWindow(); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Workaround: Qt's X11 plugin gives the panel a new native window when it shows again after its
    // stays-on-top flag changed while it was hidden (About or a dialog of ours had the keyboard). The
    // sheet still belonged to the old one, gone, and a window manager then let the panel cover the
    // sheet: the helper is told the new one.
    void tellPanelWindow() {
        if (m_panel.isNull() || !m_panel->isVisible() || m_process.state() != QProcess::Running) {
            return;
        }
        const WId window = nativeWindowOf(*m_panel);
        if (window == m_panelWindow) {
            return;
        }
        m_panelWindow = window;
        m_process.write(transientForCommand + QByteArray::number(static_cast<quint64>(window)) + '\n');
    }

    // Marks the time spent in one of the process's signals.
    class Dispatch {
    public:
        explicit Dispatch(HelperProcess& owner)
            : m_owner(owner) {
            ++m_owner.m_dispatching;
        }
        ~Dispatch() { --m_owner.m_dispatching; }
        Dispatch(const Dispatch&) = delete;
        Dispatch& operator=(const Dispatch&) = delete;

    private:
        HelperProcess& m_owner;
    };

    // Reads outcome lines until one is found; true once the outcome is reported. Nothing here touches
    // the object after the completion ran: the owner may have closed it from there.
    bool readOutcome() {
        while (m_completion && m_process.canReadLine()) {
            const QByteArray line = m_process.readLine();
            if (const std::optional<quint64> window = SignInSheetProcess::decodeWindow(line)) {
                adoptWindow(*window);
            } else if (line.trimmed() == SignInSheetProcess::keyboardLine) {
                // Before the outcome: the owner may replace the panel's content from its completion.
                if (m_giveKeyboardBack) {
                    m_giveKeyboardBack();
                }
            } else if (const std::optional<WebAuthResult> result = SignInSheetProcess::decode(line)) {
                finish(*result);
                return true;
            }
        }
        return !m_completion;
    }

    // While the sheet is open, clicks in its window are the program's, not clicks elsewhere.
    void adoptWindow(quint64 window) {
        releaseWindow();
        if (!m_clickMonitor.isNull()) {
            m_clickMonitor->adoptWindow(window);
            m_adoptedWindow = window;
        }
    }

    void releaseWindow() {
        if (m_adoptedWindow && !m_clickMonitor.isNull()) {
            m_clickMonitor->releaseWindow(*m_adoptedWindow);
        }
        m_adoptedWindow.reset();
    }

    void finish(const WebAuthResult& result) {
        if (!m_completion) {
            return;
        }
        const WebAuthPresenter::Completion once = std::move(m_completion);
        m_completion = nullptr;
        once(result);
    }

    QProcess m_process;
    QPointer<QWidget> m_panel;
    WId m_panelWindow = 0;
    QPointer<ClickMonitor> m_clickMonitor;
    std::optional<quint64> m_adoptedWindow;
    std::function<void()> m_giveKeyboardBack;
    WebAuthPresenter::Completion m_completion;
    int m_dispatching = 0;
};

// Whether a window had the keyboard when it last hid. Seen at the hide itself: the application lets its
// active window go during the hide, and the window system's focus goes only a moment later.
class KeyboardAtHide : public QObject {
public:
    explicit KeyboardAtHide(QWidget* window)
        : m_window(window) {
        window->installEventFilter(this);
    }
    bool hadKeyboard() const { return m_hadKeyboard; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::Hide) {
            m_hadKeyboard = m_window->windowHandle() != nullptr &&
                            QGuiApplication::focusWindow() == m_window->windowHandle();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_window;
    bool m_hadKeyboard = false;
};

// Keeps the whole sheet, frame and all, inside the area it was placed in. A window manager adds a title
// bar and borders around the sheet after it was sized to the area, and on a short or scaled screen they
// pushed the sheet's foot, and its Cancel button, past the screen's edge. Their size is known only once
// the manager has framed the sheet: at its first exposure, the sheet is fitted again with them.
class FrameInArea : public QObject {
public:
    // `wanted`: the sheet's own size, which the area may have cut.
    FrameInArea(QWidget* sheet, const QRect& area, const QSize& wanted)
        : m_sheet(sheet)
        , m_area(area)
        , m_wanted(wanted) {
        sheet->winId();
        sheet->windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && watched == m_sheet->windowHandle() && m_sheet->isVisible()) {
            watched->removeEventFilter(this);
            const QMargins frame = m_sheet->windowHandle()->frameMargins();
            if (!frame.isNull() && !m_area.contains(m_sheet->frameGeometry())) {
                m_sheet->setGeometry(
                    SignInSheetProcess::sheetGeometry(m_wanted, m_area.marginsRemoved(frame)));
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_sheet;
    QRect m_area;
    QSize m_wanted;
};

// What the owner holds: closing it closes the helper.
class HelperSession : public WebAuthSession {
public:
    explicit HelperSession(HelperProcess* process)
        : m_process(process) {}
    ~HelperSession() override { m_process->close(); }
    void bringForward() override { m_process->bringForward(); }
    HelperSession(const HelperSession&) = delete;
    HelperSession& operator=(const HelperSession&) = delete;

private:
    HelperProcess* m_process;
};

} // namespace

void SignInSheetProcess::setHelperEnvironment(std::optional<QProcessEnvironment> environment) {
    environmentForHelpers() = std::move(environment);
}

std::optional<QProcessEnvironment> SignInSheetProcess::helperEnvironment() {
    return environmentForHelpers();
}

SignInSheetProcess::SignInSheetProcess(QWidget* anchor, Helper helper, ClickMonitor* clickMonitor,
                                       KeyboardHandOff handOff)
    : m_anchor(anchor)
    , m_helper(std::move(helper))
    , m_clickMonitor(clickMonitor)
    , m_handOff(std::move(handOff)) {
    if (!m_handOff) {
        // Workaround: without a window manager the keyboard of a window that closes goes nowhere, and the
        // panel under the sheet would take no typing until clicked. A sheet that ends with the keyboard
        // hands it to the panel, as a window manager does for a closing transient window. At the X
        // server's current time: the sheet took the keyboard at a time later than any this program has
        // seen, and the server refuses an older one.
        m_handOff = [](quint64 window) {
            if (QGuiApplication::platformName() == QLatin1String("xcb")) {
                X11InputFocus::giveWithoutWindowManager(window);
            }
        };
    }
}

std::unique_ptr<WebAuthSession> SignInSheetProcess::open(const QUrl& address, const QString& callbackScheme,
                                                         Completion completion) {
    if (callbackScheme.toLatin1() != SignInCallbackScheme::name() || !address.isValid()) {
        return nullptr;
    }
    std::optional<WId> transientFor;
    if (!m_anchor.isNull() && QGuiApplication::platformName() == QLatin1String("xcb")) {
        transientFor = nativeWindowOf(*m_anchor->window());
    }
    QStringList arguments{helperArgument, address.toString(QUrl::FullyEncoded)};
    if (transientFor) {
        arguments << transientForArgument << QString::number(*transientFor);
    }
    // The sheet opens in the middle of the panel's screen (the window system would otherwise leave it
    // at the screen's top left corner where no window manager places it).
    const QScreen* screen = m_anchor.isNull() ? nullptr : m_anchor->window()->screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen != nullptr) {
        arguments << placeInArgument << encodeArea(screen->availableGeometry());
    }
    // The panel as it is when the sheet closes: it may have been hidden, shown, or given a new native
    // window while the sheet was open.
    const auto giveKeyboardBack = [anchor = m_anchor, handOff = m_handOff] {
        if (anchor.isNull() || !anchor->window()->isVisible()) {
            return;
        }
        handOff(nativeWindowOf(*anchor->window()));
    };
    auto* process =
        new HelperProcess(m_helper, arguments, m_clickMonitor, giveKeyboardBack, std::move(completion));
    if (transientFor) {
        process->followPanel(m_anchor->window(), *transientFor);
    }
    return std::make_unique<HelperSession>(process);
}

QByteArray SignInSheetProcess::encode(const WebAuthResult& result) {
    switch (result.outcome) {
    case WebAuthResult::Outcome::callback:
        return callbackPrefix + result.callback.toEncoded();
    case WebAuthResult::Outcome::failed: {
        // One line: the text may not break it.
        QString text = result.error;
        text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
        return failedPrefix + text.toUtf8();
    }
    case WebAuthResult::Outcome::cancelled:
        break;
    }
    return cancelledLine;
}

std::optional<WebAuthResult> SignInSheetProcess::decode(const QByteArray& line) {
    const QByteArray text = line.endsWith('\n') ? line.chopped(1) : line;
    if (text.startsWith(callbackPrefix)) {
        const QUrl url = QUrl::fromEncoded(text.mid(callbackPrefix.size()), QUrl::StrictMode);
        return url.isValid() ? std::optional(WebAuthResult::fromCallback(url)) : std::nullopt;
    }
    if (text == cancelledLine) {
        return WebAuthResult::cancelled();
    }
    if (text.startsWith(failedPrefix)) {
        return WebAuthResult::failed(QString::fromUtf8(text.mid(failedPrefix.size())));
    }
    return std::nullopt;
}

QByteArray SignInSheetProcess::encodeWindow(quint64 windowId) {
    return windowPrefix + QByteArray::number(windowId);
}

std::optional<quint64> SignInSheetProcess::decodeWindow(const QByteArray& line) {
    const QByteArray text = line.endsWith('\n') ? line.chopped(1) : line;
    if (!text.startsWith(windowPrefix)) {
        return std::nullopt;
    }
    bool ok = false;
    const quint64 id = text.mid(windowPrefix.size()).toULongLong(&ok);
    return ok && id != 0 ? std::optional(id) : std::nullopt;
}

QString SignInSheetProcess::encodeArea(const QRect& area) {
    return QStringLiteral("%1,%2,%3,%4").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height());
}

std::optional<QRect> SignInSheetProcess::decodeArea(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4) {
        return std::nullopt;
    }
    int values[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts.at(i).trimmed().toInt(&ok);
        if (!ok) {
            return std::nullopt;
        }
    }
    const QRect area(values[0], values[1], values[2], values[3]);
    return area.isEmpty() ? std::nullopt : std::optional(area);
}

QRect SignInSheetProcess::sheetGeometry(const QSize& size, const QRect& area) {
    return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size.boundedTo(area.size()), area);
}

std::optional<int> SignInSheetProcess::runHelperIfAsked(int& argc, char** argv) {
    if (argc < 3 || QString::fromLocal8Bit(argv[1]) != helperArgument) {
        return std::nullopt;
    }
#ifdef Q_OS_LINUX
    // The sheet never outlives the program that asked for it.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
#endif
    const QUrl address = QUrl::fromEncoded(QByteArray(argv[2]), QUrl::StrictMode);
    std::optional<WId> transientFor;
    std::optional<QRect> placeIn;
    for (int i = 3; i + 1 < argc; i += 2) {
        const QString option = QString::fromLocal8Bit(argv[i]);
        const QByteArray value(argv[i + 1]);
        if (option == transientForArgument) {
            bool ok = false;
            const WId id = value.toULongLong(&ok);
            if (ok) {
                transientFor = id;
            }
        } else if (option == placeInArgument) {
            placeIn = decodeArea(QString::fromLatin1(value));
        }
    }

    SignInCallbackScheme::registerBeforeApplication();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tivora"));
    QApplication::setDesktopFileName(QStringLiteral("com.kelmo.Tivora"));
    QApplication::setQuitOnLastWindowClosed(false);
    // The sheet speaks the user's language as the program that asked for it does.
    AppTranslations::install(app);

    const auto report = [](const WebAuthResult& result) {
        const QByteArray line = encode(result) + '\n';
        std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    };
    if (!address.isValid() ||
        !(address.scheme() == QLatin1String("https") || address.scheme() == QLatin1String("http"))) {
        report(WebAuthResult::failed(helperFailedText()));
        return 0;
    }

    WebSignInSheet sheet(address, nullptr);
    KeyboardAtHide keyboard(&sheet);
    const auto finish = [&keyboard, &report](const WebAuthResult& result) {
        // The owner gives its panel the keyboard back (where nothing else does): the panel's window may
        // have changed since the sheet opened, and only the owner knows the one it has now.
        if (keyboard.hadKeyboard()) {
            const QByteArray line = keyboardLine + '\n';
            std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
        }
        report(result);
    };
    QObject::connect(&sheet, &WebSignInSheet::completed, &app, finish);
    std::optional<FrameInArea> frameInArea;
    if (placeIn) {
        const QSize wanted = sheet.size();
        sheet.setGeometry(sheetGeometry(wanted, *placeIn));
        frameInArea.emplace(&sheet, *placeIn, wanted);
    }
    // The owner asks for the sheet again (the user pressed the sign-in button while it is open).
    QSocketNotifier requests(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&requests, &QSocketNotifier::activated, &sheet, [&] {
        char buffer[256];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            return;
        }
        if (count <= 0) {
            // The owner's end is closed: nothing more will come.
            requests.setEnabled(false);
            return;
        }
        pending.append(buffer, static_cast<qsizetype>(count));
        qsizetype end = 0;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            if (line == raiseCommand && sheet.isVisible()) {
                sheet.raise();
                sheet.activateWindow();
            } else if (line.startsWith(transientForCommand)) {
                bool ok = false;
                const quint64 panel = line.mid(transientForCommand.size()).toULongLong(&ok);
                if (ok && panel != 0) {
                    X11TransientFor::set(sheet.winId(), panel);
                }
            }
        }
    });
    if (transientFor) {
        sheet.winId();
        if (QWindow* panel = QWindow::fromWinId(*transientFor)) {
            sheet.windowHandle()->setTransientParent(panel);
        }
    }
    sheet.show();
    // The user asked for it: it takes the keyboard (where no window manager gives a new window the
    // focus, Escape would otherwise reach the panel).
    sheet.activateWindow();
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // The program that asked for the sheet counts clicks in this window as its own.
        const QByteArray line = encodeWindow(sheet.winId()) + '\n';
        std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
        std::fflush(stdout);
    }
    return QApplication::exec();
}

} // namespace tivora

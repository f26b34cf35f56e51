#include "app/AppContext.h"
#include "app/AppDelegate.h"
#include "app/AppTranslations.h"
#include "app/CustomUrlCommand.h"
#include "app/DesktopCoordinates.h"
#include "app/GlobalShortcutFactory.h"
#include "app/SignInSheetProcess.h"
#include "app/TrayHostWatch.h"
#include "app/UrlSchemeHandler.h"
#include "backend/Backend.h"
#include "platform/ClickMonitor.h"
#include "platform/FreedMemory.h"
#include "platform/GlobalShortcutManager.h"
#include "platform/Log.h"
#include "platform/QtGlobalPool.h"
#include "platform/QuitDeadline.h"
#include "platform/Scheduler.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"
#include "preferences/AppUpdater.h"
#include "preferences/GlobalShortcutControl.h"
#include "preferences/ui/AboutView.h"
#include "preferences/ui/UpdateAlert.h"
#include "ui/PanelMenu.h"

#include <QApplication>
#include <QIcon>
#include <QProcessEnvironment>
#include <QUrl>
#include <cstdio>

using namespace tivora;

namespace {

// The message for the running instance: the first link among the arguments, or "reopen". Whether a link
// is ours is the handler's rule alone; it logs the ones it refuses.
QByteArray instanceMessage(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (CustomUrlCommand::isLink(arguments.at(i))) {
            return arguments.at(i).toUtf8().left(SingleInstance::maxMessageSize);
        }
    }
    return QByteArrayLiteral("reopen");
}

} // namespace

int main(int argc, char** argv) {
    // The sign-in sheet runs in a helper process of its own (this program, started for it), so that the
    // web engine never lives in the tray program.
    if (const std::optional<int> helperExit = SignInSheetProcess::runHelperIfAsked(argc, argv)) {
        return *helperExit;
    }
    // Catalogue indexes are built and replaced for as long as the program runs: their memory must go
    // back to the system when they go.
    FreedMemory::configureAllocator();
    // Workaround: the web engine library (linked for the sign-in sheet's helper, which is this
    // executable) has the application object create a shared OpenGL context, and on X11 that loads the
    // GL driver: well over a third of the start-up time and about 55 MB of resident memory, for a tray
    // program that draws only plain widgets. Without the X11 plugin's OpenGL set-up Qt warns once that
    // it cannot create that context; nothing in this process uses it. The variable is read by this
    // process's platform plugin only; the helper gets the environment as it was, for the web engine.
    SignInSheetProcess::setHelperEnvironment(QProcessEnvironment::systemEnvironment());
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION")) {
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tivora"));
    QApplication::setOrganizationDomain(QStringLiteral("kelmo.com"));
    QApplication::setApplicationVersion(QStringLiteral(TIVORA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("com.kelmo.Tivora"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/tivora/icons/com.kelmo.Tivora.svg")));
    // The program lives in the tray: closing a dialog while the panel is hidden must not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    const Expected<QUrl, QString> backend = Backend::configureBaseUrlFromEnvironment();
    if (!backend) {
        std::fprintf(stderr, "tivora: %s\n", qPrintable(backend.error()));
        return 2;
    }
    if (const Expected<QUrl, QString> feed = AppUpdater::feedUrlFromEnvironment(); !feed) {
        std::fprintf(stderr, "tivora: %s\n", qPrintable(feed.error()));
        return 2;
    }

    // Before the tray icon, the hot key or the settings exist: a second launch only hands over.
    SingleInstance instance;
    switch (instance.acquire(instanceMessage(QCoreApplication::arguments()))) {
    case SingleInstance::Role::secondary:
        Log::line(QStringLiteral("Tivora is already running; handed over to it"));
        return 0;
    case SingleInstance::Role::failed:
        Log::write(QStringLiteral("[SingleInstance] Running without the single-instance gate: %1"),
                   instance.errorString());
        break;
    case SingleInstance::Role::primary:
        break;
    }

    // Before anything paints.
    if (!QtGlobalPool::keepThreads()) {
        Log::line(QStringLiteral("Not every thread of Qt's pool started; large paints may stall"));
    }
    AppTranslations::install(app);

    TerminationSignals terminationSignals;
    TimerScheduler scheduler;
    // The monitor sees the X server's device pixels; the panel and the tray icon are placed in Qt's
    // device-independent pixels, which differ on a scaled desktop.
    const std::unique_ptr<ClickMonitor> clickMonitor = ClickMonitor::create(
        QGuiApplication::platformName() == QLatin1String("xcb"), &DesktopCoordinates::fromDevicePixels);
    AppContext context;
    // The search screen's drop-downs close on a click in another application too.
    context.panelMenu().setClickMonitor(clickMonitor.get());
    AppDelegate delegate(context, *clickMonitor, scheduler);
    // About opens its own window; update checks answer in message boxes and run at launch and daily.
    delegate.setAboutAction([&delegate] { AboutView::showInWindow([&delegate] { delegate.hideWindow(); }); });
    AppUpdater& updater = context.updater();
    UpdateAlert::attach(updater);
    delegate.setCheckForUpdatesAction([&updater] { updater.checkForUpdates(); });
    QObject::connect(&updater, &AppUpdater::canCheckForUpdatesChanged, &delegate,
                     &AppDelegate::setCanCheckForUpdates);
    updater.start();

    QObject::connect(&terminationSignals, &TerminationSignals::received, &delegate, [&delegate](int) {
        Log::line(QStringLiteral("Termination signal received - quitting"));
        delegate.quit();
    });
    QObject::connect(&instance, &SingleInstance::messageReceived, &delegate,
                     &AppDelegate::handleInstanceMessage);

    // The hot key: the X11 grab on the application's connection, or none without one.
    GlobalShortcutManager hotKey(GlobalShortcutFactory::create(),
                                 &GlobalShortcutFactory::isApplicationWindowKey);
    delegate.setHotKeyRegistrar([&hotKey](const QString& shortcut) { hotKey.registerHotKey(shortcut); });
    // The preferences try a recorded shortcut on it before saving, and release it while recording.
    GlobalShortcutControl hotKeyControl(hotKey);
    context.setHotKeyControl(&hotKeyControl);
    // Before the launch sequence: it holds a search term stored by an earlier run to a link's limits
    // before the search screen reads it.
    UrlSchemeHandler urlHandler(UrlSchemeHandler::panelOf(delegate), scheduler, context.defaults(),
                                context.notifications());
    delegate.setUrlHandler([&urlHandler](const QString& url) { urlHandler.openUrls({url}); });
    delegate.setPendingSearchCheck([&urlHandler] { urlHandler.checkPendingSearchTerm(); });

    delegate.applicationDidFinishLaunching();
    // Without a tray the panel is reached in other ways; the log says which.
    TrayHostWatch trayHost;
    trayHost.start();
    // Started for a link: handled as a later launch's link is; a search term waits for the content.
    if (const QByteArray message = instanceMessage(QCoreApplication::arguments()); message != "reopen") {
        urlHandler.openUrls({QString::fromUtf8(message)});
    }
    const int exitCode = QApplication::exec();
    // The settings were saved as the quit began; a library's shutdown must not keep the process.
    QuitDeadline::begin(exitCode);
    return exitCode;
}

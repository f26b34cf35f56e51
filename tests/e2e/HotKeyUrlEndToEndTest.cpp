#include "e2e/EndToEndFixture.h"
#include "platform/UserDefaults.h"
#include "settings/UserSettings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace tivora::test {
namespace {

using namespace std::chrono_literals;

// The global hot key and tivoraapp: links, driven from outside the program: xdotool presses the keys,
// `gio open` opens links through the desktop entry registered for the throw-away home.
class HotKeyUrlEndToEndTest : public EndToEndFixture {
protected:
    void TearDown() override {
        if (m_coldStartPid > 0) {
            ::kill(m_coldStartPid, SIGTERM);
        }
        EndToEndFixture::TearDown();
    }

    QString extraFailureReport() const override {
        return m_linkLog.isEmpty()
                   ? QString()
                   : QStringLiteral("--- output of the programs links started ---\n") + linkLog();
    }

    // The general settings with ⌃⌥S as the hot key (freshly built defaults would have ⌘⌃⌥I).
    void seedControlOptionS() {
        const auto settings = UserSettings::makeResetDefaults();
        ASSERT_EQ(settings->globalShortcut(), QStringLiteral("⌃⌥S"));
        UserDefaults defaults(m_desktop->settingsFilePath());
        defaults.setValue(UserSettings::generalKey, QString::fromUtf8(*settings->encode()));
    }

    bool waitForSignInPanel() { return !waitForPanel(QSize(500, 550)).isEmpty(); }
    // The signed-in form: 600 wide, its default 850 height fitted to the 800 pixel high screen.
    bool waitForMainPanel() {
        return !waitForPanelWhere([](const QRect& geometry) {
                    return geometry.width() == 600 && geometry.height() >= 550 && geometry.bottom() <= 799;
                }).isEmpty();
    }

    // Signs in as the first demo user through the real sign-in sheet, as a user would.
    void signInHere() {
        const auto panel = m_desktop->panel();
        ASSERT_TRUE(panel.has_value());
        ASSERT_NO_FATAL_FAILURE(signIn(panel->geometry));
        ASSERT_TRUE(waitForMainPanel()) << "the signed-in content did not show";
        ASSERT_TRUE(Desktop::waitUntil([&] { return m_desktop->sessionStored(); }));
    }

    // Registers `program` for tivoraapp: links in the desktop's home, as the run command does.
    void registerUrlHandler(const QString& program) {
        QProcess registration;
        registration.setProcessEnvironment(m_desktop->environment());
        registration.start(QStringLiteral(TIVORA_SOURCE_DIR "/scripts/lib/register-url-handler.sh"),
                           {program});
        ASSERT_TRUE(registration.waitForFinished(20'000));
        ASSERT_EQ(registration.exitCode(), 0) << registration.readAllStandardError().toStdString();
    }

    // Registers a wrapper that starts the program with its output in a log of its own and its process id
    // in a file, so that the processes the links start can be read and ended.
    void registerLoggingUrlHandler() {
        const QDir home(m_desktop->homePath());
        m_linkLog = home.filePath(QStringLiteral("links.log"));
        m_linkPidFile = home.filePath(QStringLiteral("links.pid"));
        const QString wrapper = home.filePath(QStringLiteral("tivora-logged"));
        QFile script(wrapper);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\necho $$ > '%1'\nexec '%2' \"$@\" >> '%3' 2>&1\n")
                         .arg(m_linkPidFile, QStringLiteral(TIVORA_APP_PATH), m_linkLog)
                         .toUtf8());
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        script.close();
        registerUrlHandler(wrapper);
    }
    QString linkLog() const {
        QFile file(m_linkLog);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    bool open(const QString& url) {
        return m_desktop->run(QStringLiteral("gio"), {QStringLiteral("open"), url}).has_value();
    }

    QString pendingSearchTerm() const {
        return UserDefaults(m_desktop->settingsFilePath()).string(QStringLiteral("pendingSearchTerm"));
    }

    QString m_linkLog;
    QString m_linkPidFile;
    pid_t m_coldStartPid = 0;
};

TEST_F(HotKeyUrlEndToEndTest, HotKeyTogglesThePanelAlsoWithNumLockOn) {
    seedControlOptionS();
    launchApp();
    ASSERT_TRUE(waitForSignInPanel());
    ASSERT_TRUE(waitForOutput(
        QStringLiteral("Successfully registered hot key: ⌃⌥S with keyCode: 1, modifiers: 6144")));

    // The panel has the keyboard: the hot key hides it; elsewhere it shows it without activation.
    ASSERT_TRUE(m_desktop->key({QStringLiteral("ctrl+alt+s")}));
    ASSERT_TRUE(waitForPanelHidden()) << "the hot key did not hide the panel";
    m_desktop->screenshot(QStringLiteral("hidden-by-hot-key"));
    ASSERT_TRUE(m_desktop->key({QStringLiteral("ctrl+alt+s")}));
    ASSERT_TRUE(waitForSignInPanel()) << "the hot key did not show the panel";
    m_desktop->screenshot(QStringLiteral("shown-by-hot-key"));

    ASSERT_TRUE(m_desktop->key({QStringLiteral("Num_Lock")}));
    ASSERT_TRUE(m_desktop->key({QStringLiteral("ctrl+alt+s")}));
    ASSERT_TRUE(waitForPanelHidden()) << "with NumLock on the hot key did nothing";
    ASSERT_TRUE(m_desktop->key({QStringLiteral("ctrl+alt+s")}));
    ASSERT_TRUE(waitForSignInPanel());
    ASSERT_TRUE(m_desktop->key({QStringLiteral("Num_Lock")}));

    // A typing key alone reaches no one here, and the plain letter does not toggle.
    ASSERT_TRUE(m_desktop->key({QStringLiteral("s")}));
    QThread::msleep(300);
    EXPECT_TRUE(m_desktop->panel().has_value());
}

TEST_F(HotKeyUrlEndToEndTest, CombinationAnotherProgramHoldsIsReportedInUse) {
    seedControlOptionS();
    // Another X client takes ⌃⌥S first.
    const QByteArray display = m_desktop->environment().value(QStringLiteral("DISPLAY")).toLocal8Bit();
    xcb_connection_t* other = xcb_connect(display.constData(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(other), 0);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(other);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, 's');
    ASSERT_NE(codes, nullptr);
    xcb_generic_error_t* error =
        xcb_request_check(other, xcb_grab_key_checked(other, 1, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1,
                                                      codes[0], XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    std::free(codes);
    xcb_key_symbols_free(symbols);
    ASSERT_EQ(error, nullptr);

    launchApp();
    EXPECT_TRUE(waitForOutput(
        QStringLiteral("Error registering hot key: ⌃⌥S (the combination is in use by another program)")));
    ASSERT_TRUE(waitForSignInPanel());
    // The program runs on; the key goes to the program that holds it.
    ASSERT_TRUE(m_desktop->key({QStringLiteral("ctrl+alt+s")}));
    QThread::msleep(500);
    EXPECT_TRUE(m_desktop->panel().has_value());
    xcb_disconnect(other);
}

TEST_F(HotKeyUrlEndToEndTest, LinksReachTheRunningProgramAndAColdStart) {
    registerLoggingUrlHandler();
    launchApp();
    ASSERT_TRUE(waitForSignInPanel());
    ASSERT_NO_FATAL_FAILURE(signInHere());
    ASSERT_TRUE(open(QStringLiteral("tivoraapp://closeWindow")));
    ASSERT_TRUE(waitForPanelHidden()) << "closeWindow did not hide the panel";
    ASSERT_TRUE(open(QStringLiteral("tivoraapp://searchTrigger?searchTerm=iPhone%2015")));
    ASSERT_TRUE(waitForMainPanel()) << "a search link did not bring the panel forward";
    ASSERT_TRUE(waitForOutput(QStringLiteral("Posted search notification for term: iPhone 15")));
    m_desktop->screenshot(QStringLiteral("searched-while-running"));
    // The program logs the posted search before it removes the stored term.
    EXPECT_TRUE(Desktop::waitUntil([&] { return pendingSearchTerm().isEmpty(); }))
        << "a term the search view ran stays stored";
    EXPECT_FALSE(m_output.contains(QStringLiteral("searchTerm="))) << "a query reached the log";

    // Quit (the session stays) and open a link with no program running: the link starts it, and the term
    // is searched once the signed-in content is up.
    EXPECT_EQ(Desktop::terminate(m_app), 0);
    QFile::remove(m_linkPidFile);
    ASSERT_TRUE(open(QStringLiteral("tivoraapp://searchTrigger?tenant=se&searchTerm=USB%2DC")));
    ASSERT_TRUE(Desktop::waitUntil([&] {
        QFile file(m_linkPidFile);
        if (file.open(QIODevice::ReadOnly)) {
            m_coldStartPid = file.readAll().trimmed().toInt();
        }
        return m_coldStartPid > 0;
    }));
    // Whether the content is up before the link's own search or only for the delivery after it, the
    // search view runs the term.
    const auto searched = [&] {
        const QString text = linkLog();
        const qsizetype term = text.indexOf(QStringLiteral("Search term: USB-C"));
        return term >= 0 && text.indexOf(QStringLiteral("Fetched "), term) > term;
    };
    ASSERT_TRUE(Desktop::waitUntil(searched, 30s));
    EXPECT_TRUE(Desktop::waitUntil([&] { return m_desktop->panel().has_value(); }));
    m_desktop->screenshot(QStringLiteral("searched-at-cold-start"));
    EXPECT_TRUE(Desktop::waitUntil([&] { return pendingSearchTerm().isEmpty(); }));
}

} // namespace
} // namespace tivora::test

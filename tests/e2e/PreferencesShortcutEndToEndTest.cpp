#include "e2e/Desktop.h"
#include "platform/UserDefaults.h"
#include "settings/UserSettings.h"

#include <QProcess>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>

namespace tivora::test {
namespace {

using namespace std::chrono_literals;

// Recording a new global shortcut in the preferences of the real program: after Save the new
// combination toggles the panel and the old one no longer does.
class PreferencesShortcutEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_desktop = std::make_unique<Desktop>(QString::fromLatin1(info->name()));
        ASSERT_TRUE(m_desktop->start()) << qPrintable(m_desktop->error());
    }

    void TearDown() override {
        if (HasFailure()) {
            m_desktop->screenshot(QStringLiteral("failure"));
            readOutput();
            std::fprintf(stderr, "--- program output ---\n%s\n", qPrintable(m_output));
        }
        m_desktop.reset();
    }

    void readOutput() {
        if (m_app != nullptr) {
            m_output += QString::fromUtf8(m_app->readAllStandardOutput());
        }
    }

    bool waitForOutput(const QString& text) {
        return Desktop::waitUntil([&] {
            readOutput();
            return m_output.contains(text);
        });
    }

    std::optional<QRect> waitForPanel(const QSize& size) {
        std::optional<QRect> geometry;
        Desktop::waitUntil([&] {
            const auto panel = m_desktop->panel();
            geometry =
                panel && panel->geometry.size() == size ? std::optional(panel->geometry) : std::nullopt;
            return geometry.has_value();
        });
        return geometry;
    }

    // The signed-in form's default 600 x 850, fitted between the tray icon and the bottom of the
    // 800 pixel high screen.
    QSize mainSize() {
        const auto icon = m_desktop->trayIcon();
        return {600, icon ? std::min(850, 799 - icon->geometry.bottom() - 10) : 850};
    }

    bool waitForPanelHidden() {
        return Desktop::waitUntil([&] { return !m_desktop->panel().has_value(); });
    }

    // Signs in as the first demo user through the real sign-in sheet.
    void signIn(const QRect& loginPanel) {
        ASSERT_TRUE(m_desktop->signInAsFirstDemoUser(loginPanel)) << qPrintable(m_desktop->error());
    }

    std::unique_ptr<Desktop> m_desktop;
    QProcess* m_app = nullptr;
    QString m_output;
    // Where "Record" and "Save" sit in the 500 x 850 preferences layer at content size 1.0.
    QPoint m_recordButton{425, 419};
    QPoint m_saveButton{444, 569};
};

TEST_F(PreferencesShortcutEndToEndTest, RecordedShortcutReplacesTheOldOneAfterSave) {
    // The general settings, which a user without settings of their own starts from: hot key ⌃⌥S.
    {
        UserDefaults defaults(m_desktop->settingsFilePath());
        defaults.setValue(UserSettings::generalKey,
                          QString::fromUtf8(*UserSettings::makeResetDefaults()->encode()));
    }
    m_app = m_desktop->launch(QStringLiteral(TIVORA_APP_PATH));
    ASSERT_TRUE(waitForOutput(QStringLiteral("Launch complete")));
    const auto login = waitForPanel(QSize(500, 550));
    ASSERT_TRUE(login.has_value());
    ASSERT_NO_FATAL_FAILURE(signIn(*login));
    ASSERT_TRUE(waitForPanel(mainSize()).has_value()) << "the signed-in content did not show";
    ASSERT_TRUE(Desktop::waitUntil([&] { return m_desktop->sessionStored(); }));

    // Preferences from the tray menu: About, Check for Updates, Sign Out, Preferences...
    const auto icon = m_desktop->trayIcon();
    ASSERT_TRUE(icon.has_value());
    ASSERT_TRUE(m_desktop->click(icon->geometry.center(), 3));
    QThread::msleep(500);
    ASSERT_TRUE(m_desktop->key({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                                QStringLiteral("Down"), QStringLiteral("Return")}));
    const auto preferences = waitForPanel(QSize(500, 850));
    ASSERT_TRUE(preferences.has_value()) << "the preferences did not open";
    QThread::msleep(400); // the layer's fade-in
    m_desktop->screenshot(QStringLiteral("preferences"));

    // "Record", then the new combination.
    ASSERT_TRUE(m_desktop->click(preferences->topLeft() + m_recordButton));
    QThread::msleep(500);
    m_desktop->screenshot(QStringLiteral("recording"));
    ASSERT_TRUE(m_desktop->key({QStringLiteral("ctrl+alt+k")}));
    QThread::msleep(500);
    m_desktop->screenshot(QStringLiteral("recorded"));
    // Save writes the settings and closes the preferences (Return does the same; the widget tests press
    // it, here a click does not depend on where the keyboard is on a busy machine).
    ASSERT_TRUE(m_desktop->click(preferences->topLeft() + m_saveButton));
    ASSERT_TRUE(waitForPanel(mainSize()).has_value()) << "Save did not close the preferences";
    m_desktop->screenshot(QStringLiteral("saved"));

    // The new combination toggles the panel.
    ASSERT_TRUE(m_desktop->key({QStringLiteral("ctrl+alt+k")}));
    ASSERT_TRUE(waitForPanelHidden()) << "the new hot key did not hide the panel";
    ASSERT_TRUE(m_desktop->key({QStringLiteral("ctrl+alt+k")}));
    ASSERT_TRUE(waitForPanel(mainSize()).has_value()) << "the new hot key did not show the panel";

    // The old one does nothing any more.
    ASSERT_TRUE(m_desktop->key({QStringLiteral("ctrl+alt+s")}));
    QThread::msleep(1000);
    EXPECT_TRUE(m_desktop->panel().has_value()) << "the old hot key still toggles the panel";
    m_desktop->screenshot(QStringLiteral("old-hot-key"));

    // The saved settings hold the new shortcut.
    EXPECT_EQ(Desktop::terminate(m_app), 0);
    UserDefaults defaults(m_desktop->settingsFilePath());
    const QString userKey = UserSettings::storageKey(QStringLiteral("anna.berg@example.com"));
    const auto stored = UserSettings::decode(defaults.string(userKey).toUtf8());
    ASSERT_TRUE(stored) << qPrintable(userKey);
    EXPECT_EQ((*stored)->globalShortcut(), QStringLiteral("⌃⌥K"));
}

} // namespace
} // namespace tivora::test

#include "e2e/EndToEndFixture.h"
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
class PreferencesShortcutEndToEndTest : public EndToEndFixture {
protected:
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
    const QRect icon = launchAndSignIn();
    ASSERT_FALSE(HasFailure());
    const QSize mainForm = mainSize(icon);
    ASSERT_FALSE(waitForPanel(mainForm).isEmpty()) << "the signed-in content did not show";
    ASSERT_TRUE(Desktop::waitUntil([&] { return m_desktop->sessionStored(); }));

    // Preferences from the tray menu: About, Check for Updates, Sign Out, Preferences...
    ASSERT_NO_FATAL_FAILURE(chooseFromTrayMenu(icon, 4));
    const QRect overlay = waitForOverlayPanel(icon);
    ASSERT_FALSE(overlay.isEmpty()) << "the preferences did not open";
    const std::optional<QRect> preferences = overlay;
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
    ASSERT_TRUE(!waitForPanel(mainForm).isEmpty()) << "Save did not close the preferences";
    m_desktop->screenshot(QStringLiteral("saved"));

    // The new combination toggles the panel.
    ASSERT_TRUE(m_desktop->key({QStringLiteral("ctrl+alt+k")}));
    ASSERT_TRUE(waitForPanelHidden()) << "the new hot key did not hide the panel";
    ASSERT_TRUE(m_desktop->key({QStringLiteral("ctrl+alt+k")}));
    ASSERT_TRUE(!waitForPanel(mainForm).isEmpty()) << "the new hot key did not show the panel";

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

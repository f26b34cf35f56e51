#pragma once

#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "settings/UserSettings.h"
#include "settings/UserSettingsStore.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace tivora::test {

// The standard user defaults emptied, a settings store over them posting on a centre of its own, log
// lines and "UserSettingsChanged" posts captured (on the default centre too, where nothing may arrive).
class SettingsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        UserDefaults& defaults = UserDefaults::standard();
        for (const QString& key : defaults.keys()) {
            defaults.remove(key);
        }
        Log::setSink([this](const QString& line) { logLines << line; });
        m_observer = notifications.addObserver(
            NotificationNames::userSettingsChanged, nullptr, [this](const Notification& notification) {
                posted.push_back(notification.object.value<UserSettings*>());
            });
        m_defaultObserver = NotificationCenter::defaultCenter().addObserver(
            NotificationNames::userSettingsChanged, nullptr,
            [this](const Notification&) { ++postedOnDefaultCenter; });
    }

    void TearDown() override {
        Log::setSink({});
        notifications.removeObserver(m_observer);
        NotificationCenter::defaultCenter().removeObserver(m_defaultObserver);
        EXPECT_EQ(postedOnDefaultCenter, 0) << "settings post only on the centre their store was given";
    }

    static void store(const QString& key, const QByteArray& json) {
        UserDefaults::standard().setValue(key, QString::fromUtf8(json));
    }

    // What the settings file on disk holds under `key`, read through a second store on the same file
    // as the next launch reads it: one text value (not, say, a list split at the commas).
    static std::optional<QByteArray> onDisk(const QString& key) {
        UserDefaults reread(UserDefaults::standard().filePath());
        const QVariant value = reread.value(key);
        if (value.typeId() != QMetaType::QString) {
            return std::nullopt;
        }
        return value.toString().toUtf8();
    }

    NotificationCenter notifications;
    UserSettingsStore settingsStore{UserDefaults::standard(), notifications};
    QStringList logLines;
    std::vector<UserSettings*> posted;
    int postedOnDefaultCenter = 0;

private:
    NotificationCenter::ObserverId m_observer = 0;
    NotificationCenter::ObserverId m_defaultObserver = 0;
};

} // namespace tivora::test

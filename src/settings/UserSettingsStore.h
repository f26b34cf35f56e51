#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

namespace tivora {

class NotificationCenter;
class UserDefaults;
class UserSettings;

// Reads and writes settings records in the user defaults it is given, and tells the notification
// centre it is given when a record was saved. Records loaded here save back through this store, which
// must outlive them. Main thread only.
class UserSettingsStore {
public:
    UserSettingsStore(UserDefaults& defaults, NotificationCenter& notifications);
    UserSettingsStore(const UserSettingsStore&) = delete;
    UserSettingsStore& operator=(const UserSettingsStore&) = delete;

    UserDefaults& defaults() const { return m_defaults; }
    NotificationCenter& notifications() const { return m_notifications; }

    // The record bytes under `key`, or nothing when the key holds no record (missing, or not a text or
    // byte value).
    std::optional<QByteArray> storedRecord(const QString& key) const { return storedRecord(m_defaults, key); }
    static std::optional<QByteArray> storedRecord(UserDefaults& defaults, const QString& key);
    // Stores record bytes under `key`, without logging or posting (the VAT switch of the search view
    // writes the record this way).
    void storeRecord(const QString& key, const QByteArray& json) { storeRecord(m_defaults, key, json); }
    static void storeRecord(UserDefaults& defaults, const QString& key, const QByteArray& json);

    // Stores `settings` under its key, logs, checks that the key holds a record, and posts
    // "UserSettingsChanged" with `settings` synchronously. An encoding failure is logged and stores
    // and posts nothing.
    void save(UserSettings& settings);

    // The general record, or the fresh general defaults when it is missing or does not decode. The
    // general record belongs to nobody: the result never carries a user id. Stores nothing.
    std::unique_ptr<UserSettings> loadGeneral();
    // The user's own record, else the general settings; either way `userId` is `userId`. Stores
    // nothing.
    std::unique_ptr<UserSettings> loadForUser(const QString& userId);
    // The fresh general defaults, saving through this store.
    std::unique_ptr<UserSettings> makeFreshGeneralDefaults();

    // Rewrites the records of the earlier shape (see UserSettingsMigration). Runs once at launch.
    void migrateSettingsIfNeeded();

private:
    UserDefaults& m_defaults;
    NotificationCenter& m_notifications;
};

} // namespace tivora

#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <mutex>

class QSettings;

namespace tivora {

// The user-defaults store: one settings file in the XDG config folder, keys exactly as the program
// names them. Safe from any thread (one settings object behind a lock). Keys may hold any text, also
// outside text such as an e-mail address: "/" and "\\" (which QSettings reads as groups) and "%" are
// escaped on the way in and restored by `keys()`.
class UserDefaults {
public:
    static UserDefaults& standard();

    // A store on its own file (tests, tools).
    explicit UserDefaults(const QString& filePath);
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    QString filePath() const;

    bool contains(const QString& key) const;
    QVariant value(const QString& key) const;
    // The value as text, or an empty string when it is missing.
    QString string(const QString& key) const;
    // Written to disk before returning, so another process (or a crash) sees it.
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);
    // Every key currently stored, unescaped.
    QStringList keys() const;

    // Where the standard store lives: $XDG_CONFIG_HOME/com.kelmo.Tivora/settings.conf.
    static QString standardFilePath();

private:
    static QString escapeKey(const QString& key);
    static QString unescapeKey(const QString& key);

    mutable std::mutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
};

} // namespace tivora

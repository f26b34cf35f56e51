/*
 * Wraps one INI file in a locked key-value store. Keys pass through `escapeKey` on every access
 * and through `unescapeKey` when listed, so callers see only plain keys. Public calls take the
 * lock themselves, and changes are synced before it is released.
 */
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace tivora {

UserDefaults& UserDefaults::standard() {
    // Built on the first call; the language makes that initialisation thread-safe.
    static UserDefaults defaults(standardFilePath());
    return defaults;
}

QString UserDefaults::standardFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/com.kelmo.Tivora/settings.conf");
}

UserDefaults::UserDefaults(const QString& filePath) {
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    m_settings = std::make_unique<QSettings>(filePath, QSettings::IniFormat);
}

UserDefaults::~UserDefaults() = default;

QString UserDefaults::filePath() const {
    std::lock_guard lock(m_mutex);
    return m_settings->fileName();
}

bool UserDefaults::contains(const QString& key) const {
    std::lock_guard lock(m_mutex);
    return m_settings->contains(escapeKey(key));
}

QVariant UserDefaults::value(const QString& key) const {
    std::lock_guard lock(m_mutex);
    return m_settings->value(escapeKey(key));
}

QString UserDefaults::string(const QString& key) const {
    // Takes no lock here: `value` does, and the mutex is not recursive.
    return value(key).toString();
}

void UserDefaults::setValue(const QString& key, const QVariant& value) {
    std::lock_guard lock(m_mutex);
    m_settings->setValue(escapeKey(key), value);
    m_settings->sync();
}

void UserDefaults::remove(const QString& key) {
    std::lock_guard lock(m_mutex);
    m_settings->remove(escapeKey(key));
    m_settings->sync();
}

QStringList UserDefaults::keys() const {
    std::lock_guard lock(m_mutex);
    QStringList keys;
    for (const QString& key : m_settings->allKeys()) {
        keys << unescapeKey(key);
    }
    return keys;
}

// "%" is escaped too, since it introduces the codes; otherwise a key that already contains "%2F"
// would come back as "/". Example: "a/b%" is stored as "a%2Fb%25".
QString UserDefaults::escapeKey(const QString& key) {
    if (!key.contains(QLatin1Char('/')) && !key.contains(QLatin1Char('\\')) &&
        !key.contains(QLatin1Char('%'))) {
        return key;
    }
    QString escaped;
    escaped.reserve(key.size() + 6);
    for (const QChar c : key) {
        if (c == QLatin1Char('%')) {
            escaped += QLatin1String("%25");
        } else if (c == QLatin1Char('/')) {
            escaped += QLatin1String("%2F");
        } else if (c == QLatin1Char('\\')) {
            escaped += QLatin1String("%5C");
        } else {
            escaped += c;
        }
    }
    return escaped;
}

// Reverses `escapeKey` in one pass from left to right, so decoded text is not decoded again:
// "%252F" gives "%2F", not "/".
QString UserDefaults::unescapeKey(const QString& key) {
    if (!key.contains(QLatin1Char('%'))) {
        return key;
    }
    QString plain;
    plain.reserve(key.size());
    for (qsizetype i = 0; i < key.size(); ++i) {
        // Near the end the view is shorter than three characters, matches no code, and the
        // character is copied as it is.
        const QStringView code = QStringView(key).mid(i, 3);
        if (code == QLatin1String("%25")) {
            plain += QLatin1Char('%');
        } else if (code == QLatin1String("%2F")) {
            plain += QLatin1Char('/');
        } else if (code == QLatin1String("%5C")) {
            plain += QLatin1Char('\\');
        } else {
            plain += key.at(i);
            continue;
        }
        // Skips the two digits; the loop's own step skips the "%".
        i += 2;
    }
    return plain;
}

} // namespace tivora

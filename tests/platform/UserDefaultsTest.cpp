/*
 * Writes settings through UserDefaults and reads them back, once through a second store opened on
 * the same temporary file and once through the process-wide standard store while four threads use
 * it.
 */
#include "platform/UserDefaults.h"

#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <vector>

using tivora::UserDefaults;

TEST(UserDefaultsTest, KeysWithSlashesBackslashesAndPercentStayFlatAndRoundTrip) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.conf"));
    const QStringList keys{QStringLiteral("userSettings_a/b@x.se"), QStringLiteral("userSettings_c\\d"),
                           QStringLiteral("userSettings_100%2F"), QStringLiteral("catalogETag")};
    {
        UserDefaults defaults(path);
        for (const QString& key : keys) {
            defaults.setValue(key, QString(QStringLiteral("value of ") + key));
        }
        defaults.remove(QStringLiteral("catalogETag"));
    }
    UserDefaults reread(path);
    QStringList stored = reread.keys();
    stored.sort();
    // The fourth key, catalogETag, was removed above, so only the first three may remain.
    QStringList expected = keys.mid(0, 3);
    expected.sort();
    EXPECT_EQ(stored, expected);
    for (const QString& key : expected) {
        EXPECT_EQ(reread.string(key), QStringLiteral("value of ") + key);
    }
    EXPECT_FALSE(reread.contains(QStringLiteral("userSettings_a")));
    EXPECT_EQ(reread.string(QStringLiteral("missing")), QString());
}

TEST(UserDefaultsTest, StandardStoreLivesInTheConfigFolderAndIsSafeFromThreads) {
    UserDefaults& defaults = UserDefaults::standard();
    EXPECT_TRUE(defaults.filePath().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
    std::vector<QThread*> threads;
    for (int t = 0; t < 4; ++t) {
        threads.push_back(QThread::create([&defaults, t] {
            for (int i = 0; i < 50; ++i) {
                // Thread 3 writes k3 and reads k0 while thread 0 may be writing it, so reads and
                // writes overlap across threads.
                defaults.setValue(QStringLiteral("k%1").arg(t), i);
                (void)defaults.value(QStringLiteral("k%1").arg((t + 1) % 4));
            }
        }));
        threads.back()->start();
    }
    for (QThread* thread : threads) {
        thread->wait();
        delete thread;
    }
    for (int t = 0; t < 4; ++t) {
        // Each key has one writer, whose last i is 49.
        EXPECT_EQ(defaults.value(QStringLiteral("k%1").arg(t)).toInt(), 49);
    }
}

#include "app/TrayHostWatch.h"

#include "platform/Log.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace tivora {
namespace {

// A desktop without a tray says so once at launch, and every appearance and departure of a tray host is
// one line; probes that find nothing new say nothing.
TEST(TrayHostWatchTest, LogsAMissingTrayAtLaunchAndEachChange) {
    struct Case {
        const char* name;
        std::vector<bool> probes;
        QStringList expectedPrefixes;
    };
    const QString missing = QStringLiteral("[Tray] No system tray on this desktop");
    const QString appeared = QStringLiteral("[Tray] A system tray appeared");
    const QString went = QStringLiteral("[Tray] The system tray went away");
    const Case cases[] = {
        {"tray from the start", {true, true, true}, {}},
        {"no tray, ever", {false, false, false}, {missing}},
        {"tray appears later", {false, false, true, true}, {missing, appeared}},
        {"tray goes and comes back", {true, false, false, true}, {went, appeared}},
    };
    for (const Case& c : cases) {
        QStringList lines;
        Log::setSink([&lines](const QString& line) { lines << line; });
        std::size_t next = 0;
        TrayHostWatch watch([&] { return c.probes.at(next); });
        int changes = 0;
        QObject::connect(&watch, &TrayHostWatch::availabilityChanged, [&changes] { ++changes; });
        watch.start();
        for (next = 1; next < c.probes.size(); ++next) {
            watch.check();
        }
        Log::setSink({});
        ASSERT_EQ(lines.size(), c.expectedPrefixes.size()) << c.name << ": " << qPrintable(lines.join('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            EXPECT_TRUE(lines.at(i).startsWith(c.expectedPrefixes.at(i)))
                << c.name << ": " << qPrintable(lines.at(i));
        }
        EXPECT_EQ(changes, c.expectedPrefixes.size() - (c.probes.front() ? 0 : 1)) << c.name;
        EXPECT_EQ(watch.isAvailable(), c.probes.back()) << c.name;
    }
    // The line tells the user how to reach the panel without a tray.
    QStringList lines;
    Log::setSink([&lines](const QString& line) { lines << line; });
    TrayHostWatch([] { return false; }).start();
    Log::setSink({});
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.front().contains(QStringLiteral("hot key")));
    EXPECT_TRUE(lines.front().contains(QStringLiteral("tivoraapp://showWindow")));
}

} // namespace
} // namespace tivora

#include "app/GlobalShortcutFactory.h"

#include "platform/GlobalShortcutManager.h"
#include "platform/Log.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace tivora {
namespace {

// Offscreen (and on Wayland without XWayland) there is no X connection to grab on: the program gets the
// null grab, says so once, and registering fails without harm.
TEST(GlobalShortcutFactoryTest, WithoutAnXConnectionTheHotKeyIsOffAndSaysSo) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    QStringList lines;
    Log::setSink([&lines](const QString& line) { lines << line; });
    {
        GlobalShortcutManager manager(GlobalShortcutFactory::create(),
                                      &GlobalShortcutFactory::isApplicationWindowKey);
        EXPECT_EQ(manager.registerHotKey(QStringLiteral("⌃⌥S")).status,
                  GlobalShortcutManager::Status::unavailable);
    }
    Log::setSink({});
    EXPECT_EQ(lines.filter(QStringLiteral("no X11 display connection")).size(), 2)
        << lines.join('\n').toStdString();
    EXPECT_FALSE(GlobalShortcutFactory::isApplicationWindowKey());
}

} // namespace
} // namespace tivora

/*
 * Checks that Log escapes the values inserted into a message and passes the message's own text on
 * unchanged.
 */
#include "platform/Log.h"

#include <QStringList>
#include <gtest/gtest.h>

using tivora::Log;

TEST(LogTest, EscapesControlCharactersOnlyInInsertedValues) {
    QStringList lines;
    Log::setSink([&lines](const QString& line) { lines << line; });
    Log::write(QStringLiteral("[Test] got %1 and %2"), QStringLiteral("a\nb\x1b[31m"), 42);
    // Inserted text is not searched for placeholders, so its %2 survives. Its backslash is
    // doubled, which keeps it distinct from an escape.
    Log::write(QStringLiteral("[Test] value %1"), QStringLiteral("%2 stays \\ literal\u2028"));
    Log::line(QStringLiteral("plain"));
    Log::setSink({});
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("[Test] got a\\nb\\x1b[31m and 42"));
    EXPECT_EQ(lines[1], QStringLiteral("[Test] value %2 stays \\\\ literal\\u{2028}"));
    EXPECT_EQ(lines[2], QStringLiteral("plain"));
}

/*
 * Tests the stock status line both as a static calculation and as a live object. The calculation
 * takes the present time, the last check, the source's health and a locale, and gives a state with
 * its text. The live object reads the same inputs through callbacks: the last check and the
 * source's health are read afresh for each line, while the time used for the age moves only with
 * tick(). Both a posted notification and a tick emit changed().
 */
#include "search/CatalogStatusLine.h"

#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tivora;

namespace {

const QLocale english(QLocale::English, QLocale::UnitedStates);
const QDateTime checked(QDate(2026, 3, 2), QTime(14, 5, 0), Qt::UTC);

// The expected text follows the machine's time zone, as the status line does: 14:05 UTC reads 3:05
// PM at UTC+1.
QString shortTime(const QDateTime& time) {
    return english.toString(time.toLocalTime().time(), QLocale::ShortFormat); // "2:05 PM" in local time
}

} // namespace

TEST(CatalogStatusLineTest, FreshUpToAndIncludingFifteenMinutesAndStaleWhenTheSourceFails) {
    using State = CatalogStatusLine::State;
    struct Case {
        const char* what;
        // Added to the check time to get the present, so -120'000 puts the check two minutes ahead
        // of now.
        qint64 ageMs;
        bool sourceOK;
        State state;
    };
    const Case cases[] = {
        {"10 minutes", 600'000, true, State::fresh},
        {"exactly 900 s", 900'000, true, State::fresh},
        {"just past 900 s", 900'001, true, State::stale},
        {"16 minutes", 960'000, true, State::stale},
        {"fresh but the source fails", 5'000, false, State::stale},
        {"a check from the future", -120'000, true, State::fresh},
        {"a check from an earlier day", 3 * 86'400'000LL, true, State::stale},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto line =
            CatalogStatusLine::statusLine(checked.addMSecs(c.ageMs), checked, c.sourceOK, english);
        EXPECT_EQ(line.state, c.state);
        const QString expected =
            c.state == State::fresh
                ? QStringLiteral("Stock updated %1").arg(shortTime(checked))
                : QStringLiteral("Stock from %1 \u2013 not updating").arg(shortTime(checked));
        EXPECT_EQ(line.text, expected); // the time of day only, never a date
    }
    // Without a last check the line equals a default one, and its text is empty even when the
    // source fails.
    EXPECT_EQ(CatalogStatusLine::statusLine(checked, std::nullopt, true, english), CatalogStatusLine::Line{});
    EXPECT_EQ(CatalogStatusLine::statusLine(checked, std::nullopt, false, english).text, QString());
    // Locales whose short form carries seconds still show the time to the minute.
    const QDateTime atSeconds(QDate(2026, 3, 2), QTime(9, 7, 42));
    // Passing the same moment twice gives age zero, hence fresh. The seconds are dropped, not
    // rounded: 09:07:42 gives 09:07.
    EXPECT_EQ(CatalogStatusLine::statusLine(atSeconds, atSeconds, true, QLocale::c()).text,
              QStringLiteral("Stock updated 09:07"));
}

TEST(CatalogStatusLineTest, AStatusChangeRedrawsAtOnceButAgeIsMeasuredAtTheLastTick) {
    // The callbacks capture these three variables by reference, so assigning to them is how the
    // test moves time and changes the status.
    QDateTime now = checked.addSecs(60);
    std::optional<QDateTime> lastChecked = checked;
    bool sourceOK = true;
    NotificationCenter center;
    CatalogStatusLine::Source source;
    source.lastChecked = [&] {
        return lastChecked;
    };
    source.sourceOK = [&] {
        return sourceOK;
    };
    CatalogStatusLine line(
        source, [&] { return now; }, center);
    QSignalSpy changed(&line, &CatalogStatusLine::changed);
    // Fresh before any tick(), so construction already provides a time to measure from, here 60 s
    // after the check.
    EXPECT_EQ(line.line().state, CatalogStatusLine::State::fresh);

    now = checked.addSecs(1000); // past the mark, but no tick yet
    center.post(NotificationNames::catalogStatusDidChange);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(line.line().state, CatalogStatusLine::State::fresh);

    sourceOK = false; // a status change shows at once
    EXPECT_EQ(line.line().state, CatalogStatusLine::State::stale);
    // Healthy again, so the stale state after the tick can come only from the age, 1000 s against
    // a limit of 900 s.
    sourceOK = true;

    line.tick();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(line.line().state, CatalogStatusLine::State::stale);

    // The last tick was at 1000 s and this check is at 970 s, so the age is 30 s and no further
    // tick is needed.
    lastChecked = now.addSecs(-30); // a 304 with a new check date
    center.post(NotificationNames::catalogStatusDidChange);
    EXPECT_EQ(line.line().state, CatalogStatusLine::State::fresh);
}

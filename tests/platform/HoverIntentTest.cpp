#include "platform/HoverIntent.h"

#include "support/ManualScheduler.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace tivora;
using namespace std::chrono_literals;

namespace {

using Rule = HoverIntent::Rule;

// A pointer move at a time: entering (true) or leaving (false) the cell.
struct Move {
    std::chrono::milliseconds at;
    bool hovering;
};

// What the intent reported, with the time it did.
struct Report {
    std::chrono::milliseconds at;
    bool rested; // rested (true) or left (false)
    bool operator==(const Report&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Report& report) {
    return out << (report.rested ? "rested@" : "left@") << report.at.count();
}

std::vector<Report> play(Rule rule, const std::vector<Move>& moves, std::chrono::milliseconds until) {
    test::ManualScheduler clock;
    HoverIntent intent(rule, &clock);
    std::vector<Report> reports;
    QObject::connect(&intent, &HoverIntent::rested, [&] { reports.push_back({clock.now(), true}); });
    QObject::connect(&intent, &HoverIntent::left, [&] { reports.push_back({clock.now(), false}); });
    for (const Move& move : moves) {
        clock.advanceTo(move.at);
        intent.handleHover(move.hovering);
    }
    clock.advanceTo(until);
    return reports;
}

} // namespace

TEST(HoverIntentTest, ReportsRestAndLeaveByEachRule) {
    struct Case {
        const char* name;
        Rule rule;
        std::vector<Move> moves;
        std::vector<Report> expected;
    };
    const std::vector<Case> cases = {
        // Both rules: resting 0.3 s opens, leaving closes at once.
        {"rest then leave (check)",
         Rule::checkWhenDue,
         {{0ms, true}, {500ms, false}},
         {{300ms, true}, {500ms, false}}},
        {"rest then leave (timer)",
         Rule::latestTimer,
         {{0ms, true}, {500ms, false}},
         {{300ms, true}, {500ms, false}}},
        {"not quite resting (check)", Rule::checkWhenDue, {{0ms, true}, {299ms, false}}, {{299ms, false}}},
        {"not quite resting (timer)", Rule::latestTimer, {{0ms, true}, {299ms, false}}, {{299ms, false}}},
        // Enter, leave and enter again within 0.3 s: the stock cell's first check finds the pointer back
        // and opens early; the financing cell waits the full delay after the second entry.
        {"re-entry opens at the first deadline (check)",
         Rule::checkWhenDue,
         {{0ms, true}, {150ms, false}, {200ms, true}},
         {{150ms, false}, {300ms, true}, {500ms, true}}},
        {"re-entry waits a new delay (timer)",
         Rule::latestTimer,
         {{0ms, true}, {150ms, false}, {200ms, true}},
         {{150ms, false}, {500ms, true}}},
        // Two entries without a leave, then a leave: leaving cancels only the latest financing timer, so
        // the earlier one still fires; the stock cell's checks find the pointer gone.
        {"earlier timer survives a leave (timer)",
         Rule::latestTimer,
         {{0ms, true}, {100ms, true}, {200ms, false}},
         {{200ms, false}, {300ms, true}}},
        {"checks find the pointer gone (check)",
         Rule::checkWhenDue,
         {{0ms, true}, {100ms, true}, {200ms, false}},
         {{200ms, false}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(play(c.rule, c.moves, 1000ms), c.expected) << c.name;
    }
}

TEST(HoverIntentTest, PendingFollowsTheLatestEntry) {
    test::ManualScheduler clock;
    HoverIntent intent(Rule::latestTimer, &clock);
    EXPECT_FALSE(intent.isPending());
    intent.handleHover(true);
    EXPECT_TRUE(intent.isPending());
    EXPECT_TRUE(intent.isHovering());
    clock.advanceBy(100ms);
    intent.handleHover(false);
    EXPECT_FALSE(intent.isPending());
    EXPECT_FALSE(intent.isHovering());
    intent.handleHover(true);
    clock.advanceBy(300ms);
    EXPECT_FALSE(intent.isPending()); // came due
}

TEST(HoverIntentTest, AGoneIntentReportsNothing) {
    test::ManualScheduler clock;
    int reports = 0;
    for (const Rule rule : {Rule::checkWhenDue, Rule::latestTimer}) {
        auto intent = std::make_unique<HoverIntent>(rule, &clock);
        QObject::connect(intent.get(), &HoverIntent::rested, [&] { ++reports; });
        intent->handleHover(true);
        intent.reset();
        clock.advanceBy(1000ms);
    }
    EXPECT_EQ(reports, 0);
}

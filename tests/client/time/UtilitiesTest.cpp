/*
 * Runs the time helpers on a fixed clock, so that stamps and remaining times can be compared
 * exactly. A stamp made by TimeStamp goes back into TimeInHour and CheckTimeRunOut, which measure
 * it against the same clock.
 */
#include "client/time/DateTimeExtensions.h"
#include "client/time/Utilities.h"
#include "core/Game.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;

class UtilitiesTest : public ::testing::Test {
protected:
    void SetUp() override { Utilities::SetClock(&clock); }
    // SetClock was given the address of a fixture member, so it is withdrawn before the fixture
    // dies; null brings back the system clock.
    void TearDown() override { Utilities::SetClock(nullptr); }

    core::FixedClock clock{sys_days{year{2025} / March / 7} + hours{14} + minutes{5} + seconds{9}};
};

TEST_F(UtilitiesTest, StampsWithTheAppClock) {
    EXPECT_EQ(Utilities::TimeStamp("full"), "20250307140509");
    EXPECT_EQ(Utilities::TimeStamp("nextTurn"), Utilities::TimeStamp("full"));
    EXPECT_EQ(Utilities::TimeStamp("week"), "");
    clock.Advance(hours{24});
    EXPECT_EQ(Utilities::TimeStamp("basic"), "20250308");
}

TEST_F(UtilitiesTest, DeadlineFollowsTheClock) {
    clock.Set(sys_days{year{2025} / March / 7} + hours{14} + minutes{5});
    const std::string stamp = Utilities::TimeStamp("full");
    EXPECT_EQ(Utilities::TimeInHour(stamp), "72h");
    EXPECT_FALSE(Utilities::CheckTimeRunOut(stamp));
    clock.Advance(hours{30});
    EXPECT_EQ(Utilities::TimeInHour(stamp), "43h");
    // Now 30 + 43.5 = 73.5 hours after the stamp: the text has changed to minutes and the time has
    // run out.
    clock.Advance(hours{43} + minutes{30});
    EXPECT_EQ(Utilities::TimeInHour(stamp), "30m");
    EXPECT_TRUE(Utilities::CheckTimeRunOut(stamp));
}

TEST_F(UtilitiesTest, NullOrMalformedStampShowsNothing) {
    // A stamp that is null, empty or too short gives no text and does not count as run out.
    for (const core::OptString& stamp : {core::OptString{}, core::OptString{""}, core::OptString{"2025"}}) {
        EXPECT_EQ(Utilities::TimeInHour(stamp), "");
        EXPECT_FALSE(Utilities::CheckTimeRunOut(stamp));
    }
    // The clock stands nine seconds after this stamp, and the text still reads 72h.
    Game game;
    game.nextTurn = "20250307140500";
    EXPECT_EQ(Utilities::TimeInHour(game.nextTurn), "72h");
}

TEST_F(UtilitiesTest, SystemClockWhenNoneIsSet) {
    Utilities::SetClock(nullptr);
    const std::string stamp = Utilities::TimeStamp("full");
    // The real time is unknown here, so only the length is checked: four digits for the year and
    // two for each of the five other parts.
    ASSERT_EQ(stamp.size(), 14u);
    EXPECT_FALSE(Utilities::CheckTimeRunOut(stamp));
}

TEST(EmailIsValid, UsesTheAddressCheck) {
    EXPECT_TRUE(Utilities::emailIsValid("jürgen@bücher.de"));
    EXPECT_FALSE(Utilities::emailIsValid("a@b"));
    EXPECT_FALSE(Utilities::emailIsValid(""));
}

TEST(DateTimeExtensions, StartOfWeekFromMonday) {
    // Sunday is the edge case: in a week from Monday it is the last day, so the start lies six
    // days back, on 3 March at midnight.
    const sys_seconds sunday{sys_days{year{2025} / March / 9} + hours{18}};
    EXPECT_EQ(DateTimeExtensions::StartOfWeek(sunday, Monday), sys_seconds{sys_days{year{2025} / March / 3}});
}

}  // namespace

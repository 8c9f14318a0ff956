/*
 * Checks the time, game list and address helpers in Utilities, and the start of the week in
 * DateTimeExtensions. The clock is shared by the whole process, so the fixture installs a fixed
 * one before each of its tests and removes it afterwards. Time moves only when a test sets or
 * advances that clock, which makes stamps and deadlines exact. The game lookup reads the list of
 * whichever DataManager is alive at the time.
 */
#include "client/backend/DataManager.h"
#include "client/time/DateTimeExtensions.h"
#include "client/time/Utilities.h"
#include "core/Game.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;

class UtilitiesTest : public ::testing::Test {
protected:
    void SetUp() override { Utilities::SetClock(&clock); }
    // Null brings back the system clock, so no pointer to this fixture's clock outlives the test.
    void TearDown() override { Utilities::SetClock(nullptr); }

    core::FixedClock clock{sys_days{year{2025} / March / 7} + hours{14} + minutes{5} + seconds{9}};
};

TEST_F(UtilitiesTest, StampsWithTheAppClock) {
    EXPECT_EQ(Utilities::TimeStamp("full"), "20250307140509");
    EXPECT_EQ(Utilities::TimeStamp("nextTurn"), Utilities::TimeStamp("full"));
    // An unknown format name gives an empty string and no error.
    EXPECT_EQ(Utilities::TimeStamp("week"), "");
    clock.Advance(hours{24});
    EXPECT_EQ(Utilities::TimeStamp("basic"), "20250308");
}

TEST_F(UtilitiesTest, DeadlineFollowsTheClock) {
    clock.Set(sys_days{year{2025} / March / 7} + hours{14} + minutes{5});
    // The stamp is taken once and only the clock moves: 30 hours, then 43 and a half more, 73 and
    // a half in all.
    const std::string stamp = Utilities::TimeStamp("full");
    EXPECT_EQ(Utilities::TimeInHour(stamp), "72h");
    EXPECT_FALSE(Utilities::CheckTimeRunOut(stamp));
    clock.Advance(hours{30});
    EXPECT_EQ(Utilities::TimeInHour(stamp), "43h");
    clock.Advance(hours{43} + minutes{30});
    EXPECT_EQ(Utilities::TimeInHour(stamp), "30m");
    EXPECT_TRUE(Utilities::CheckTimeRunOut(stamp));
}

TEST_F(UtilitiesTest, NullOrMalformedStampShowsNothing) {
    for (const core::OptString& stamp : {core::OptString{}, core::OptString{""}, core::OptString{"2025"}}) {
        EXPECT_EQ(Utilities::TimeInHour(stamp), "");
        EXPECT_FALSE(Utilities::CheckTimeRunOut(stamp));
    }
    Game game;
    // Nine seconds before the fixture's 14:05:09, which still shows as the full 72 hours.
    game.nextTurn = "20250307140500";
    EXPECT_EQ(Utilities::TimeInHour(game.nextTurn), "72h");
}

TEST_F(UtilitiesTest, SystemClockWhenNoneIsSet) {
    Utilities::SetClock(nullptr);
    const std::string stamp = Utilities::TimeStamp("full");
    // Four digits for the year and two each for month, day, hour, minute and second; the real time
    // is unknown, so only the length is compared.
    ASSERT_EQ(stamp.size(), 14u);
    EXPECT_FALSE(Utilities::CheckTimeRunOut(stamp));
}

TEST(GameExist, LooksUpTheGamesList) {
    EXPECT_FALSE(Utilities::gameExist("m-1"));  // no DataManager yet
    {
        // The constructor registers the object as the instance and the destructor clears it, so
        // the block sets how long a list exists.
        DataManager data;
        EXPECT_EQ(DataManager::instance, &data);
        EXPECT_FALSE(Utilities::gameExist("m-1"));
        EXPECT_FALSE(Utilities::gameExist(std::nullopt));
        GameSmall first;
        first.challengeId = "m-1";
        data.gamesList = {first};
        EXPECT_FALSE(Utilities::gameExist(std::nullopt));  // null is equal only to null
        GameSmall unnamed;
        data.gamesList = {unnamed, first};
        EXPECT_TRUE(Utilities::gameExist("m-1"));
        EXPECT_FALSE(Utilities::gameExist("M-1"));
        EXPECT_FALSE(Utilities::gameExist("m-"));
        EXPECT_FALSE(Utilities::gameExist(""));  // "" is no null id
        EXPECT_TRUE(Utilities::gameExist(std::nullopt));  // the entry without an id
        EXPECT_TRUE(Utilities::gameExist(first.challengeId));
    }
    EXPECT_EQ(DataManager::instance, nullptr);
}

TEST(EmailIsValid, UsesTheAddressCheck) {
    EXPECT_TRUE(Utilities::emailIsValid("jürgen@bücher.de"));
    EXPECT_FALSE(Utilities::emailIsValid("a@b"));
    EXPECT_FALSE(Utilities::emailIsValid(""));
}

TEST(DateTimeExtensions, StartOfWeekFromMonday) {
    // Sunday belongs to the week begun six days earlier, and the hours are dropped: 9 March 18:00
    // gives 3 March 00:00.
    const sys_seconds sunday{sys_days{year{2025} / March / 9} + hours{18}};
    EXPECT_EQ(DateTimeExtensions::StartOfWeek(sunday, Monday), sys_seconds{sys_days{year{2025} / March / 3}});
}

}  // namespace

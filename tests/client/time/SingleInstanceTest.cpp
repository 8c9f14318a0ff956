/*
 * Checks that the static instance pointer follows the objects deriving from SingleInstance, that
 * AppStatics swaps it per app, and that Required reports a fault when no object exists. The tests
 * share one Probe::instance, so each leaves it null for the next.
 */
#include "client/time/SingleInstance.h"

#include "client/time/AppStatics.h"
#include "client/time/WiringCheck.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class Probe : public SingleInstance<Probe> {
public:
    Probe() : SingleInstance(this) {}
};

// Asks for the probe where the app must have made one.
bool UseProbe() { return Probe::Required() != nullptr; }

}  // namespace

TEST(SingleInstance, LivesAsLongAsItsObjectAndALaterOneWins) {
    EXPECT_EQ(Probe::instance, nullptr);
    auto first = std::make_unique<Probe>();
    EXPECT_EQ(Probe::instance, first.get());
    auto second = std::make_unique<Probe>();
    EXPECT_EQ(Probe::instance, second.get());
    first.reset();  // the replaced one's end leaves the newer one alone
    EXPECT_EQ(Probe::instance, second.get());
    second.reset();
    EXPECT_EQ(Probe::instance, nullptr);
}

// Two apps in one process: each sees its own instance, without anyone listing the class.
TEST(SingleInstance, EachAppKeepsItsOwn) {
    AppStatics::Saved one, two;
    AppStatics::Enter(one);
    auto ofOne = std::make_unique<Probe>();
    // Entering two without leaving one first still parks the pointer of one: ofOne lives on, yet
    // instance reads null here.
    AppStatics::Enter(two);
    EXPECT_EQ(Probe::instance, nullptr);
    auto ofTwo = std::make_unique<Probe>();
    AppStatics::Enter(one);
    EXPECT_EQ(Probe::instance, ofOne.get());
    AppStatics::Enter(two);
    EXPECT_EQ(Probe::instance, ofTwo.get());
    // Destroyed while its own app is entered, so the pointer it clears is that of two and not that
    // of one.
    ofTwo.reset();
    AppStatics::Leave(two);
    AppStatics::Enter(one);
    EXPECT_EQ(Probe::instance, ofOne.get());
    ofOne.reset();
    AppStatics::Leave(one);
    EXPECT_EQ(Probe::instance, nullptr);
}

class WiringFault : public ::testing::Test {
protected:
    // The handler is static and captures a local vector by reference, so it must not outlive the
    // test.
    void TearDown() override { WiringCheck::onFault = nullptr; }
};

TEST_F(WiringFault, AMissingInstanceNamesTheClassAndTheCaller) {
    std::vector<std::string> faults;
    // With a handler set, the fault is collected and UseProbe returns false instead of ending the
    // process.
    WiringCheck::onFault = [&](const std::string& message) { faults.push_back(message); };
    EXPECT_FALSE(UseProbe());
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("wiring: (anonymous namespace)::Probe::instance is missing in"), std::string::npos) << faults[0];
    EXPECT_NE(faults[0].find("UseProbe"), std::string::npos) << faults[0];
    EXPECT_NE(faults[0].find("SingleInstanceTest.cpp:"), std::string::npos) << faults[0];

    Probe probe;
    EXPECT_TRUE(UseProbe());
    EXPECT_EQ(faults.size(), 1u);  // a present instance is no fault
}

TEST_F(WiringFault, StopsTheProcessInTestsAndDebugBuilds) {
    // In this style the child process runs the test again from its start, up to the death
    // statement.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_TRUE(WiringCheck::fatal);  // ctest sets QUIBBIX_WIRING_FATAL=1
    EXPECT_DEATH(UseProbe(), "wiring: .*Probe::instance is missing in .*UseProbe");
}

// The Windows clock's refusals: under Wine it never reaches the system (the
// system's clock is the Linux machine's there), and a missing right is
// named so the window can offer to set the time as administrator.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "fixtures/wine.h"
#include "platform/clockright.h"
#include "platform/systemclock.h"

namespace {

TEST(TLocalTimeClock, UnderWineASetIsRefusedBeforeAnythingReachesTheSystem) {
  if (!fixtures::RunsUnderWine()) GTEST_SKIP() << "only Wine sets another system's clock";
  TLocalTimeClock clock;
  // Fields no system would take: a set that got past the guard would be
  // refused for them, so the clock is safe even if the guard were gone.
  try {
    clock.SetLocalDateTime(0, 13, 32, 25, 61, 61, 1000);
    FAIL() << "the set was not refused";
  } catch (const ESystemClockError& e) {
    EXPECT_NE(std::string(e.what()).find("Under Wine"), std::string::npos)
        << "refused for another reason, after the guard: " << e.what();
  }
}

TEST(ClockRight, AMissingRightIsNamedAndSaysWhatToDoOtherRefusalsGiveTheSystemsText) {
  try {
    ThrowClockRefusal(ERROR_PRIVILEGE_NOT_HELD);
  } catch (const ESystemClockError& e) {
    EXPECT_EQ(e.Name(), kClockNeedsElevation);
    const std::string text = e.what();
    EXPECT_NE(text.find("administrator"), std::string::npos) << text;
    EXPECT_NE(text.find("orvale time HOST --set"), std::string::npos) << text;
  }
  try {
    ThrowClockRefusal(ERROR_INVALID_PARAMETER);
  } catch (const ESystemClockError& e) {
    EXPECT_EQ(e.Name(), "");
    EXPECT_FALSE(std::string(e.what()).empty());
  }
}

}  // namespace

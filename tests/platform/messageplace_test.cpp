#include "platform/messageplace.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// Notices by letter; "+A" shows A's message, "-A" closes A's, "!" means the
// close takes the place's message away, "=" that it leaves it.
TEST(MessagePlace, AClosesOnlyItsOwnMessage) {
  struct Case {
    const char* what;
    std::vector<std::string> steps;
  };
  const Case cases[] = {
      {"alone", {"+A", "-A!"}},
      {"the alarm's close after a later moon reminder", {"+A", "+M", "-A=", "-M!"}},
      {"the later one's close first", {"+A", "+M", "-M!", "-A="}},
      {"a second close of the same", {"+A", "-A!", "-A="}},
      {"a close of what never showed", {"-A=", "+M", "-A=", "-M!"}},
      {"shown again after another", {"+A", "+M", "+A", "-M=", "-A!"}},
      {"a message nobody closes in between (the background check's)", {"+A", "+W", "-A="}},
  };
  for (const Case& c : cases) {
    TMessagePlace place;
    std::map<char, unsigned> tickets;
    for (const std::string& step : c.steps) {
      const char who = step[1];
      if (step[0] == '+') {
        tickets[who] = place.Show();
        EXPECT_NE(tickets[who], 0u) << c.what;
      } else {
        EXPECT_EQ(place.Close(tickets[who]), step[2] == '!') << c.what << ": " << step;
        // A closed notice holds no ticket any more, as a notice forgets it.
        tickets[who] = 0;
      }
    }
  }
}

TEST(MessagePlace, AnotherPlaceHoldsNoneOfTheOldMessages) {
  TMessagePlace place;
  const unsigned alarm = place.Show();
  place.Reset();
  EXPECT_FALSE(place.Close(alarm));
  const unsigned reminder = place.Show();
  EXPECT_NE(reminder, alarm);
  EXPECT_TRUE(place.Close(reminder));
}

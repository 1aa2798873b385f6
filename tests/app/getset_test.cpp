#include "app/getset.h"

#include <gtest/gtest.h>

#include <deque>
#include <variant>

#include "fixtures/fake_system_clock.h"

namespace {

// Answers fetches from a script: a time, or a failure.
class TScriptedTimeSource : public TTimeSource {
public:
  struct TFailure {
    std::string message;
  };
  void Answer(TDateTime t) { script_.push_back(t); }
  void Fail(std::string message = "Connection refused") { script_.push_back(TFailure{std::move(message)}); }

  TDateTime FetchLocal(const std::string& host) override {
    hosts.push_back(host);
    if (script_.empty()) throw Exception("no answer scripted");
    const auto next = script_.front();
    script_.pop_front();
    if (const auto* failure = std::get_if<TFailure>(&next)) throw Exception(failure->message);
    return std::get<TDateTime>(next);
  }

  std::vector<std::string> hosts;

private:
  std::deque<std::variant<TDateTime, TFailure>> script_;
};

class TRecordingView : public TGetSetView {
public:
  void ShowInformation(const std::string& text) override { informations.push_back(text); }
  void ShowWarning(const std::string& text) override { warnings.push_back(text); }
  void Beep() override { ++beeps; }
  void OffsetDisplayChanged() override { ++display_changes; }

  std::vector<std::string> informations, warnings;
  int beeps = 0;
  int display_changes = 0;
};

constexpr double kSecond = 1.0 / 86400.0;
const TDateTime kPcTime = EncodeDate(1998, 10, 23) + EncodeTime(14, 30, 2, 0);
const std::string kServer = "[ Lab ]- 10.0.0.5";
const std::string kFourLines =
    "Error occured while trying connect to server, it can be coused by:\r"
    "1) You are not connected to the Internet;\r"
    "2) Selected server is busy;\r"
    "3) Selected server does not understand this command.";

struct GetSetTest : testing::Test {
  TScriptedTimeSource source;
  TFakeSystemClock clock{kPcTime};
  TRecordingView view;
  TFormatSettings english = TFormatSettings::English();
  TGetSet workflow{source, clock, view, english};

  // A successful get of a server `seconds` ahead.
  void GetOffset(double seconds) {
    source.Answer(kPcTime + seconds * kSecond);
    clock.SetNow(kPcTime);
    ASSERT_TRUE(workflow.Get(kServer));
  }
};

TEST_F(GetSetTest, NothingSelected) {
  EXPECT_FALSE(workflow.Get(""));
  EXPECT_EQ(view.informations, std::vector<std::string>{"Please select the host!"});
  EXPECT_TRUE(source.hosts.empty());
  EXPECT_TRUE(view.warnings.empty());
  EXPECT_EQ(workflow.LabelText(), "");
  EXPECT_FALSE(workflow.SetEnabled());
}

TEST_F(GetSetTest, SuccessShowsServerTimeAndOffset) {
  source.Answer(kPcTime + 3 * kSecond);
  EXPECT_TRUE(workflow.Get(kServer));
  EXPECT_EQ(source.hosts, std::vector<std::string>{"10.0.0.5"});
  EXPECT_EQ(workflow.LabelText(), "23.10.1998 14:30:05 (3)");
  EXPECT_EQ(workflow.TimeOffset(), 3);
  EXPECT_TRUE(workflow.SetEnabled());
  EXPECT_EQ(view.display_changes, 1);
  EXPECT_TRUE(view.warnings.empty() && view.informations.empty());

  // A server behind the PC, at midnight: no time part, a minus sign.
  source.Answer(EncodeDate(1998, 10, 23));
  clock.SetNow(EncodeDate(1998, 10, 23) + 62 * kSecond);
  EXPECT_TRUE(workflow.Get(kServer));
  EXPECT_EQ(workflow.LabelText(), "23.10.1998 (-62)");
  EXPECT_EQ(workflow.TimeOffset(), -62);
}

TEST_F(GetSetTest, OffsetRoundsHalfToEven) {
  const struct {
    double seconds;
    int offset;
  } cases[] = {{2.5, 2},   {3.5, 4},   {-2.5, -2}, {-3.5, -4}, {0.5, 0},
               {0.499, 0}, {0.501, 1}, {-0.6, -1}, {0, 0},     {86400.0 * 365, 86400 * 365}};
  for (const auto& c : cases) {
    // The server's reply is at whole milliseconds, so the differences
    // above are exact.
    const TDateTime now = EncodeDate(2024, 3, 1) + EncodeTime(10, 0, 0, 0);
    source.Answer(UnixMsToDateTime(DateTimeToUnixMs(now) + static_cast<std::int64_t>(c.seconds * 1000)));
    clock.SetNow(now);
    ASSERT_TRUE(workflow.Get(kServer)) << c.seconds;
    EXPECT_EQ(workflow.TimeOffset(), c.offset) << c.seconds;
  }
}

TEST_F(GetSetTest, FailedGetWarnsAndChangesNothing) {
  GetOffset(3);
  const std::string label = workflow.LabelText();
  source.Fail();
  EXPECT_FALSE(workflow.Get(kServer));
  EXPECT_EQ(view.warnings, std::vector<std::string>{kFourLines});
  EXPECT_EQ(workflow.LabelText(), label);
  EXPECT_EQ(workflow.TimeOffset(), 3);
  EXPECT_TRUE(workflow.SetEnabled());
  EXPECT_EQ(view.display_changes, 1);
  EXPECT_TRUE(clock.SetCalls().empty());
}

TEST_F(GetSetTest, OffsetBeyond32BitsIsADoubtfulReply) {
  // A reply that decodes to 1900 (a short or wrapped count) is some 3.1e9
  // seconds off: no offset a 32-bit field can hold, so the get fails.
  source.Answer(EncodeDate(1900, 1, 1));
  EXPECT_FALSE(workflow.Get(kServer));
  EXPECT_EQ(view.warnings, std::vector<std::string>{kFourLines});
  EXPECT_EQ(workflow.TimeOffset(), 0);
  EXPECT_FALSE(workflow.SetEnabled());
}

TEST_F(GetSetTest, SetAppliesTheOffsetInOneCallAcrossMidnight) {
  GetOffset(3);
  // The PC reads 23:59:58.5; three seconds on is the next day. One call
  // sets date and time together, from one reading of the clock.
  clock.SetNow(EncodeDate(1998, 10, 23) + EncodeTime(23, 59, 58, 500));
  clock.AdvancePerReading(2 * kSecond);
  workflow.Set();
  ASSERT_EQ(clock.SetCalls().size(), 1u);
  const auto& call = clock.SetCalls()[0];
  EXPECT_EQ(std::vector<int>({call.Year, call.Month, call.Day, call.Hour, call.Minute, call.Second, call.Millisecond}),
            std::vector<int>({1998, 10, 24, 0, 0, 1, 500}));
  EXPECT_EQ(view.beeps, 1);
  EXPECT_EQ(workflow.LabelText(), "");
  EXPECT_EQ(workflow.TimeOffset(), 0);
  EXPECT_FALSE(workflow.SetEnabled());

  // A second set does nothing.
  workflow.Set();
  EXPECT_EQ(clock.SetCalls().size(), 1u);
  EXPECT_EQ(view.beeps, 1);
}

TEST_F(GetSetTest, SetWithOffsetZeroLeavesTheClockAlone) {
  GetOffset(0.2);
  EXPECT_EQ(workflow.LabelText(), "23.10.1998 14:30:02 (0)");
  EXPECT_TRUE(workflow.SetEnabled());
  workflow.Set();
  EXPECT_TRUE(clock.SetCalls().empty());
  EXPECT_EQ(view.beeps, 0);
  EXPECT_EQ(workflow.LabelText(), "");
  EXPECT_FALSE(workflow.SetEnabled());
}

TEST_F(GetSetTest, RefusedSetWarnsWithTheReasonAndKeepsTheDisplay) {
  GetOffset(-7);
  const std::string label = workflow.LabelText();
  clock.Refuse("Automatic time synchronization is enabled", "org.freedesktop.timedate1.AutomaticTimeSyncEnabled");
  workflow.Set();
  EXPECT_EQ(view.warnings,
            std::vector<std::string>{"The PC clock was not set:\rAutomatic time synchronization is enabled"});
  EXPECT_EQ(view.beeps, 0);
  EXPECT_EQ(workflow.LabelText(), label);
  EXPECT_EQ(workflow.TimeOffset(), -7);
  EXPECT_TRUE(workflow.SetEnabled());

  // The user switches the sync off and tries again.
  clock.Accept();
  workflow.Set();
  EXPECT_EQ(clock.SetCalls().size(), 1u);
  EXPECT_EQ(view.beeps, 1);
  EXPECT_FALSE(workflow.SetEnabled());
}

TEST_F(GetSetTest, SelectionChangeClearsTheDisplay) {
  GetOffset(5);
  workflow.SelectionChanged();
  EXPECT_EQ(workflow.LabelText(), "");
  EXPECT_EQ(workflow.TimeOffset(), 0);
  EXPECT_FALSE(workflow.SetEnabled());
  // A get-and-set that then fails does not touch the clock.
  source.Fail();
  workflow.GetAndSet(kServer);
  EXPECT_TRUE(clock.SetCalls().empty());
  EXPECT_EQ(view.beeps, 0);
}

TEST_F(GetSetTest, GetAndSet) {
  // Success: fetch, then set by the new offset.
  source.Answer(kPcTime + 4 * kSecond);
  workflow.GetAndSet(kServer);
  ASSERT_EQ(clock.SetCalls().size(), 1u);
  EXPECT_EQ(clock.SetCalls()[0].Second, 6);
  EXPECT_EQ(view.beeps, 1);
  EXPECT_FALSE(workflow.SetEnabled());

  // After a failed get the clock is not changed, even with an earlier
  // offset still shown; the display stays for a deliberate Set.
  GetOffset(9);
  source.Fail();
  workflow.GetAndSet(kServer);
  EXPECT_EQ(clock.SetCalls().size(), 1u);
  EXPECT_EQ(view.warnings, std::vector<std::string>{kFourLines});
  EXPECT_EQ(workflow.TimeOffset(), 9);
  EXPECT_TRUE(workflow.SetEnabled());

  // Nothing selected: the notice, and no set.
  workflow.SelectionChanged();
  workflow.GetAndSet("");
  EXPECT_EQ(view.informations, std::vector<std::string>{"Please select the host!"});
  EXPECT_EQ(clock.SetCalls().size(), 1u);
}

}  // namespace

// The report that Set Time as administrator's program sends back: what it
// writes is read back whole, and nothing else is read at all.
#include "timekeeping/setreport.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/systemclock.h"

namespace {

TEST(SetReport, EveryOutcomeIsReadBackAsWritten) {
  const TSetReport cases[] = {
      {TSetReport::TOutcome::Set, 2'500'000'000, ""},
      {TSetReport::TOutcome::Set, -kMaxStepNs, ""},
      {TSetReport::TOutcome::NotSet, 3'000'000'000, "A required privilege is not held by the client."},
      // Lines of a message, and text beyond ASCII.
      {TSetReport::TOutcome::NotFetched, 0, "Verbindung abgelehnt (10061)\rZweite Zeile: \xc3\xa4\xc3\xb6"},
  };
  for (const TSetReport& c : cases) {
    SCOPED_TRACE(c.Reason);
    const auto back = ParseSetReport(FormatSetReport(c));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Outcome, c.Outcome);
    EXPECT_EQ(back->OffsetNs, c.OffsetNs);
    EXPECT_EQ(back->Reason, c.Reason);
  }
  // A line feed in a reason is a CR of the messages, so the report stays
  // one line each.
  const auto lf = ParseSetReport(FormatSetReport({TSetReport::TOutcome::NotSet, 1, "one\ntwo"}));
  ASSERT_TRUE(lf);
  EXPECT_EQ(lf->Reason, "one\rtwo");
}

TEST(SetReport, ALongReasonIsCutToFitAndNeverInsideACharacter) {
  // What the report takes without a reason: the rest is the reason's room.
  const std::size_t room = kMaxSetReportBytes - FormatSetReport({TSetReport::TOutcome::NotSet, 1, ""}).size();
  const std::string a_umlaut = "\xc3\xa4";
  const struct {
    std::size_t before;  // bytes before the two of "ä"
    std::size_t kept;    // of the reason
  } cases[] = {{room - 2, room}, {room - 1, room - 1}, {room, room}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    const std::string text =
        FormatSetReport({TSetReport::TOutcome::NotSet, 1, std::string(c.before, 'x') + a_umlaut + "tail"});
    EXPECT_LE(text.size(), kMaxSetReportBytes);
    const auto back = ParseSetReport(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Reason.size(), c.kept);
    EXPECT_NE(static_cast<unsigned char>(back->Reason.back()), 0xc3) << "a character cut in two";
  }
}

TEST(SetReport, AnythingElseIsNoReport) {
  const std::string good = FormatSetReport({TSetReport::TOutcome::Set, 1000, ""});
  ASSERT_TRUE(ParseSetReport(good));
  const std::string beyond = std::to_string(kMaxStepNs + 1);
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"cut short", good.substr(0, good.size() - 1)},
      {"another version", "orvale set report 2\noutcome set\noffset-ns 1000\nreason \n"},
      {"an unknown outcome", "orvale set report 1\noutcome maybe\noffset-ns 1000\nreason \n"},
      {"keys in another order", "orvale set report 1\noffset-ns 1000\noutcome set\nreason \n"},
      {"no number", "orvale set report 1\noutcome set\noffset-ns \nreason \n"},
      {"more than a number", "orvale set report 1\noutcome set\noffset-ns 10x\nreason \n"},
      {"a number beyond 64 bits", "orvale set report 1\noutcome set\noffset-ns 99999999999999999999\nreason \n"},
      {"a step beyond a century", "orvale set report 1\noutcome set\noffset-ns " + beyond + "\nreason \n"},
      {"a line after the last", good + "more\n"},
      {"too long",
       "orvale set report 1\noutcome set\noffset-ns 1\nreason " + std::string(kMaxSetReportBytes, 'x') + "\n"},
  };
  for (const auto& c : cases) EXPECT_FALSE(ParseSetReport(c.text)) << c.what;
}

}  // namespace

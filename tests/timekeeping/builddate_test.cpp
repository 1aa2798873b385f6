// The build date: a fixed "YYYY-MM-DD" of the build's configure, and the
// floor the workflow applies by default.
#include "timekeeping/builddate.h"

#include <gtest/gtest.h>

#include <regex>

#include "fixtures/fake_system_clock.h"
#include "timekeeping/getset.h"

namespace {

TEST(ProgramBuildDate, IsTheConfiguredDayAndNotInTheFuture) {
  const std::string text = ProgramBuildDateText();
  ASSERT_TRUE(std::regex_match(text, std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2}"))) << text;
  EXPECT_EQ(ProgramBuildDate(),
            EncodeDate(std::stoi(text.substr(0, 4)), std::stoi(text.substr(5, 2)), std::stoi(text.substr(8, 2))));
  // Built before this test runs (a day's grace for the zones).
  EXPECT_LE(ProgramBuildDate(), Now() + 1);
}

class TNoSource final : public TTimeSource {
public:
  TTimeReading Fetch(const std::string&, TSystemClock&) override { return {}; }
};
class TNoView final : public TGetSetView {
public:
  void ShowInformation(const std::string&) override {}
  void ShowWarning(const std::string&) override {}
  void Beep() override {}
  void OffsetDisplayChanged() override {}
};

TEST(ProgramBuildDate, IsTheWorkflowsFloorUnlessATestSetsAnother) {
  TNoSource source;
  TFakeSystemClock clock;
  TNoView view;
  TGetSet workflow(source, clock, view);
  EXPECT_EQ(workflow.BuildDate(), ProgramBuildDate());
  // A reading of nothing (1899-12-30) is refused by it.
  EXPECT_FALSE(workflow.GetFromHost("127.0.0.1"));
  EXPECT_NE(workflow.FailureReason().find("earlier than this program's build date"), std::string::npos);
}

}  // namespace

// The More Data texts: what each refresh step writes, the guards of rise and
// set, the eclipse window of 28 days and the unguarded errors.
#include "moonui/more_data_model.h"

#include <gtest/gtest.h>

#include <string>

#include "astro/calendar.h"
#include "support/worked.h"

namespace {

using orvale_test::At;

using R = TMoreDataRow;
// The captions test pairs this list with its captions by index, so both must keep the same order,
// and the list needs at least kMoreDataRowCount entries.
constexpr R kAllRows[] = {R::Spring,     R::Summer, R::Autumn,      R::Winter,      R::SunRise,
                          R::SunTransit, R::SunSet, R::MoonRise,    R::MoonTransit, R::MoonSet,
                          R::Perigee,    R::Apogee, R::MoonEclipse, R::SunEclipse};

// A fresh model is built for each test, so a test that checks the design texts starts from labels
// no refresh has written.
class MoreDataModel : public ::testing::Test {
protected:
  TMoreDataModel model{TFormatSettings::English()};

  bool EndsWith(const std::string& text, const std::string& tail) {
    // The length test must come first: the sizes are unsigned, so for the value "---" and a longer
    // tail the subtraction would wrap round. Such a value simply gives false.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
  }
  // Minutes after 0 h of the label's "hh:nn".
  int MinutesOf(R row) {
    // The value must begin with a two-digit hour and two-digit minutes: "18:07 UTC ..." gives 18 *
    // 60 + 7 = 1087. On "---" std::stoi throws, which fails the test.
    const std::string& v = model.Value(row);
    return std::stoi(v.substr(0, 2)) * 60 + std::stoi(v.substr(3, 2));
  }
};

TEST_F(MoreDataModel, CaptionsAndDesignTextsBeforeTheFirstRefresh) {
  const char* captions[] = {
      "Spring Equinox:", "Summer Solstice:", "Autumn Equinox:",    "Winter Solstice:", "Sun rise:",
      "Sun transit:",    "Sun set:",         "Moon rise:",         "Moon transit:",    "Moon set:",
      "Next perigee:",   "Next apogee:",     "Next moon eclipse:", "Next sun eclipse:"};
  for (std::size_t i = 0; i < kMoreDataRowCount; ++i) {
    EXPECT_STREQ(MoreDataRowInfo(kAllRows[i]).Caption, captions[i]);
    EXPECT_EQ(model.Value(kAllRows[i]), MoreDataRowInfo(kAllRows[i]).ValueName);
  }
  // The loop compares the model with the row table itself; these literals also pin what the table
  // holds.
  EXPECT_EQ(model.Value(R::Spring), "val_spring");
  EXPECT_EQ(model.Kind(R::SunEclipse), "typ_suneclipse");
  EXPECT_EQ(model.Kind(R::MoonEclipse), "typ_mooneclipse");
  // A row without a kind of eclipse gives an empty text, not a design name.
  EXPECT_EQ(model.Kind(R::Perigee), "");
}

TEST_F(MoreDataModel, NewYear2024AtTheEquatorAndGreenwich) {
  // The arguments are the local instant, the bias in minutes, the latitude and the longitude.
  model.Refresh(At(2024, 1, 1), 0, 0, 0);
  const struct {
    R row;
    const char* value;
  } expected[] = {
      {R::Spring, "03:07 UTC 20 March 2024"},     {R::Summer, "20:52 UTC 20 June 2024"},
      {R::Autumn, "12:44 UTC 22 September 2024"}, {R::Winter, "09:21 UTC 21 December 2024"},
      {R::Perigee, "10:36 UTC 13 January 2024"},  {R::Apogee, "15:28 UTC 1 January 2024"},
      {R::SunEclipse, "18:18 UTC 8 April 2024"},
  };
  for (const auto& e : expected) EXPECT_EQ(model.Value(e.row), e.value) << MoreDataRowInfo(e.row).Caption;
  EXPECT_EQ(model.Kind(R::SunEclipse), "Total");
  // Only the day of the moon eclipse is pinned; its clock time is left open.
  EXPECT_TRUE(EndsWith(model.Value(R::MoonEclipse), " UTC 25 March 2024")) << model.Value(R::MoonEclipse);
  EXPECT_EQ(model.Kind(R::MoonEclipse), "Half shadow");
  // Line joins caption, value and kind with single spaces. Where the kind is empty, as for Spring,
  // no space is left at the end.
  EXPECT_EQ(model.Line(R::SunEclipse), "Next sun eclipse: 18:18 UTC 8 April 2024 Total");
  EXPECT_EQ(model.Line(R::Spring), "Spring Equinox: 03:07 UTC 20 March 2024");

  const struct {
    R row;
    int minutes;
  } sun[] = {{R::SunRise, 6 * 60}, {R::SunTransit, 12 * 60}, {R::SunSet, 18 * 60}};
  for (const auto& s : sun) {
    EXPECT_TRUE(EndsWith(model.Value(s.row), " UTC 1 January 2024")) << model.Value(s.row);
    // The clock time may be up to 30 minutes off either way, so sunrise passes from 05:30 to
    // 06:30.
    EXPECT_NEAR(MinutesOf(s.row), s.minutes, 30) << model.Value(s.row);
  }
  // The moon comes roughly 50 minutes later from day to day, so a given date can lack one of its
  // events; dashes are accepted for that reason.
  for (R row : {R::MoonRise, R::MoonTransit, R::MoonSet})
    EXPECT_TRUE(model.Value(row) == "---" || EndsWith(model.Value(row), " UTC 1 January 2024")) << model.Value(row);
}

TEST_F(MoreDataModel, TheBiasTurnsLocalTimeIntoUniversalTime) {
  TMoreDataModel utc(TFormatSettings::English());
  utc.Refresh(At(2024, 1, 1), 0, 30, 20);
  // 02:00 local with a bias of -120 minutes is 00:00 UT, the instant given to the other model, so
  // the rows must agree in value and kind alike.
  model.Refresh(At(2024, 1, 1, 2), -120, 30, 20);  // two hours east of Greenwich
  for (R row : kAllRows) EXPECT_EQ(model.Line(row), utc.Line(row));

  // 23:30 local an hour west of Greenwich is already the next year in UT.
  model.Refresh(At(2024, 12, 31, 23, 30), 60, 0, 0);
  // 23:30 plus 60 minutes is 00:30 on 1 January 2025. The seasons are those of the UT year, so the
  // spring row moves on with it.
  EXPECT_TRUE(EndsWith(model.Value(R::Spring), "March 2025")) << model.Value(R::Spring);
  EXPECT_TRUE(EndsWith(model.Value(R::SunRise), " 1 January 2025")) << model.Value(R::SunRise);
}

TEST_F(MoreDataModel, ABodyThatNeitherRisesNorSetsShowsDashesInItsThreeLabels) {
  // Midnight sun at 80 degrees north: the sun's labels only.
  model.Refresh(At(2024, 6, 20, 12), 0, 80, 0);
  // The transit is dashed together with rise and set, although the sun still crosses the meridian
  // on such a day.
  for (R row : {R::SunRise, R::SunTransit, R::SunSet}) EXPECT_EQ(model.Value(row), "---");
  // The seasons belong to the year and are not the next ones to come: on 20 June the spring row
  // still shows March.
  EXPECT_EQ(model.Value(R::Spring), "03:07 UTC 20 March 2024");

  // At the pole neither body crosses the horizon.
  model.Refresh(At(2024, 1, 1), 0, 90, 0);
  for (R row : {R::SunRise, R::SunTransit, R::SunSet, R::MoonRise, R::MoonTransit, R::MoonSet})
    EXPECT_EQ(model.Value(row), "---") << MoreDataRowInfo(row).Caption;
  // Dashes for both bodies do not end the refresh: the eclipse rows are still filled.
  EXPECT_EQ(model.Kind(R::SunEclipse), "Total");
}

TEST_F(MoreDataModel, AnEventOutsideTheDayIsLookedForOnTheNeighbouringDays) {
  // The moon rises at 23:54 on 3 January and 00:35 on 5 January: none on the 4th.
  model.Refresh(At(2024, 1, 4, 12), 0, 0, 0);
  // A missing moonrise dashes its own row only; transit and set keep their times, unlike the case
  // of a body that stays on one side of the horizon all day.
  EXPECT_EQ(model.Value(R::MoonRise), "---");
  EXPECT_TRUE(EndsWith(model.Value(R::MoonTransit), " UTC 4 January 2024")) << model.Value(R::MoonTransit);
  EXPECT_TRUE(EndsWith(model.Value(R::MoonSet), " UTC 4 January 2024")) << model.Value(R::MoonSet);

  // The day's own computation gives the next day's moonrise; the previous
  // day's gives the one just after midnight.
  model.Refresh(At(2024, 8, 29, 12), 0, 40, -5);
  EXPECT_EQ(model.Value(R::MoonRise), "00:02 UTC 29 August 2024");
}

TEST_F(MoreDataModel, AnEclipseOfTheLastTwentyEightDaysIsStillTheNextOne) {
  // Each eclipse is tried on both sides of the window. From 18 April, 28 days back is 21 March, so
  // the eclipse of 8 April still counts; from 8 May it is 10 April, already past that eclipse, and
  // the row goes on to October.
  const struct {
    TDateTime now;
    R row;
    const char* day;
    const char* kind;
  } cases[] = {
      {At(2024, 4, 18, 18), R::SunEclipse, "8 April 2024", "Total"},      // 10 days after
      {At(2024, 5, 8, 18), R::SunEclipse, "2 October 2024", "Circular"},  // 30 days after
      {At(2024, 4, 4), R::MoonEclipse, "25 March 2024", "Half shadow"},   // 10 days after
      {At(2024, 4, 24), R::MoonEclipse, "18 September 2024", "Partial"},  // 30 days after
  };
  for (const auto& c : cases) {
    model.Refresh(c.now, 0, 0, 0);
    EXPECT_TRUE(EndsWith(model.Value(c.row), std::string(" UTC ") + c.day)) << model.Value(c.row);
    EXPECT_EQ(model.Kind(c.row), c.kind) << c.day;
  }
}

TEST_F(MoreDataModel, AnErrorOfTheSeasonsLeavesEveryLabelAsItWas) {
  // Before any refresh: the design texts stay.
  EXPECT_THROW(model.Refresh(At(3001, 3, 1), 0, 0, 0), E_OutOfAlgorithRange);
  for (R row : kAllRows) EXPECT_EQ(model.Value(row), MoreDataRowInfo(row).ValueName);

  // The second half starts from filled labels, so a refresh that wrote some rows before throwing
  // would show up as a difference.
  model.Refresh(At(2024, 1, 1), 0, 0, 0);
  std::string before[kMoreDataRowCount];
  // Indexed by the enumerator's own value, which must therefore lie below kMoreDataRowCount.
  for (R row : kAllRows) before[static_cast<std::size_t>(row)] = model.Line(row);
  try {
    // The place differs from the refresh before, so rise and set texts written ahead of the error
    // would be likely to differ too.
    model.Refresh(At(3001, 3, 1), 0, 10, 10);
    // Reached only if Refresh returns normally; without it a missing exception would go unnoticed
    // here.
    ADD_FAILURE() << "no error";
  } catch (const E_OutOfAlgorithRange& e) {
    EXPECT_EQ(e.Message(), "Out of range of the algorithm");
  }
  for (R row : kAllRows) EXPECT_EQ(model.Line(row), before[static_cast<std::size_t>(row)]);
}

TEST(EclipseKindTexts, OnePerKindThatEachSearchGives) {
  // A null pointer marks a kind for which that search has no text, such as HalfShadow for the sun
  // or Noncentral for the moon.
  const struct {
    TEclipseKind kind;
    const char* sun;
    const char* moon;
  } cases[] = {
      {TEclipseKind::NoEclipse, nullptr, nullptr},
      {TEclipseKind::Partial, "Partial", "Partial"},
      {TEclipseKind::Noncentral, "Noncentral", nullptr},
      {TEclipseKind::Circular, "Circular", nullptr},
      {TEclipseKind::CircularTotal, "Circular total", nullptr},
      {TEclipseKind::Total, "Total", "Total"},
      {TEclipseKind::HalfShadow, nullptr, "Half shadow"},
  };
  for (const auto& c : cases) {
    const char* sun = SunEclipseKindText(c.kind);
    const char* moon = MoonEclipseKindText(c.kind);
    // A std::string must not be built from a null pointer, so "-" stands for null on both sides.
    // Going through std::string also compares the characters and not the addresses.
    EXPECT_EQ(sun ? std::string(sun) : "-", c.sun ? std::string(c.sun) : "-");
    EXPECT_EQ(moon ? std::string(moon) : "-", c.moon ? std::string(c.moon) : "-");
  }
}

}  // namespace

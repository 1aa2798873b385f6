// The lunar calendar window: its keys and chooser, today's mark, the place
// it shares with More Data and the offer of the time zone's city, and the
// details it shows from the model.
#include "moonui/qt/lunarcalendar.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <cstdlib>
#include <optional>

namespace {

class LunarCalendarWindow : public ::testing::Test {
protected:
  void SetUp() override {
    hooks.Now = [this] { return now; };
    hooks.ReadPlace = [this] { return place; };
    hooks.PlaceSaved = [this] { return saved; };
    hooks.WritePlace = [this](const TMoreDataPlace& p) {
      place = p;
      saved = true;
      ++writes;
    };
    hooks.Zone = TCalendarZone{[](TDateTime) { return -120; }, "Europe/Berlin"};
    hooks.ZoneCity = [](const std::string& zone) -> std::optional<TZoneCity> {
      if (zone == "Europe/Berlin") return TZoneCity{"Berlin", 52.5, -13.3667};
      return std::nullopt;
    };
    hooks.FirstDayOfWeek = 1;
  }
  void Create() {
    form = std::make_unique<TLunarCalendarForm>(hooks);
    form->ShowWindow();
  }
  int Day() const {
    int y = 0, m = 0, d = 0;
    DecodeDate(form->Selected(), y, m, d);
    return d;
  }

  TDateTime now = EncodeDate(2023, 8, 28) + EncodeTime(15, 0, 0, 0);
  TMoreDataPlace place{"Berlin", -13, 52};
  bool saved = true;
  int writes = 0;
  TCalendarHooks hooks;
  std::unique_ptr<TLunarCalendarForm> form;
};

TEST_F(LunarCalendarWindow, OpensOnTodayWithTheModelsMonthAndDetails) {
  Create();
  EXPECT_EQ(form->Selected(), EncodeDate(2023, 8, 28));
  EXPECT_EQ(form->cbo_month->currentIndex(), 7);
  EXPECT_EQ(form->edt_year->value(), 2023);
  const TCalendarMonth month = ComputeMonth(2023, 8, {52, -13}, *hooks.Zone, 1);
  ASSERT_EQ(form->Month().Days.size(), month.Days.size());
  EXPECT_EQ(form->Month().Phases.size(), month.Phases.size());
  QStringList expected;
  for (const TDetailLine& line : DetailLines(ComputeDay(2023, 8, 28, {52, -13}, *hooks.Zone)))
    expected << QString::fromStdString(line.Value);
  EXPECT_EQ(form->DetailTexts(), expected);
  EXPECT_TRUE(form->DetailTexts().contains(QStringLiteral("Full moon in 3 days 3 hours")));
  EXPECT_FALSE(form->btn_zonecity->isVisible());
}

TEST_F(LunarCalendarWindow, KeysMoveByDayWeekAndMonthAndHomeComesBack) {
  Create();
  const struct {
    Qt::Key key;
    TDateTime selected;
  } steps[] = {
      {Qt::Key_Right, EncodeDate(2023, 8, 29)},    {Qt::Key_Down, EncodeDate(2023, 9, 5)},
      {Qt::Key_Left, EncodeDate(2023, 9, 4)},      {Qt::Key_Up, EncodeDate(2023, 8, 28)},
      {Qt::Key_PageDown, EncodeDate(2023, 9, 28)}, {Qt::Key_PageUp, EncodeDate(2023, 8, 28)},
      {Qt::Key_PageUp, EncodeDate(2023, 7, 28)},   {Qt::Key_Home, EncodeDate(2023, 8, 28)},
  };
  for (const auto& step : steps) {
    QTest::keyClick(form.get(), step.key);
    EXPECT_EQ(form->Selected(), step.selected) << step.key;
    int y = 0, m = 0, d = 0;
    DecodeDate(step.selected, y, m, d);
    EXPECT_EQ(form->Month().Month, m) << step.key;
    EXPECT_EQ(form->cbo_month->currentIndex(), m - 1);
  }
  // The 31st a month on is the last day of that month.
  form->Select(EncodeDate(2024, 1, 31));
  QTest::keyClick(form.get(), Qt::Key_PageDown);
  EXPECT_EQ(form->Selected(), EncodeDate(2024, 2, 29));
  // The chooser: another year keeps the day.
  form->edt_year->setValue(2018);
  EXPECT_EQ(form->Selected(), EncodeDate(2018, 2, 28));
  EXPECT_TRUE(form->Month().Phases.size() >= 3);
}

TEST_F(LunarCalendarWindow, AClickSelectsADayAndCloseOnlyHides) {
  Create();
  QTest::mouseClick(form->grid, Qt::LeftButton, {}, form->grid->CellRect(3).center());
  EXPECT_EQ(form->Selected(), EncodeDate(2023, 8, 3));
  form->close();
  EXPECT_FALSE(form->isVisible());
  form->ShowWindow();
  EXPECT_EQ(form->Selected(), EncodeDate(2023, 8, 3));
}

TEST_F(LunarCalendarWindow, WithoutASavedPlaceOffersTheZonesCity) {
  saved = false;
  place = {};
  Create();
  ASSERT_TRUE(form->btn_zonecity->isVisible());
  EXPECT_TRUE(form->btn_zonecity->text().contains(QStringLiteral("Berlin")));
  QTest::mouseClick(form->btn_zonecity, Qt::LeftButton);
  EXPECT_EQ(writes, 1);
  // Whole degrees, longitude west: as More Data's fields take them.
  EXPECT_EQ(place.Name, "Berlin");
  EXPECT_EQ(place.Latitude, 52);
  EXPECT_EQ(place.Longitude, -13);
  EXPECT_FALSE(form->btn_zonecity->isVisible());
  EXPECT_TRUE(form->lbl_place->text().contains(QStringLiteral("Berlin")));
  EXPECT_TRUE(form->lbl_place->text().contains(QStringLiteral("Europe/Berlin")));
}

TEST_F(LunarCalendarWindow, AChangedPlaceIsReadOnTheNextShow) {
  Create();
  const QStringList berlin = form->DetailTexts();
  form->hide();
  place = {"Svalbard", -15, 78};
  now = EncodeDate(2024, 6, 21) + 0.5;
  form->ShowWindow();
  form->SelectToday();
  EXPECT_TRUE(form->DetailTexts().contains(QStringLiteral("sun up all day")));
  EXPECT_NE(form->DetailTexts(), berlin);
}

}  // namespace

// Apia skipped 30 December 2011: its cell says so and shows no picture, its
// details are "---", and the days around it are whole days. The window can
// be looked at: ORVALE_SHOTS=DIR writes its picture there.
TEST_F(LunarCalendarWindow, ASkippedDateShowsAsSkipped) {
  const TDateTime jump = EncodeDate(2011, 12, 30) + EncodeTime(10, 0, 0, 0);
  hooks.Zone = TCalendarZone{[jump](TDateTime u) { return u < jump ? 600 : -840; }, "Pacific/Apia"};
  place = {"Apia", 172, -14};
  now = EncodeDate(2011, 12, 31) + EncodeTime(12, 0, 0, 0);
  Create();
  EXPECT_EQ(form->Selected(), EncodeDate(2011, 12, 31));
  QTest::keyClick(form.get(), Qt::Key_Left);
  EXPECT_EQ(form->Selected(), EncodeDate(2011, 12, 30));
  for (const QString& text : form->DetailTexts()) EXPECT_EQ(text, QStringLiteral("---"));
  EXPECT_TRUE(form->grid->accessibleName().contains(QStringLiteral("a date skipped in this time zone")))
      << form->grid->accessibleName().toStdString();
  if (const char* dir = std::getenv("ORVALE_SHOTS")) {
    form->resize(form->sizeHint().expandedTo(QSize(560, 760)));
    form->grab().save(QString::fromUtf8(dir) + "/skipped.png");
  }
  QTest::keyClick(form.get(), Qt::Key_Left);
  EXPECT_EQ(form->Selected(), EncodeDate(2011, 12, 29));
  const QStringList before = form->DetailTexts();
  ASSERT_EQ(before.size(), 16);
  EXPECT_TRUE(before[9].startsWith(QStringLiteral("12 h 5"))) << before[9].toStdString();  // the day length
}

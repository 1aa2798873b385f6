// The lunar calendar window: its keys and chooser, today's mark, the place
// it shares with More Data and the offer of the time zone's city, and the
// details it shows from the model.
#include "moonui/qt/lunarcalendar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <cstdlib>
#include <optional>

#include "support/tab_chain.h"

namespace {

class LunarCalendarWindow : public ::testing::Test {
protected:
  void SetUp() override {
    hooks.Now = [this] { return now; };
    place.Set({"Berlin", -13, 52});
    hooks.Place = &place;
    hooks.SavePlace = [this](const TMoreDataPlace& p) {
      saved = p;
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
  TSharedPlace place;
  TMoreDataPlace saved;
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
  TCalendarDayDetails today = ComputeDay(2023, 8, 28, {52, -13}, *hooks.Zone);
  CountNextPhaseFromNow(today, now, *hooks.Zone);
  QStringList expected;
  for (const TDetailLine& line : DetailLines(today)) expected << QString::fromStdString(line.Value);
  EXPECT_EQ(form->DetailTexts(), expected);
  EXPECT_FALSE(form->btn_zonecity->isVisible());
}

// Today counts the next phase from now (the full moon of the 31st, 03:36
// CEST), by the minute while the window shows; another day from its
// midnight; at midnight today's mark moves on.
TEST_F(LunarCalendarWindow, TodaysNextPhaseCountsFromNowAndFollowsTheHeartbeat) {
  Create();
  EXPECT_EQ(form->DetailTexts().back(), QStringLiteral("Full moon in 2 days 12 hours"));
  now += 2.0 / 24;
  form->Beat(now);
  EXPECT_EQ(form->DetailTexts().back(), QStringLiteral("Full moon in 2 days 10 hours"));
  QTest::keyClick(form.get(), Qt::Key_Left);
  EXPECT_EQ(form->DetailTexts().back(), QStringLiteral("Full moon in 4 days 3 hours"));
  form->Beat(now + 1.0 / 24);
  EXPECT_EQ(form->DetailTexts().back(), QStringLiteral("Full moon in 4 days 3 hours"));
  QTest::keyClick(form.get(), Qt::Key_Home);
  now = EncodeDate(2023, 8, 31) + EncodeTime(3, 30, 0, 0);
  form->Beat(now);
  EXPECT_EQ(form->Selected(), EncodeDate(2023, 8, 28)) << "the selection stays";
  QTest::keyClick(form.get(), Qt::Key_Home);
  EXPECT_EQ(form->DetailTexts().back(), QStringLiteral("Full moon in 6 minutes"));
  now += 10.0 / 1440;
  form->Beat(now);
  EXPECT_EQ(form->DetailTexts().back(), QStringLiteral("Last quarter in 6 days 20 hours"));
}

TEST_F(LunarCalendarWindow, KeysMoveByDayWeekAndMonthAndHomeComesBack) {
  Create();
  // Each step starts from the day the previous one reached, so the order matters: Down takes 29
  // August over the month's end to 5 September.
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
  // 2018 is no leap year, so the selected 29 February becomes the 28th.
  EXPECT_EQ(form->Selected(), EncodeDate(2018, 2, 28));
  // February 2018 had no full moon, so three phases are all that can be asked for.
  EXPECT_TRUE(form->Month().Phases.size() >= 3);
}

// Opened from a window, the first time it goes beside that window, not over
// it; a place it was given before stays.
TEST_F(LunarCalendarWindow, OpensBesideTheWindowItWasOpenedFrom) {
  QWidget main;
  main.setFixedSize(242, 98);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  main.move(screen.topLeft() + QPoint(20, 10));
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  form = std::make_unique<TLunarCalendarForm>(hooks);
  form->resize(form->sizeHint().boundedTo(screen.size() - QSize(0, 140)));
  form->ShowWindow(&main);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  EXPECT_FALSE(form->frameGeometry().intersects(main.frameGeometry()))
      << "the calendar at " << form->x() << ", " << form->y() << " " << form->width() << "x" << form->height();
  form->hide();
  const QPoint kept = form->pos();
  main.move(main.pos() + QPoint(0, 200));
  form->ShowWindow(&main);
  EXPECT_EQ(form->pos(), kept);

  form = std::make_unique<TLunarCalendarForm>(hooks);
  form->move(30, 40);
  form->ShowWindow(&main);
  EXPECT_EQ(form->pos(), QPoint(30, 40));
}

TEST_F(LunarCalendarWindow, AClickSelectsADayAndCloseOnlyHides) {
  Create();
  QTest::mouseClick(form->grid, Qt::LeftButton, {}, form->grid->CellRect(3).center());
  EXPECT_EQ(form->Selected(), EncodeDate(2023, 8, 3));
  form->close();
  EXPECT_FALSE(form->isVisible());
  form->ShowWindow();
  // Showing the window again keeps the selected day; it doesn't jump back to today, the 28th.
  EXPECT_EQ(form->Selected(), EncodeDate(2023, 8, 3));
}

TEST_F(LunarCalendarWindow, WithoutASavedPlaceOffersTheZonesCity) {
  place.Set({});
  Create();
  ASSERT_TRUE(form->btn_zonecity->isVisible());
  EXPECT_TRUE(form->btn_zonecity->text().contains(QStringLiteral("Berlin")));
  QTest::mouseClick(form->btn_zonecity, Qt::LeftButton);
  EXPECT_EQ(writes, 1);
  // Whole degrees, longitude west: as More Data's fields take them.
  const TMoreDataPlace berlin{"Berlin", -13, 52};
  EXPECT_EQ(saved, berlin);
  EXPECT_EQ(place.Get(), berlin);
  EXPECT_FALSE(form->btn_zonecity->isVisible());
  EXPECT_TRUE(form->lbl_place->text().contains(QStringLiteral("Berlin")));
  EXPECT_TRUE(form->lbl_place->text().contains(QStringLiteral("Europe/Berlin")));
}

// The shared place's change shows at once while the window is open, and at
// the next show while it is hidden.
TEST_F(LunarCalendarWindow, AChangedPlaceShowsAtOnceOrOnTheNextShow) {
  Create();
  now = EncodeDate(2024, 6, 21) + 0.5;
  form->SelectToday();
  const QStringList berlin = form->DetailTexts();
  for (const bool open : {true, false}) {
    if (!open) form->hide();
    place.Set(open ? TMoreDataPlace{"Svalbard", -15, 78} : TMoreDataPlace{"Quito", 79, 0});
    if (!open) form->ShowWindow();
    const QString name = open ? QStringLiteral("Svalbard") : QStringLiteral("Quito");
    EXPECT_TRUE(form->lbl_place->text().contains(name)) << form->lbl_place->text().toStdString();
    EXPECT_NE(form->DetailTexts(), berlin) << open;
    EXPECT_EQ(form->DetailTexts().contains(QStringLiteral("sun up all day")), open);
  }
  // The unnamed 0/0 that closing More Data writes unasked is no place given:
  // the city is offered again.
  place.Set({});
  EXPECT_TRUE(form->btn_zonecity->isVisible());
  EXPECT_EQ(writes, 0);
}

// Every control by Tab, in the order of the screen: the title row, the
// offer of the zone's city where there is one, the month's grid (which
// takes the focus when the window opens).
TEST_F(LunarCalendarWindow, TabReachesEveryControlInScreenOrder) {
  for (const bool offered : {false, true}) {
    SCOPED_TRACE(offered ? "the zone's city offered" : "a place saved");
    if (offered) place.Set({});
    Create();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ASSERT_EQ(form->focusWidget(), form->grid);
    EXPECT_EQ(orvale_test::TabChain(*form),
              std::string("grid, btn_previous, cbo_month, edt_year, btn_next, btn_today") +
                  (offered ? ", btn_zonecity" : ""));
    // The buttons do what they say from the keyboard too.
    form->findChild<QPushButton*>(QStringLiteral("btn_next"))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(form->Selected(), EncodeDate(2023, 9, 28));
    form.reset();
  }
}

}  // namespace

// Apia skipped 30 December 2011: its cell says so and shows no picture, its
// details are "---", and the days around it are whole days. The window can
// be looked at: ORVALE_SHOTS=DIR writes its picture there.
TEST_F(LunarCalendarWindow, ASkippedDateShowsAsSkipped) {
  const TDateTime jump = EncodeDate(2011, 12, 30) + EncodeTime(10, 0, 0, 0);
  hooks.Zone = TCalendarZone{[jump](TDateTime u) { return u < jump ? 600 : -840; }, "Pacific/Apia"};
  place.Set({"Apia", 172, -14});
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

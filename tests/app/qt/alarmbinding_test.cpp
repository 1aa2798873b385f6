/*
 * Drives a TAlarmBinding between a real TAlarm and bare widgets, with no main window. The fixture
 * sets up the boxes and menu actions and then makes the binding; a test changes one side, by keys,
 * text or a triggered action, and reads the effect on the other. Lambdas stand for the clock's
 * texts and the confirmation, so Home gives fixed values and Enter can be counted.
 */
#include "app/qt/alarmbinding.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <QWidget>
#include <memory>

#include "platform/qt/maskedit.h"

namespace {

struct AlarmBindingTest : ::testing::Test {
  TAlarm alarm;
  std::unique_ptr<QWidget> panel = std::make_unique<QWidget>();
  // The panel is the Qt parent of both boxes and deletes them. The binding is declared last, so it
  // is destroyed first, while the alarm, boxes and actions it was given still exist.
  TMaskEdit* date = new TMaskEdit(panel.get());
  TMaskEdit* time = new TMaskEdit(panel.get());
  QAction timer3{"Alarm clock &on"};
  QAction s1{"&PC speaker"};
  QAction s2{"&Windows"};
  int confirms = 0;
  std::unique_ptr<TAlarmBinding> binding;

  void SetUp() override {
    time->setEditMask("!00:00:00;1; ");
    time->setText("00:00:00");
    TAlarmBindingHooks hooks;
    hooks.ClockDateText = [] { return QStringLiteral("24.12.1999"); };
    hooks.ClockTimeText = [] { return QStringLiteral("18:00:05"); };
    hooks.Confirm = [this] { ++confirms; };
    binding = std::make_unique<TAlarmBinding>(alarm, TAlarmControls{date, time, &timer3, &s1, &s2}, hooks);
  }
};

TEST_F(AlarmBindingTest, BoxesFeedTheAlarm) {
  EXPECT_EQ(alarm.DateText(), "  .  .    ");
  EXPECT_EQ(alarm.TimeText(), "00:00:00");
  date->setMaskedText("00.00.0000");  // as from the settings file
  EXPECT_EQ(alarm.DateText(), "00.00.0000");
  time->setFocus();
  time->setCursorPosition(0);
  // Four digits typed from position 0 fill hours and minutes, passing over the separator; the
  // seconds keep the 00 from SetUp, hence 07:30:00.
  QTest::keyClicks(time, "0730");
  EXPECT_EQ(alarm.TimeText(), "07:30:00");
  EXPECT_EQ(alarm.Tooltip(), "Your alarm clock will ring every day at: 07:30:00");
}

TEST_F(AlarmBindingTest, HomeTakesTheClocksTextsAndEnterConfirms) {
  QTest::keyClick(date, Qt::Key_Home);
  EXPECT_EQ(date->maskedText(), "24.12.1999");
  EXPECT_EQ(alarm.DateText(), "24.12.1999");
  QTest::keyClick(time, Qt::Key_Home);
  EXPECT_EQ(alarm.TimeText(), "18:00:05");
  EXPECT_EQ(confirms, 0);
  QTest::keyClick(date, Qt::Key_Return);
  QTest::keyClick(time, Qt::Key_Enter);
  EXPECT_EQ(confirms, 2);
}

TEST_F(AlarmBindingTest, MenuItemsCommandTheAlarmAndFollowIt) {
  EXPECT_FALSE(timer3.isChecked());
  EXPECT_FALSE(s1.isChecked());
  EXPECT_TRUE(s2.isChecked());

  timer3.trigger();
  EXPECT_TRUE(alarm.Armed());
  EXPECT_TRUE(timer3.isChecked());

  s1.trigger();
  EXPECT_TRUE(s1.isChecked());
  EXPECT_FALSE(s2.isChecked());
  s1.trigger();  // the checked item stays checked
  EXPECT_TRUE(s1.isChecked());
  EXPECT_TRUE(alarm.SoundPC());
  s2.trigger();
  EXPECT_FALSE(s1.isChecked());
  EXPECT_TRUE(s2.isChecked());

  // Changes made elsewhere (the settings file, the bell's double-click).
  alarm.SetSounds(true, true);
  // No click on either item leaves both checked, but the alarm can hold that state and the items
  // have to show it.
  EXPECT_TRUE(s1.isChecked() && s2.isChecked());
  alarm.Toggle();
  EXPECT_FALSE(timer3.isChecked());
}

TEST_F(AlarmBindingTest, SwitchingOffThroughTheMenuStopsTheRinging) {
  date->setMaskedText("00.00.0000");
  time->setMaskedText("07:30:00");
  timer3.trigger();
  // 100 ms past the full second: the alarm matches the second, not the exact instant.
  alarm.Check(EncodeDate(1999, 12, 24) + EncodeTime(7, 30, 0, 100));
  ASSERT_TRUE(alarm.AlarmRinging());
  timer3.trigger();
  EXPECT_FALSE(alarm.AlarmRinging());
  EXPECT_FALSE(timer3.isChecked());
}

}  // namespace

#include "app/alarm.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/traytooltip.h"
#include "support/worked.h"

namespace {

using orvale_test::At;

struct TRecordedSounds : TAlarmSounds {
  int waves = 0;
  int beeps = 0;
  void PlayWave() override { ++waves; }
  void Beep() override { ++beeps; }
};

// An armed alarm and the ticks of the clock window, each checking and then
// sounding, as the tick does.
struct AlarmTest : ::testing::Test {
  TAlarm alarm;
  TRecordedSounds sounds;

  void Arm(const char* date, const char* time) {
    alarm.SetDateText(date);
    alarm.SetTimeText(time);
    alarm.SetArmed(true);
  }
  // Ticks at the given instants; returns the index of the first one after
  // which the alarm rang, -1 for none.
  int FirstRingingTick(const std::vector<const char*>& ticks) {
    for (std::size_t i = 0; i < ticks.size(); ++i) {
      Tick(ticks[i]);
      if (alarm.AlarmRinging()) return static_cast<int>(i);
    }
    return -1;
  }
  void Tick(const char* at) {
    alarm.Check(At(at));
    alarm.Sound(sounds);
  }
};

TEST_F(AlarmTest, OnceOnlyAlarmGoesOffAtItsSecondOfItsDay) {
  Arm("24.12.1999", "18:00:00");
  EXPECT_EQ(FirstRingingTick({"24.12.1999 17:59:58.300", "24.12.1999 17:59:59.300", "24.12.1999 18:00:00.300",
                              "24.12.1999 18:00:01.300"}),
            2);
}

TEST_F(AlarmTest, OnceOnlyAlarmIgnoresTheSameTimeOnOtherDays) {
  Arm("24.12.1999", "18:00:00");
  EXPECT_EQ(FirstRingingTick({"23.12.1999 17:59:59.500", "23.12.1999 18:00:00.500", "23.12.1999 18:00:01.500",
                              "25.12.1999 17:59:59.500", "25.12.1999 18:00:00.500", "24.12.2000 18:00:00.500"}),
            -1);
}

TEST_F(AlarmTest, EveryDayAlarmGoesOffAtItsTimeOnAnyDay) {
  for (const char* day : {"01.01.2000", "29.02.2000", "24.12.2024"}) {
    SCOPED_TRACE(day);
    alarm = TAlarm();
    Arm("00.00.0000", "07:30:00");
    const std::string d = day;
    const std::string before = d + " 07:29:59.999", at = d + " 07:30:00.000", after = d + " 07:30:01.000";
    EXPECT_EQ(FirstRingingTick({before.c_str(), at.c_str(), after.c_str()}), 1);
  }
}

// A tick that skips across midnight covers the end of one day and the start
// of the next: the every-day time may lie on either side.
TEST_F(AlarmTest, EveryDayAlarmCaughtByATickThatSkipsAcrossMidnight) {
  struct Case {
    const char* time;
    const char* previous;
    const char* next;
  } cases[] = {
      {"00:00:00", "31.12.1999 23:59:59.800", "01.01.2000 00:00:01.200"},  // the new day's first second
      {"23:59:59", "31.12.1999 23:59:58.800", "01.01.2000 00:00:01.200"},  // the old day's last second
      {"23:59:30", "28.02.2000 23:59:20.000", "29.02.2000 00:00:10.000"},  // a late tick into a leap day
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    alarm = TAlarm();
    Arm("00.00.0000", c.time);
    EXPECT_EQ(FirstRingingTick({c.previous, c.next}), 1);
  }
}

// A tick that comes late (a slow tick, a blocked time request) still rings
// for the seconds it skipped, up to a minute.
TEST_F(AlarmTest, SkippedSecondStillRings) {
  struct Case {
    const char* previous;
    const char* next;
  } cases[] = {
      {"24.12.1999 17:59:59.900", "24.12.1999 18:00:01.100"},  // timer jitter
      {"24.12.1999 17:59:30.000", "24.12.1999 18:00:15.000"},  // a 45 s time request
      {"24.12.1999 17:59:05.000", "24.12.1999 18:00:05.000"},  // exactly a minute
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.next);
    alarm = TAlarm();
    Arm("24.12.1999", "18:00:00");
    EXPECT_EQ(FirstRingingTick({c.previous, c.next}), 1);
  }
}

TEST_F(AlarmTest, GapOfMoreThanAMinuteDoesNotRingLate) {
  Arm("24.12.1999", "18:00:00");
  // Suspended from 17:59 to 18:01; the tick after resuming and the ones
  // after it stay silent.
  EXPECT_EQ(FirstRingingTick({"24.12.1999 17:59:00.000", "24.12.1999 18:01:00.500", "24.12.1999 18:01:01.500"}), -1);
  // But the tick that lands on the alarm's own second rings, however long
  // the gap before it.
  alarm = TAlarm();
  Arm("24.12.1999", "18:00:00");
  EXPECT_EQ(FirstRingingTick({"23.12.1999 09:00:00.000", "24.12.1999 18:00:00.700"}), 1);
}

TEST_F(AlarmTest, FirstTickMatchesOnlyItsOwnSecond) {
  Arm("24.12.1999", "18:00:00");
  EXPECT_EQ(FirstRingingTick({"24.12.1999 18:00:01.000"}), -1);
  alarm = TAlarm();
  Arm("24.12.1999", "18:00:00");
  EXPECT_EQ(FirstRingingTick({"24.12.1999 18:00:00.999"}), 0);
}

TEST_F(AlarmTest, ClockSetBackMatchesOnlyTheSecondOfEachTick) {
  Arm("24.12.1999", "18:00:00");
  // Set back from 18:00:30 to 17:59:59: the seconds in between are not a
  // span to catch up; the next second rings as usual.
  EXPECT_EQ(FirstRingingTick({"24.12.1999 18:00:30.000", "24.12.1999 17:59:59.000", "24.12.1999 18:00:00.000"}), 2);
  // Set back onto the alarm's own second: that tick rings, though its second
  // lies before the previous tick's.
  for (const char* date : {"24.12.1999", "00.00.0000"}) {
    SCOPED_TRACE(date);
    alarm = TAlarm();
    Arm(date, "18:00:00");
    EXPECT_EQ(FirstRingingTick({"24.12.1999 18:00:30.000", "24.12.1999 18:00:00.400"}), 1);
  }
}

TEST_F(AlarmTest, TwoTicksInOneSecondRingOnce) {
  Arm("24.12.1999", "18:00:00");
  Tick("24.12.1999 18:00:00.010");
  ASSERT_TRUE(alarm.AlarmRinging());
  alarm.Toggle();
  alarm.Toggle();
  Tick("24.12.1999 18:00:00.990");
  EXPECT_FALSE(alarm.AlarmRinging());
}

TEST_F(AlarmTest, TextsThatAreNoDateOrTimeNeverRing) {
  struct Case {
    const char* date;
    const char* time;
    const char* tick;
  } cases[] = {
      {"31.02.1999", "18:00:00", "03.03.1999 18:00:00.000"},  // no such day, nor its overflow
      {"29.02.1900", "18:00:00", "01.03.1900 18:00:00.000"}, {"00.12.1999", "18:00:00", "30.11.1999 18:00:00.000"},
      {"24.00.1999", "18:00:00", "24.12.1998 18:00:00.000"}, {"24.12.0000", "18:00:00", "24.12.1999 18:00:00.000"},
      {"  .  .    ", "18:00:00", "24.12.1999 18:00:00.000"}, {"00.00.0000", "24:00:00", "25.12.1999 00:00:00.000"},
      {"00.00.0000", "07:60:00", "24.12.1999 08:00:00.000"}, {"00.00.0000", "07:30:60", "24.12.1999 07:31:00.000"},
      {"00.00.0000", "7:30:00 ", "24.12.1999 07:30:00.000"}, {"00.00.0000", "07.30.00", "24.12.1999 07:30:00.000"},
      {"24.12.1999", "  :  :  ", "24.12.1999 00:00:00.000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.date) + " " + c.time);
    alarm = TAlarm();
    Arm(c.date, c.time);
    EXPECT_EQ(FirstRingingTick({c.tick}), -1);
  }
  // A leap day that exists does ring.
  alarm = TAlarm();
  Arm("29.02.2000", "18:00:00");
  EXPECT_EQ(FirstRingingTick({"29.02.2000 18:00:00.000"}), 0);
}

TEST_F(AlarmTest, TextsChangedAfterArmingAreWhatCounts) {
  Arm("24.12.1999", "18:00:00");
  alarm.SetTimeText("18:00:05");
  EXPECT_EQ(FirstRingingTick({"24.12.1999 18:00:00.000", "24.12.1999 18:00:04.000", "24.12.1999 18:00:05.000"}), 2);
}

TEST_F(AlarmTest, UnarmedAlarmDoesNotRingAndArmingLaterDoesNotRingForThePast) {
  alarm.SetDateText("24.12.1999");
  alarm.SetTimeText("18:00:00");
  Tick("24.12.1999 18:00:00.100");
  EXPECT_FALSE(alarm.AlarmRinging());
  alarm.SetArmed(true);
  Tick("24.12.1999 18:00:01.100");
  EXPECT_FALSE(alarm.AlarmRinging());
  EXPECT_EQ(sounds.waves + sounds.beeps, 0);
}

TEST_F(AlarmTest, RingingSoundsAtEveryTickUntilSwitchedOffAndSwitchingOnDoesNotResume) {
  Arm("00.00.0000", "07:30:00");
  Tick("24.12.1999 07:29:59.500");
  EXPECT_EQ(sounds.waves, 0);
  Tick("24.12.1999 07:30:00.500");
  Tick("24.12.1999 07:30:01.500");
  Tick("24.12.1999 07:30:02.500");
  EXPECT_EQ(sounds.waves, 3);
  EXPECT_EQ(sounds.beeps, 0);

  alarm.Toggle();  // off
  EXPECT_FALSE(alarm.Armed());
  EXPECT_FALSE(alarm.AlarmRinging());
  Tick("24.12.1999 07:30:03.500");
  EXPECT_EQ(sounds.waves, 3);

  alarm.Toggle();  // on again: waits for the next match, tomorrow
  EXPECT_TRUE(alarm.Armed());
  EXPECT_FALSE(alarm.AlarmRinging());
  Tick("24.12.1999 07:30:04.500");
  Tick("25.12.1999 07:29:59.500");
  EXPECT_EQ(sounds.waves, 3);
  Tick("25.12.1999 07:30:00.500");
  EXPECT_EQ(sounds.waves, 4);
}

TEST_F(AlarmTest, SwitchingOffFromTheSettingsAlsoSilences) {
  Arm("00.00.0000", "07:30:00");
  Tick("24.12.1999 07:30:00.500");
  ASSERT_TRUE(alarm.AlarmRinging());
  alarm.SetArmed(false);
  EXPECT_FALSE(alarm.AlarmRinging());
}

TEST_F(AlarmTest, EachChosenSoundPlaysOncePerTick) {
  struct Case {
    bool pc, w;
    int beeps, waves;
  } cases[] = {{false, true, 1, 0}, {true, false, 0, 1}, {true, true, 1, 1}, {false, false, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "pc " << c.pc << " w " << c.w);
    alarm = TAlarm();
    sounds = {};
    alarm.SetSounds(c.pc, c.w);
    Arm("00.00.0000", "07:30:00");
    Tick("24.12.1999 07:30:00.500");
    Tick("24.12.1999 07:30:01.500");
    EXPECT_EQ(sounds.beeps, 2 * (c.pc ? 1 : 0));
    EXPECT_EQ(sounds.waves, 2 * (c.w ? 1 : 0));
    EXPECT_TRUE(alarm.AlarmRinging());
  }
}

TEST(AlarmSoundChoice, ClicksAreExclusiveAndTheFileMayGiveBothOrNeither) {
  TAlarm alarm;
  int changes = 0;
  alarm.OnChange = [&] { ++changes; };
  EXPECT_FALSE(alarm.SoundPC());
  EXPECT_TRUE(alarm.SoundW());

  alarm.ClickPCSpeaker();
  EXPECT_TRUE(alarm.SoundPC());
  EXPECT_FALSE(alarm.SoundW());
  alarm.ClickPCSpeaker();  // clicking the checked item keeps it checked
  EXPECT_TRUE(alarm.SoundPC());
  EXPECT_FALSE(alarm.SoundW());
  alarm.ClickWindows();
  EXPECT_FALSE(alarm.SoundPC());
  EXPECT_TRUE(alarm.SoundW());

  alarm.SetSounds(true, true);
  EXPECT_TRUE(alarm.SoundPC() && alarm.SoundW());
  alarm.ClickWindows();
  EXPECT_FALSE(alarm.SoundPC());
  EXPECT_TRUE(alarm.SoundW());
  alarm.SetSounds(false, false);
  EXPECT_FALSE(alarm.SoundPC() || alarm.SoundW());
  alarm.ClickPCSpeaker();
  EXPECT_TRUE(alarm.SoundPC());
  EXPECT_FALSE(alarm.SoundW());
  EXPECT_EQ(changes, 6);  // every change, and no call for the click that changed nothing

  alarm.Toggle();
  alarm.Toggle();
  EXPECT_EQ(changes, 8);
}

TEST(AlarmConfirm, WarnsWhileEitherBoxHasASpace) {
  struct Case {
    const char* date;
    const char* time;
    bool warns;
  } cases[] = {
      {"  .  .    ", "00:00:00", true},  // the boxes as at start
      {"24.12.199 ", "18:00:00", true},  {"24.12.1999", "18:0 :00", true},
      {"24.12.1999", "  :  :  ", true},  {"24.12.1999", "18:00:00", false},
      {"00.00.0000", "07:30:00", false}, {"31.02.1999", "18:00:00", false},  // accepted; it just never rings
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.date) + " " + c.time);
    TAlarm alarm;
    alarm.SetDateText(c.date);
    alarm.SetTimeText(c.time);
    if (c.warns) {
      ASSERT_NE(alarm.ConfirmWarning(), nullptr);
      EXPECT_STREQ(alarm.ConfirmWarning(),
                   "Please leave no spaces in DATE and TIME boxes. If you want alarm clock to ring every day, "
                   "please enter the zeros in DATE box (i.e.:00.00.0000)!");
    } else {
      EXPECT_EQ(alarm.ConfirmWarning(), nullptr);
    }
    EXPECT_FALSE(alarm.Armed());  // confirming never arms
  }
}

TEST(AlarmTooltip, FollowsTheTexts) {
  TAlarm alarm;
  EXPECT_EQ(alarm.DateText(), "  .  .    ");
  EXPECT_EQ(alarm.TimeText(), "00:00:00");
  EXPECT_EQ(alarm.Tooltip(), "Your alarm clock will ring at:   .  .     00:00:00");

  const auto revision = alarm.Revision();
  alarm.SetDateText("24.12.1999");
  alarm.SetTimeText("18:00:00");
  EXPECT_EQ(alarm.Tooltip(), "Your alarm clock will ring at: 24.12.1999 18:00:00");
  EXPECT_NE(alarm.Revision(), revision);

  alarm.SetDateText("00.00.0000");
  alarm.SetTimeText("07:30:00");
  EXPECT_EQ(alarm.Tooltip(), "Your alarm clock will ring every day at: 07:30:00");

  const auto unchanged = alarm.Revision();
  alarm.SetTimeText("07:30:00");
  alarm.SetArmed(true);
  EXPECT_EQ(alarm.Revision(), unchanged);
}

}  // namespace

namespace {

// What a ringing alarm tells beside its sound, in the tray's tooltip first.
TEST_F(AlarmTest, ARingingAlarmTellsTheTimeItRingsForAheadOfTheMoon) {
  struct Case {
    const char* date;
    const char* time;
    const char* tick;
    const char* moon;
    const char* tooltip;
  };
  const Case cases[] = {
      {"00.00.0000", "07:30:00", "24.12.1999 07:30:00.200", "", "Your alarm clock is ringing (07:30:00)"},
      {"24.12.1999", "18:00:00", "24.12.1999 18:00:00.200", "Moon 78%, waning",
       "Your alarm clock is ringing (24.12.1999 18:00:00)\nMoon 78%, waning"},
      // Silent: the moon alone, or nothing.
      {"24.12.1999", "18:00:00", "24.12.1999 17:00:00.200", "Moon 78%, waning", "Moon 78%, waning"},
      {"24.12.1999", "18:00:00", "24.12.1999 17:00:00.200", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.date) + " " + c.time + " at " + c.tick);
    TAlarm fresh;
    fresh.SetDateText(c.date);
    fresh.SetTimeText(c.time);
    fresh.SetArmed(true);
    fresh.Check(At(c.tick));
    EXPECT_EQ(TrayTooltip(fresh, c.moon), c.tooltip);
  }
}

TEST_F(AlarmTest, TheRingingTimeIsTheOneItWentOffForUntilSwitchedOff) {
  Arm("00.00.0000", "07:30:00");
  EXPECT_EQ(alarm.RingingTime(), "");
  Tick("24.12.1999 07:30:00.200");
  ASSERT_TRUE(alarm.AlarmRinging());
  // Editing the box while it rings changes the next alarm, not this one.
  alarm.SetTimeText("08:00:00");
  Tick("24.12.1999 07:30:01.200");
  EXPECT_EQ(alarm.RingingTime(), "07:30:00");
  alarm.Toggle();
  EXPECT_EQ(alarm.RingingTime(), "");
  EXPECT_EQ(TrayTooltip(alarm), "");
}

}  // namespace

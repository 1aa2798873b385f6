#include "app/settings.h"

#include <gtest/gtest.h>

#include "fixtures/scratch_dir.h"

namespace {

// Every key of the table with its design value, in the close's write order.
const char* const kDefaultFile =
    "[Form]\n"
    "Left=258\n"
    "Top=130\n"
    "[Edit2]\n"
    "Text=\"  .  .    \"\n"
    "[Edit1]\n"
    "Text=-1\n"
    "[Edit3]\n"
    "Text=00:00:00\n"
    "[StayOnTop]\n"
    "Checked=0\n"
    "[Clock]\n"
    "Checked=0\n"
    "[Run]\n"
    "Checked=0\n"
    "[Timer]\n"
    "On=0\n"
    "[Sound]\n"
    "PC=0\n"
    "W=1\n"
    "[Host]\n"
    "S=0\n"
    "G=0\n"
    "[Try]\n"
    "Y=0\n"
    "[Form5]\n"
    "Top=204\n"
    "Left=215\n";

void ExpectDesignDefaults(const TSettings& s) {
  EXPECT_EQ(s.FormLeft, 258);
  EXPECT_EQ(s.FormTop, 130);
  EXPECT_EQ(s.ClockLeft, 215);
  EXPECT_EQ(s.ClockTop, 204);
  EXPECT_FALSE(s.StayOnTop);
  EXPECT_FALSE(s.ClockMode);
  EXPECT_FALSE(s.RunAtStartup);
  EXPECT_FALSE(s.AlarmOn);
  EXPECT_FALSE(s.SoundPcSpeaker);
  EXPECT_TRUE(s.SoundWave);
  EXPECT_FALSE(s.SaveHostName);
  EXPECT_FALSE(s.GetAndSetAtStartup);
  EXPECT_FALSE(s.MinimizeToTray);
  EXPECT_EQ(s.AlarmDate, "  .  .    ");
  EXPECT_EQ(s.AlarmTime, "00:00:00");
  EXPECT_EQ(s.SelectedServer, -1);
}

TEST(Settings, NoFileGivesTheDesignDefaults) {
  TScratchDir dir;
  const TIniFile ini(dir.File(kSettingsFileName));
  TSettings s;
  ReadMainWindowSettings(ini, s);
  ReadClockWindowSettings(ini, s);
  ExpectDesignDefaults(s);
  const TLocationSettings location = ReadLocationSettings(ini);
  EXPECT_EQ(location.Name, "");
  EXPECT_EQ(location.Longitude, 0);
  EXPECT_EQ(location.Latitude, 0);
  EXPECT_TRUE(dir.List().empty());
}

TEST(Settings, FileWrittenFromScratchHoldsEveryKeyInOrder) {
  TScratchDir dir;
  TIniFile ini(dir.File(kSettingsFileName));
  WriteSettings(ini, TSettings{});
  EXPECT_EQ(dir.Read(kSettingsFileName), kDefaultFile);
  EXPECT_EQ(ini.FileName(), dir.Path() + "OV_INI.ini");

  // The More Data window's keys come after, where it first wrote them.
  WriteLocationSettings(ini, {"Home", -13, 52});
  EXPECT_EQ(dir.Read(kSettingsFileName),
            std::string(kDefaultFile) + "[Location]\nName=Home\nLongitude=-13\nLatitude=52\n");
}

TEST(Settings, EveryValueReadsBackAsWritten) {
  TScratchDir dir;
  TIniFile ini(dir.File(kSettingsFileName));
  TSettings written;
  written.FormLeft = -1200;
  written.FormTop = 40;
  written.StayOnTop = true;
  written.ClockMode = true;
  written.RunAtStartup = true;
  written.AlarmOn = true;
  written.SoundPcSpeaker = true;
  written.SoundWave = false;
  written.SaveHostName = true;
  written.GetAndSetAtStartup = true;
  written.MinimizeToTray = true;
  written.AlarmDate = "24.12.2025";
  written.AlarmTime = "07:30:00";
  written.SelectedServer = 3;
  written.ClockTop = 1;
  written.ClockLeft = 2;
  WriteSettings(ini, written);

  TSettings read;
  ReadMainWindowSettings(ini, read);
  ReadClockWindowSettings(ini, read);
  EXPECT_EQ(read.FormLeft, -1200);
  EXPECT_EQ(read.FormTop, 40);
  EXPECT_TRUE(read.StayOnTop && read.ClockMode && read.RunAtStartup && read.AlarmOn && read.SoundPcSpeaker &&
              read.SaveHostName && read.GetAndSetAtStartup && read.MinimizeToTray);
  EXPECT_FALSE(read.SoundWave);
  EXPECT_EQ(read.AlarmDate, "24.12.2025");
  EXPECT_EQ(read.AlarmTime, "07:30:00");
  EXPECT_EQ(read.SelectedServer, 3);
  EXPECT_EQ(read.ClockTop, 1);
  EXPECT_EQ(read.ClockLeft, 2);

  WriteLocationSettings(ini, {"  Gaithersburg, MD  ", 77, -39});
  const TLocationSettings location = ReadLocationSettings(ini);
  EXPECT_EQ(location.Name, "  Gaithersburg, MD  ");
  EXPECT_EQ(location.Longitude, 77);
  EXPECT_EQ(location.Latitude, -39);
}

TEST(Settings, OddFileReadsWhatItCanAndDefaultsTheRest) {
  TScratchDir dir;
  dir.Write(kSettingsFileName,
            "[FORM]\r\n"
            "left=0x10\r\n"
            "TOP=-20\r\n"
            "[stayontop]\r\n"
            "checked=2\r\n"
            "[Clock]\r\n"
            "Checked=0x1\r\n"
            "[Sound]\r\n"
            "PC=abc\r\n"  // not an integer: the default, false
            "W=abc\r\n"   // the default, true
            "[Host]\r\n"
            "S=1\r\n"
            "[Edit1]\r\n"
            "Text=7\r\n"
            "[Form5]\r\n"
            "Top=junk\r\n"
            "\x01\x02\xff garbage without an equals sign\r\n"
            "Left=99");
  const TIniFile ini(dir.File(kSettingsFileName));
  TSettings s;
  ReadMainWindowSettings(ini, s);
  ReadClockWindowSettings(ini, s);
  EXPECT_EQ(s.FormLeft, 16);
  EXPECT_EQ(s.FormTop, -20);
  EXPECT_TRUE(s.StayOnTop);
  EXPECT_TRUE(s.ClockMode);
  EXPECT_FALSE(s.SoundPcSpeaker);
  EXPECT_TRUE(s.SoundWave);
  EXPECT_TRUE(s.SaveHostName);
  EXPECT_EQ(s.SelectedServer, 7);
  EXPECT_EQ(s.ClockTop, 204);
  EXPECT_EQ(s.ClockLeft, 99);
  EXPECT_EQ(s.AlarmTime, "00:00:00");
}

TEST(Settings, BothSoundsAsTheFileSays) {
  TScratchDir dir;
  dir.Write(kSettingsFileName, "[Sound]\nPC=1\nW=1\n");
  const TIniFile ini(dir.File(kSettingsFileName));
  TSettings s;
  ReadMainWindowSettings(ini, s);
  EXPECT_TRUE(s.SoundPcSpeaker);
  EXPECT_TRUE(s.SoundWave);
}

TEST(Settings, RefusedWriteThrowsWithThePath) {
  TScratchDir dir;
  dir.Write("file", "");
  const std::string path = dir.File("file") + "/" + kSettingsFileName;
  TIniFile ini(path);
  try {
    WriteSettings(ini, TSettings{});
    ADD_FAILURE() << "no exception";
  } catch (const EIniFileException& e) {
    EXPECT_EQ(e.Message(), "Unable to write to " + path);
  }
  EXPECT_THROW(WriteLocationSettings(ini, {}), EIniFileException);
}

}  // namespace

/*
 * Pins down the settings file: which keys it has, their order, their defaults, and what comes back
 * from missing, odd or unwritable files. The table tests walk kSettingsKeys and kLocationKeys
 * beside lists written by hand, so a renamed, moved or rebound key fails at its position. The file
 * tests go through TIniFile in a scratch directory, writing settings and comparing the text, or
 * storing text and running the readings on it. Each reading fills only its own window's part of a
 * TSettings, so a test runs as many of them on one object as it needs.
 */
#include "app/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <variant>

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
    "Left=215\n"
    "[View]\n"
    "Southern=0\n"
    "Phases=0\n"
    "[Calendar]\n"
    "Left=-1\n"
    "Top=-1\n"
    "[Check]\n"
    "Every=0\n"
    "Keep=0\n"
    "Compare=0\nAuthenticated=0\n[Nts]\nCaFile=\n";

// The expected values are literals, not a second TSettings, so a changed initialiser in the struct
// fails here instead of agreeing with itself.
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
  EXPECT_FALSE(s.Southern);
  EXPECT_EQ(s.CheckEvery, 0);
  EXPECT_FALSE(s.KeepClockSet);
  EXPECT_FALSE(s.CheckByComparing);
}

// The settings file as the program has always written it, written out here
// by hand so that a change to the table in app/settings.h shows: its keys in
// the order the program reads them, each with the value it holds and its
// default as the file would say it. Stored files depend on every name.
struct TDocumentedKey {
  const char* section;
  const char* key;
  // A variant of member pointers, one alternative for each value type. Comparing two of them
  // checks both the type and the field.
  TSettingKey<TSettings>::TMember member;
  // In the form DefaultText returns: numbers in decimal, switches as 0 or 1, text without the
  // quotes the file may put around it.
  const char* default_text;
};
// Compared with kSettingsKeys index by index, so the order of the rows counts as much as their
// content. Sections need not be contiguous: Try Y stands between the two Host keys.
const TDocumentedKey kDocumentedReading[] = {
    {"Form", "Left", &TSettings::FormLeft, "258"},
    {"Form", "Top", &TSettings::FormTop, "130"},
    {"StayOnTop", "Checked", &TSettings::StayOnTop, "0"},
    {"Clock", "Checked", &TSettings::ClockMode, "0"},
    {"Run", "Checked", &TSettings::RunAtStartup, "0"},
    {"Timer", "On", &TSettings::AlarmOn, "0"},
    {"Sound", "PC", &TSettings::SoundPcSpeaker, "0"},
    {"Sound", "W", &TSettings::SoundWave, "1"},
    {"Host", "S", &TSettings::SaveHostName, "0"},
    {"Try", "Y", &TSettings::MinimizeToTray, "0"},
    {"Host", "G", &TSettings::GetAndSetAtStartup, "0"},
    {"Edit2", "Text", &TSettings::AlarmDate, "  .  .    "},
    {"Edit3", "Text", &TSettings::AlarmTime, "00:00:00"},
    {"Edit1", "Text", &TSettings::SelectedServer, "-1"},
    {"Form5", "Top", &TSettings::ClockTop, "204"},
    {"Form5", "Left", &TSettings::ClockLeft, "215"},
    {"View", "Southern", &TSettings::Southern, "0"},
    {"View", "Phases", &TSettings::TellPhases, "0"},
    {"Calendar", "Left", &TSettings::CalendarLeft, "-1"},
    {"Calendar", "Top", &TSettings::CalendarTop, "-1"},
    {"Check", "Every", &TSettings::CheckEvery, "0"},
    {"Check", "Keep", &TSettings::KeepClockSet, "0"},
    {"Check", "Compare", &TSettings::CheckByComparing, "0"},
    {"Check", "Authenticated", &TSettings::KeepOnlyAuthenticated, "0"},
    {"Nts", "CaFile", &TSettings::NtsCaFile, ""},
};
// The close's writing, which differs from the reading.
const char* const kDocumentedWriting[] = {
    "Form Left",     "Form Top",     "Edit2 Text",  "Edit1 Text", "Edit3 Text",    "StayOnTop Checked",
    "Clock Checked", "Run Checked",  "Timer On",    "Sound PC",   "Sound W",       "Host S",
    "Host G",        "Try Y",        "Form5 Top",   "Form5 Left", "View Southern", "View Phases",
    "Calendar Left", "Calendar Top", "Check Every", "Check Keep", "Check Compare", "Check Authenticated",
    "Nts CaFile",
};

// Section and key joined by a space, the form in which kDocumentedWriting lists them, so one
// string comparison covers both. A template because the settings and the location table hold
// different structs.
template <typename Values>
std::string Name(const TSettingKey<Values>& key) {
  return std::string(key.Section) + " " + key.Key;
}

// The default is not taken from the key: it is what the member holds in a freshly made Values. A
// changed initialiser in the struct therefore shows up against default_text.
template <typename Values>
std::string DefaultText(const TSettingKey<Values>& key) {
  return std::visit(
      [](auto member) {
        const Values design{};
        const auto& value = design.*member;
        // The branch must be chosen at compile time, since std::to_string does not accept a
        // string. Both branches yield std::string, as std::visit needs one result type for all
        // alternatives. The reference and const are stripped first, or the comparison with
        // std::string would never hold.
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, std::string>)
          return value;
        else
          return std::to_string(int(value));
      },
      key.Member);
}

TEST(SettingsTable, ReadsTheKeysInTheDocumentedOrderIntoTheirValues) {
  // An assertion, not an expectation: the loop uses one index for both tables and would run past
  // the shorter one.
  ASSERT_EQ(kSettingsKeys.size(), std::size(kDocumentedReading));
  for (std::size_t i = 0; i < kSettingsKeys.size(); ++i) {
    const TSettingKey<TSettings>& key = kSettingsKeys[i];
    const TDocumentedKey& documented = kDocumentedReading[i];
    SCOPED_TRACE("reading position " + std::to_string(i));
    EXPECT_EQ(Name(key), std::string(documented.section) + " " + documented.key);
    EXPECT_TRUE(key.Member == documented.member) << Name(key) << " holds another value";
    EXPECT_EQ(DefaultText(key), documented.default_text) << Name(key);
    // The clock window reads its own place, the Moon information window its
    // view, each when it is created.
    const std::string section = key.Section;
    // The section alone decides the expected reading. Those not named here, Check and Nts among
    // them, belong to the main window.
    EXPECT_EQ(key.Reading, section == "Form5"      ? TSettingsReading::ClockWindow
                           : section == "View"     ? TSettingsReading::MoonWindow
                           : section == "Calendar" ? TSettingsReading::CalendarWindow
                                                   : TSettingsReading::MainWindow)
        << Name(key);
  }
}

TEST(SettingsTable, WritesTheKeysInTheDocumentedOrder) {
  // The elements are dereferenced below: the order refers to keys and does not hold them directly.
  const auto order = WriteOrder(kSettingsKeys);
  ASSERT_EQ(order.size(), std::size(kDocumentedWriting));
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(Name(*order[i]), kDocumentedWriting[i]) << i;
}

TEST(SettingsTable, TheMoreDataWindowsPlaceIsReadAndWrittenInOneOrder) {
  const struct {
    const char* name;
    TSettingKey<TMoreDataPlace>::TMember member;
  } documented[] = {
      {"Location Name", &TMoreDataPlace::Name},
      {"Location Longitude", &TMoreDataPlace::Longitude},
      {"Location Latitude", &TMoreDataPlace::Latitude},
  };
  const auto order = WriteOrder(kLocationKeys);
  ASSERT_EQ(kLocationKeys.size(), std::size(documented));
  for (std::size_t i = 0; i < kLocationKeys.size(); ++i) {
    EXPECT_EQ(Name(kLocationKeys[i]), documented[i].name);
    // The same index serves for reading and writing, because this table has one order for both.
    EXPECT_EQ(Name(*order[i]), documented[i].name);
    EXPECT_TRUE(kLocationKeys[i].Member == documented[i].member) << documented[i].name;
    EXPECT_EQ(kLocationKeys[i].Reading, TSettingsReading::Location);
  }
}

// Each key alone in a file changes its own value and no other, whichever
// reading takes it.
TEST(SettingsTable, EachKeyReachesItsOwnValue) {
  for (const TDocumentedKey& documented : kDocumentedReading) {
    SCOPED_TRACE(std::string(documented.section) + " " + documented.key);
    TScratchDir dir;
    const bool is_text = std::holds_alternative<std::string TSettings::*>(documented.member);
    // The stored value must differ from the default, or a key that was never read would pass.
    // Sound W defaults to 1 and gets 0; other numbers and switches get 7, which a switch reads as
    // true; texts get a string that is no default.
    const std::string stored = is_text ? "12.34.5678" : std::string(documented.default_text) == "1" ? "0" : "7";
    dir.Write(kSettingsFileName, std::string("[") + documented.section + "]\n" + documented.key + "=" + stored + "\n");
    const TIniFile ini(dir.File(kSettingsFileName));
    TSettings read;
    // All four readings run for every key, so the test also shows that a reading which does not
    // own the key leaves its value alone.
    ReadMainWindowSettings(ini, read);
    ReadClockWindowSettings(ini, read);
    ReadMoonWindowSettings(ini, read);
    ReadCalendarWindowSettings(ini, read);
    for (const TSettingKey<TSettings>& key : kSettingsKeys) {
      TSettings only;
      const bool mine = key.Member == documented.member;
      // Equality with a fresh TSettings is expected for every key but the one stored. For Form
      // Left, read holds 7 against 258, so the comparison is false, and so is !mine.
      std::visit([&](auto member) { EXPECT_EQ(read.*member == only.*member, !mine) << Name(key); }, key.Member);
    }
  }
}

TEST(Settings, NoFileGivesTheDesignDefaults) {
  TScratchDir dir;
  const TIniFile ini(dir.File(kSettingsFileName));
  TSettings s;
  ReadMainWindowSettings(ini, s);
  ReadClockWindowSettings(ini, s);
  ReadMoonWindowSettings(ini, s);
  ExpectDesignDefaults(s);
  const TMoreDataPlace location = ReadLocationSettings(ini);
  EXPECT_EQ(location.Name, "");
  EXPECT_EQ(location.Longitude, 0);
  EXPECT_EQ(location.Latitude, 0);
  // Opening and reading a missing file must not create it.
  EXPECT_TRUE(dir.List().empty());
}

namespace {

// The text as the platform ends its lines: CR LF on Windows.
std::string WithLineEnds(std::string text) {
#ifdef _WIN32
  // Inserting the CR pushes the LF one place on, so the search resumes two further. In "a\nb" the
  // LF is at 1, moves to 2, and the search goes on from 3; a step of one would find the same LF
  // again without end.
  for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2) text.insert(at, 1, '\r');
#endif
  return text;
}

}  // namespace

TEST(Settings, FileWrittenFromScratchHoldsEveryKeyInOrder) {
  TScratchDir dir;
  TIniFile ini(dir.File(kSettingsFileName));
  WriteSettings(ini, TSettings{});
  // The file is read while ini is still alive, so WriteSettings itself must have put the text on
  // disk.
  EXPECT_EQ(dir.Read(kSettingsFileName), WithLineEnds(kDefaultFile));
  // The name is spelled out here because stored files depend on it; the constant would only be
  // compared with itself.
  EXPECT_EQ(ini.FileName(), dir.Path() + "OV_INI.ini");

  // The More Data window's keys come after, where it first wrote them.
  WriteLocationSettings(ini, {"Home", -13, 52});
  // The second write must leave the earlier sections as they were and add its own at the end.
  EXPECT_EQ(dir.Read(kSettingsFileName),
            WithLineEnds(std::string(kDefaultFile) + "[Location]\nName=Home\nLongitude=-13\nLatitude=52\n"));
}

TEST(Settings, EveryValueReadsBackAsWritten) {
  TScratchDir dir;
  TIniFile ini(dir.File(kSettingsFileName));
  // Each value set below differs from its default, so one that is not written or not read back
  // shows. ClockTop and ClockLeft also differ from each other, which would reveal a swap.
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
  written.Southern = true;
  WriteSettings(ini, written);

  TSettings read;
  ReadMainWindowSettings(ini, read);
  ReadClockWindowSettings(ini, read);
  ReadMoonWindowSettings(ini, read);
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
  EXPECT_TRUE(read.Southern);

  // The outer spaces are part of the name and must survive the file. The negative latitude checks
  // the sign.
  WriteLocationSettings(ini, {"  Gaithersburg, MD  ", 77, -39});
  const TMoreDataPlace location = ReadLocationSettings(ini);
  EXPECT_EQ(location.Name, "  Gaithersburg, MD  ");
  EXPECT_EQ(location.Longitude, 77);
  EXPECT_EQ(location.Latitude, -39);
}

// Section and key names match in any case, 0x10 reads as 16, and any non-zero number, such as 2,
// switches on. Text that is no integer gives the key's default, not zero: W=abc stays true and
// Top=junk gives 204. The garbage line is skipped without ending its section, so Left=99 still
// belongs to Form5, even with no line end after it.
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

// The two sounds are independent switches: turning one on does not turn the other off.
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
  // An ordinary file stands where the path needs a directory, so the write cannot succeed.
  // Constructing the TIniFile on such a path is expected to pass; only the write throws.
  const std::string path = dir.File("file") + "/" + kSettingsFileName;
  TIniFile ini(path);
  try {
    WriteSettings(ini, TSettings{});
    // Reached only if the write returns normally, which would otherwise let the test pass without
    // checking the message.
    ADD_FAILURE() << "no exception";
  } catch (const EIniFileException& e) {
    EXPECT_EQ(e.Message(), "Unable to write to " + path + ": Not a directory");
  }
  EXPECT_THROW(WriteLocationSettings(ini, {}), EIniFileException);
}

}  // namespace

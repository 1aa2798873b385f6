// The settings table: every key of the settings file, the value it holds,
// its design default, and the order in which the program reads and writes
// it. The readers, the writer and the tests all walk this one table.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <variant>

#include "moonui/place.h"
#include "platform/profile.h"

constexpr const char* kSettingsFileName = "OV_INI.ini";

// The values of the settings file. Members start at the design defaults,
// which are what a missing key reads as.
struct TSettings {
  int FormLeft = 258;                    // Form Left
  int FormTop = 130;                     // Form Top
  bool StayOnTop = false;                // StayOnTop Checked: "A&llways on top"
  bool ClockMode = false;                // Clock Checked: "Display &clock"
  bool RunAtStartup = false;             // Run Checked: "&Run on Windows startup"
  bool AlarmOn = false;                  // Timer On: "Alarm clock &on"
  bool SoundPcSpeaker = false;           // Sound PC: "&PC speaker"
  bool SoundWave = true;                 // Sound W: "&Windows"
  bool SaveHostName = false;             // Host S: "Sa&ve host name"
  bool GetAndSetAtStartup = false;       // Host G: "Get a&nd Set time"
  bool MinimizeToTray = false;           // Try Y: "Minimize to system &tray"
  std::string AlarmDate = "  .  .    ";  // Edit2 Text, pattern dd.mm.yyyy
  std::string AlarmTime = "00:00:00";    // Edit3 Text, pattern hh:mm:ss
  int SelectedServer = -1;               // Edit1 Text: server list index, -1 none
  int ClockTop = 204;                    // Form5 Top
  int ClockLeft = 215;                   // Form5 Left
  bool Southern = false;                 // View Southern: "Southern &hemisphere" of Moon information
  bool TellPhases = false;               // View Phases: "&Tell me at new and full moon"
  int CalendarLeft = -1;                 // Calendar Left; -1: centred on the screen
  int CalendarTop = -1;                  // Calendar Top
  int CheckEvery = 0;                    // Check Every: "Chec&k the clock", 0 Off, 1 hour, 2 six hours, 3 day
  bool KeepClockSet = false;             // Check Keep: "Keep the clock &set"
  bool CheckByComparing = false;         // Check Compare: each check compares the whole list
  // Check Authenticated: "Only from &authenticated servers"; where the file
  // has no such key, on when the list has an nts:// server.
  bool KeepOnlyAuthenticated = false;
  std::string NtsCaFile;  // Nts CaFile: certificates to trust for a private nts:// server
};

// Which reading takes a key.
enum class TSettingsReading {
  MainWindow,      // the main window's creation
  ClockWindow,     // the clock window's creation
  MoonWindow,      // the Moon information window's creation
  CalendarWindow,  // the lunar calendar window's creation
  Location,        // the More Data window, each time it is shown
};

// One key of the file. The member's type is the key's form (integer,
// Boolean, string); its initial value in `Values{}` is the key's default.
template <typename Values>
struct TSettingKey {
  using TMember = std::variant<int Values::*, bool Values::*, std::string Values::*>;
  const char* Section;
  const char* Key;
  TMember Member;
  TSettingsReading Reading;
  // Place in the writing; the table itself is in reading order.
  std::size_t WritePosition;
};

// The main window's and the clock window's keys, in the order they are
// read. The close writes them in another order, given by WritePosition:
// the sections of a file written from scratch then come as Form, Edit2,
// Edit1, Edit3, StayOnTop, Clock, Run, Timer, Sound, Host, Try, Form5, View,
// Calendar, Check, Nts.
inline constexpr std::array<TSettingKey<TSettings>, 25> kSettingsKeys{{
    {"Form", "Left", &TSettings::FormLeft, TSettingsReading::MainWindow, 0},
    {"Form", "Top", &TSettings::FormTop, TSettingsReading::MainWindow, 1},
    {"StayOnTop", "Checked", &TSettings::StayOnTop, TSettingsReading::MainWindow, 5},
    {"Clock", "Checked", &TSettings::ClockMode, TSettingsReading::MainWindow, 6},
    {"Run", "Checked", &TSettings::RunAtStartup, TSettingsReading::MainWindow, 7},
    {"Timer", "On", &TSettings::AlarmOn, TSettingsReading::MainWindow, 8},
    {"Sound", "PC", &TSettings::SoundPcSpeaker, TSettingsReading::MainWindow, 9},
    {"Sound", "W", &TSettings::SoundWave, TSettingsReading::MainWindow, 10},
    {"Host", "S", &TSettings::SaveHostName, TSettingsReading::MainWindow, 11},
    {"Try", "Y", &TSettings::MinimizeToTray, TSettingsReading::MainWindow, 13},
    {"Host", "G", &TSettings::GetAndSetAtStartup, TSettingsReading::MainWindow, 12},
    {"Edit2", "Text", &TSettings::AlarmDate, TSettingsReading::MainWindow, 2},
    {"Edit3", "Text", &TSettings::AlarmTime, TSettingsReading::MainWindow, 4},
    // Applied only when "Sa&ve host name" is checked (TForm1::FormCreate).
    {"Edit1", "Text", &TSettings::SelectedServer, TSettingsReading::MainWindow, 3},
    {"Form5", "Top", &TSettings::ClockTop, TSettingsReading::ClockWindow, 14},
    {"Form5", "Left", &TSettings::ClockLeft, TSettingsReading::ClockWindow, 15},
    // The view of the moon, a section of its own.
    {"View", "Southern", &TSettings::Southern, TSettingsReading::MoonWindow, 16},
    {"View", "Phases", &TSettings::TellPhases, TSettingsReading::MoonWindow, 17},
    {"Calendar", "Left", &TSettings::CalendarLeft, TSettingsReading::CalendarWindow, 18},
    {"Calendar", "Top", &TSettings::CalendarTop, TSettingsReading::CalendarWindow, 19},
    // The clock checked in the background.
    {"Check", "Every", &TSettings::CheckEvery, TSettingsReading::MainWindow, 20},
    {"Check", "Keep", &TSettings::KeepClockSet, TSettingsReading::MainWindow, 21},
    {"Check", "Compare", &TSettings::CheckByComparing, TSettingsReading::MainWindow, 22},
    {"Check", "Authenticated", &TSettings::KeepOnlyAuthenticated, TSettingsReading::MainWindow, 23},
    {"Nts", "CaFile", &TSettings::NtsCaFile, TSettingsReading::MainWindow, 24},
}};

// Written when the More Data window hides, in reading order.
inline constexpr std::array<TSettingKey<TMoreDataPlace>, 3> kLocationKeys{{
    {"Location", "Name", &TMoreDataPlace::Name, TSettingsReading::Location, 0},
    {"Location", "Longitude", &TMoreDataPlace::Longitude, TSettingsReading::Location, 1},
    {"Location", "Latitude", &TMoreDataPlace::Latitude, TSettingsReading::Location, 2},
}};

// The table in writing order.
template <typename Values, std::size_t N>
constexpr std::array<const TSettingKey<Values>*, N> WriteOrder(const std::array<TSettingKey<Values>, N>& keys) {
  std::array<const TSettingKey<Values>*, N> order{};
  for (const TSettingKey<Values>& key : keys)
    if (key.WritePosition < N) order[key.WritePosition] = &key;
  return order;
}

// Every write position is taken once: a missing one would leave a key
// unwritten.
template <typename Values, std::size_t N>
constexpr bool WritesEveryKeyOnce(const std::array<TSettingKey<Values>, N>& keys) {
  std::array<int, N> uses{};
  for (const TSettingKey<Values>& key : keys) {
    if (key.WritePosition >= N) return false;
    ++uses[key.WritePosition];
  }
  for (const int use : uses)
    if (use != 1) return false;
  return true;
}
static_assert(WritesEveryKeyOnce(kSettingsKeys));
static_assert(WritesEveryKeyOnce(kLocationKeys));

// Reading never fails: the store gives the default for whatever it cannot
// read, and the values in `settings` are the defaults. Nothing here catches.

// The main window's creation: its keys of the table in order. The caller
// applies SelectedServer only when SaveHostName is set.
void ReadMainWindowSettings(const TIniFile& ini, TSettings& settings);

// The clock window's creation: Form5 Top, then Form5 Left.
void ReadClockWindowSettings(const TIniFile& ini, TSettings& settings);

// The Moon information window's creation: View Southern, View Phases.
void ReadMoonWindowSettings(const TIniFile& ini, TSettings& settings);
// The lunar calendar window's creation: Calendar Left, Calendar Top.
void ReadCalendarWindowSettings(const TIniFile& ini, TSettings& settings);

// The close: every key in writing order. Throws EIniFileException at the
// first refused write; the writes after it are not made.
void WriteSettings(TIniFile& ini, const TSettings& settings);

// The More Data window: read when shown (Name, Longitude, Latitude), written
// when hidden in the same order; writing throws like WriteSettings.
TMoreDataPlace ReadLocationSettings(const TIniFile& ini);
void WriteLocationSettings(TIniFile& ini, const TMoreDataPlace& location);

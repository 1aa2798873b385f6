// The settings table: every key of the settings file, its design default,
// and the order in which the program reads and writes it.
#pragma once

#include <string>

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
};

// The More Data window's place.
struct TLocationSettings {
  std::string Name;   // Location Name
  int Longitude = 0;  // Location Longitude, degrees west
  int Latitude = 0;   // Location Latitude, degrees north
};

// The main window's part at start-up: Form Left, Form Top, the nine check
// items (StayOnTop, Clock, Run, Timer On, Sound PC, Sound W, Host S, Try Y,
// Host G), Edit2 Text, Edit3 Text, in this order, stopping silently at the
// first failure (what is not yet read keeps its value); then, on its own,
// Edit1 Text into SelectedServer. The caller applies SelectedServer only
// when SaveHostName is set (SelectServerFromSettings does that).
void ReadMainWindowSettings(const TIniFile& ini, TSettings& settings);

// The clock window's creation: Form5 Top, then Form5 Left; the values in
// `settings` are the defaults (its design position).
void ReadClockWindowSettings(const TIniFile& ini, TSettings& settings);

// The close: Form Left, Form Top, Edit2 Text, Edit1 Text, Edit3 Text,
// StayOnTop, Clock, Run, Timer On, Sound PC, Sound W, Host S, Host G, Try Y,
// Form5 Top, Form5 Left. Throws EIniFileException at the first refused
// write; the writes after it are not made.
void WriteSettings(TIniFile& ini, const TSettings& settings);

// The More Data window: read when shown (Name, Longitude, Latitude), written
// when hidden in the same order; writing throws like WriteSettings.
TLocationSettings ReadLocationSettings(const TIniFile& ini);
void WriteLocationSettings(TIniFile& ini, const TLocationSettings& location);

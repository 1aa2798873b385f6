// The settings store on any file: every key of the table is read, the
// values are written back, and they must read back as written.
#include "platform/profile.h"

#include <cstdint>
#include <string>

#include "app/settings.h"
#include "fuzz_files.h"

namespace {

#define CHECK(condition) \
  if (!(condition)) __builtin_trap()

bool Same(const TSettings& a, const TSettings& b) {
  return a.FormLeft == b.FormLeft && a.FormTop == b.FormTop && a.StayOnTop == b.StayOnTop &&
         a.ClockMode == b.ClockMode && a.RunAtStartup == b.RunAtStartup && a.AlarmOn == b.AlarmOn &&
         a.SoundPcSpeaker == b.SoundPcSpeaker && a.SoundWave == b.SoundWave && a.SaveHostName == b.SaveHostName &&
         a.GetAndSetAtStartup == b.GetAndSetAtStartup && a.MinimizeToTray == b.MinimizeToTray &&
         a.AlarmDate == b.AlarmDate && a.AlarmTime == b.AlarmTime && a.SelectedServer == b.SelectedServer &&
         a.ClockTop == b.ClockTop && a.ClockLeft == b.ClockLeft;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = FuzzScratchFile("OV_INI.ini");
  FuzzWriteFile(path, data, size);
  TIniFile ini(path);

  TSettings read;
  ReadMainWindowSettings(ini, read);
  ReadClockWindowSettings(ini, read);
  TMoreDataPlace location = ReadLocationSettings(ini);
  CHECK(read.AlarmDate.size() <= kProfileMaxValueLength && location.Name.size() <= kProfileMaxValueLength);

  // Names taken from the input itself, with odd case and junk.
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string head = text.substr(0, 16);
  ini.ReadString(head, head, "");
  ini.ReadInteger("fORM", head, 0);

  WriteSettings(ini, read);
  WriteLocationSettings(ini, location);
  TSettings again;
  ReadMainWindowSettings(ini, again);
  ReadClockWindowSettings(ini, again);
  CHECK(Same(read, again));
  const TMoreDataPlace location_again = ReadLocationSettings(ini);
  CHECK(location_again.Name == location.Name && location_again.Longitude == location.Longitude &&
        location_again.Latitude == location.Latitude);

  // Any value reads back as written, made one line (NUL ends it, line breaks
  // become blanks) and limited in length.
  std::string value = text.substr(0, text.find('\0'));
  for (char& c : value)
    if (c == '\r' || c == '\n') c = ' ';
  ini.WriteString("Edit3", "Text", text);
  const std::string back = ini.ReadString("Edit3", "Text", "<default>");
  CHECK(value.compare(0, back.size(), back) == 0);
  CHECK(back.size() == value.size() || back.size() <= kProfileMaxValueLength);
  return 0;
}

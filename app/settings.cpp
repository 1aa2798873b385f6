#include "app/settings.h"

void ReadMainWindowSettings(const TIniFile& ini, TSettings& s) {
  // One step that stops at the first failure: what is not read keeps the
  // value it had.
  try {
    s.FormLeft = ini.ReadInteger("Form", "Left", s.FormLeft);
    s.FormTop = ini.ReadInteger("Form", "Top", s.FormTop);
    s.StayOnTop = ini.ReadBool("StayOnTop", "Checked", s.StayOnTop);
    s.ClockMode = ini.ReadBool("Clock", "Checked", s.ClockMode);
    s.RunAtStartup = ini.ReadBool("Run", "Checked", s.RunAtStartup);
    s.AlarmOn = ini.ReadBool("Timer", "On", s.AlarmOn);
    s.SoundPcSpeaker = ini.ReadBool("Sound", "PC", s.SoundPcSpeaker);
    s.SoundWave = ini.ReadBool("Sound", "W", s.SoundWave);
    s.SaveHostName = ini.ReadBool("Host", "S", s.SaveHostName);
    s.MinimizeToTray = ini.ReadBool("Try", "Y", s.MinimizeToTray);
    s.GetAndSetAtStartup = ini.ReadBool("Host", "G", s.GetAndSetAtStartup);
    s.AlarmDate = ini.ReadString("Edit2", "Text", s.AlarmDate);
    s.AlarmTime = ini.ReadString("Edit3", "Text", s.AlarmTime);
  } catch (const std::exception&) {
  }
  try {
    s.SelectedServer = ini.ReadInteger("Edit1", "Text", s.SelectedServer);
  } catch (const std::exception&) {
  }
}

void ReadClockWindowSettings(const TIniFile& ini, TSettings& s) {
  try {
    s.ClockTop = ini.ReadInteger("Form5", "Top", s.ClockTop);
    s.ClockLeft = ini.ReadInteger("Form5", "Left", s.ClockLeft);
  } catch (const std::exception&) {
  }
}

void WriteSettings(TIniFile& ini, const TSettings& s) {
  ini.WriteInteger("Form", "Left", s.FormLeft);
  ini.WriteInteger("Form", "Top", s.FormTop);
  ini.WriteString("Edit2", "Text", s.AlarmDate);
  ini.WriteInteger("Edit1", "Text", s.SelectedServer);
  ini.WriteString("Edit3", "Text", s.AlarmTime);
  ini.WriteBool("StayOnTop", "Checked", s.StayOnTop);
  ini.WriteBool("Clock", "Checked", s.ClockMode);
  ini.WriteBool("Run", "Checked", s.RunAtStartup);
  ini.WriteBool("Timer", "On", s.AlarmOn);
  ini.WriteBool("Sound", "PC", s.SoundPcSpeaker);
  ini.WriteBool("Sound", "W", s.SoundWave);
  ini.WriteBool("Host", "S", s.SaveHostName);
  ini.WriteBool("Host", "G", s.GetAndSetAtStartup);
  ini.WriteBool("Try", "Y", s.MinimizeToTray);
  ini.WriteInteger("Form5", "Top", s.ClockTop);
  ini.WriteInteger("Form5", "Left", s.ClockLeft);
}

TLocationSettings ReadLocationSettings(const TIniFile& ini) {
  TLocationSettings location;
  try {
    location.Name = ini.ReadString("Location", "Name", "");
    location.Longitude = ini.ReadInteger("Location", "Longitude", 0);
    location.Latitude = ini.ReadInteger("Location", "Latitude", 0);
  } catch (const std::exception&) {
  }
  return location;
}

void WriteLocationSettings(TIniFile& ini, const TLocationSettings& location) {
  ini.WriteString("Location", "Name", location.Name);
  ini.WriteInteger("Location", "Longitude", location.Longitude);
  ini.WriteInteger("Location", "Latitude", location.Latitude);
}

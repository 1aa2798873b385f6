/*
 * Moves settings between an ini file and plain structs by walking the key tables, so a new key
 * needs a table row and a member but no code here. The public functions pick a table and a reading
 * group, Read and Write loop over the rows, and ReadKey and WriteKey choose the ini call from the
 * member's type.
 */
#include "app/settings.h"

#include <type_traits>

namespace {

template <typename Values>
void ReadKey(const TIniFile& ini, const TSettingKey<Values>& key, Values& values) {
  std::visit(
      [&](auto member) {
        // The reference still holds the default when the ini call takes it as fallback, so a
        // struct filled earlier would fall back to its earlier values.
        auto& value = values.*member;
        using T = std::remove_reference_t<decltype(value)>;
        if constexpr (std::is_same_v<T, bool>)
          value = ini.ReadBool(key.Section, key.Key, value);
        else if constexpr (std::is_same_v<T, int>)
          value = ini.ReadInteger(key.Section, key.Key, value);
        else
          value = ini.ReadString(key.Section, key.Key, value);
      },
      key.Member);
}

template <typename Values>
void WriteKey(TIniFile& ini, const TSettingKey<Values>& key, const Values& values) {
  std::visit(
      [&](auto member) {
        // `values` is const here, so the const must be stripped from the type too; otherwise
        // neither comparison below would match.
        const auto& value = values.*member;
        using T = std::remove_cvref_t<decltype(value)>;
        if constexpr (std::is_same_v<T, bool>)
          ini.WriteBool(key.Section, key.Key, value);
        else if constexpr (std::is_same_v<T, int>)
          ini.WriteInteger(key.Section, key.Key, value);
        else
          ini.WriteString(key.Section, key.Key, value);
      },
      key.Member);
}

template <typename Values, std::size_t N>
void Read(const TIniFile& ini, const std::array<TSettingKey<Values>, N>& keys, TSettingsReading reading,
          Values& values) {
  // Filtering keeps the table's order within a group and leaves members of other groups untouched.
  for (const TSettingKey<Values>& key : keys)
    if (key.Reading == reading) ReadKey(ini, key, values);
}

template <typename Values, std::size_t N>
void Write(TIniFile& ini, const std::array<TSettingKey<Values>, N>& keys, const Values& values) {
  // All keys in one replacement of the file: a crash during the close
  // leaves the old settings or the new ones, never a mix.
  TIniFile::TUpdate update(ini);
  // WriteOrder leaves a null pointer for an unused position; the static_asserts on both tables
  // make this dereference valid. Edit1 Text, the 14th row, is written fourth. An exception here
  // skips Commit.
  for (const TSettingKey<Values>* key : WriteOrder(keys)) WriteKey(ini, *key, values);
  update.Commit();
}

}  // namespace

void ReadMainWindowSettings(const TIniFile& ini, TSettings& settings) {
  Read(ini, kSettingsKeys, TSettingsReading::MainWindow, settings);
}

void ReadClockWindowSettings(const TIniFile& ini, TSettings& settings) {
  Read(ini, kSettingsKeys, TSettingsReading::ClockWindow, settings);
}

void ReadMoonWindowSettings(const TIniFile& ini, TSettings& settings) {
  Read(ini, kSettingsKeys, TSettingsReading::MoonWindow, settings);
}

void ReadCalendarWindowSettings(const TIniFile& ini, TSettings& settings) {
  Read(ini, kSettingsKeys, TSettingsReading::CalendarWindow, settings);
}

// Writes the keys of each window's group, whether or not that group was read into `settings`
// before.
void WriteSettings(TIniFile& ini, const TSettings& settings) { Write(ini, kSettingsKeys, settings); }

TMoreDataPlace ReadLocationSettings(const TIniFile& ini) {
  TMoreDataPlace location;
  Read(ini, kLocationKeys, TSettingsReading::Location, location);
  return location;
}

void WriteLocationSettings(TIniFile& ini, const TMoreDataPlace& location) { Write(ini, kLocationKeys, location); }

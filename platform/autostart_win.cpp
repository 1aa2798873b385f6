/*
 * Keeps the startup command as a string value under the current user's registry hive.
 * SetRunAtStartup has AutostartRunValue join the arguments, each put through
 * QuoteCommandLineArgument, and stores the resulting line. ReadRunValue fetches that same value
 * name back, so what it returns is the quoted line, not separate arguments.
 */
#include <windows.h>

#include "platform/autostart.h"
#include "platform/paths.h"
#include "platform/winapi.h"

namespace {

constexpr wchar_t kValueName[] = L"Orvale";

}  // namespace

std::string AutostartEntryPath() { return "Software\\Microsoft\\Windows\\CurrentVersion\\Run"; }

std::string AutostartProgramPath() { return ProgramDirectory() + "orvale.exe"; }

std::string QuoteCommandLineArgument(const std::string& argument) {
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '/') c = '\\';
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count only before a quote: there each one is doubled and
    // the quote gets one of its own.
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  // The closing quote comes next, so backslashes still pending are doubled: C:/My Apps/ ends up as
  // "C:\My Apps\\".
  quoted.append(2 * backslashes, '\\');
  quoted += '"';
  return quoted;
}

std::string AutostartRunValue(bool on, const std::vector<std::string>& command) {
  if (!on) return {};
  std::string value;
  for (const std::string& argument : command) {
    if (!value.empty()) value += ' ';
    value += QuoteCommandLineArgument(argument);
  }
  return value;
}

void SetRunAtStartup(bool on, const std::vector<std::string>& command, const std::string& entry_path) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, Widen(entry_path).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    throw EAutostartError("Failed to create key " + entry_path);
  const std::wstring value = Widen(AutostartRunValue(on, command));
  // The size is in bytes and includes the terminating null, so the empty value for off is still
  // written as one wchar_t.
  const LONG result = RegSetValueExW(key, kValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  // Closed before the result is checked, so the throw below leaves no key open.
  RegCloseKey(key);
  if (result != ERROR_SUCCESS) throw EAutostartError("Failed to set data for 'Orvale'");
}

bool ReadRunValue(const std::string& key, std::string& value) {
  DWORD type = 0, size = 0;
  const std::wstring subkey = Widen(key);
  if (RegGetValueW(HKEY_CURRENT_USER, subkey.c_str(), kValueName, RRF_RT_REG_SZ, &type, nullptr, &size) !=
      ERROR_SUCCESS)
    return false;
  // The size came back in bytes. The second call sets it to what it copied, and fails if the value
  // has outgrown it in between.
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  if (RegGetValueW(HKEY_CURRENT_USER, subkey.c_str(), kValueName, RRF_RT_REG_SZ, &type, text.data(), &size) !=
      ERROR_SUCCESS)
    return false;
  text.resize(size / sizeof(wchar_t));
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  value = Narrow(text);
  return true;
}

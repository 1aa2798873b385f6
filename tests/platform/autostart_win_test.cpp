#include <gtest/gtest.h>
// The shell's header needs the system's first.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <string>
#include <vector>

#include "platform/autostart.h"
#include "platform/paths.h"
#include "platform/winapi.h"

namespace {

// How the system splits a command line back into arguments.
std::vector<std::string> SplitCommandLine(const std::string& line) {
  int count = 0;
  // The first word is the program: parse it behind a stand-in, so the
  // program's own quoting is read by the argument rules too.
  wchar_t** words = CommandLineToArgvW(Widen("x " + line).c_str(), &count);
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.push_back(Narrow(words[i]));
  LocalFree(words);
  return args;
}

std::string Backslashed(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

TEST(QuoteCommandLineArgument, KeepsEveryPathOneArgument) {
  EXPECT_EQ(QuoteCommandLineArgument("C:/Program Files/Orvale/orvale.exe"),
            "\"C:\\Program Files\\Orvale\\orvale.exe\"");
  EXPECT_EQ(QuoteCommandLineArgument("C:\\dir\\"), "\"C:\\dir\\\\\"");  // a trailing backslash doubled
  EXPECT_EQ(QuoteCommandLineArgument("a\"b"), "\"a\\\"b\"");
  EXPECT_EQ(QuoteCommandLineArgument("a\\\"b"), "\"a\\\\\\\"b\"");
  const std::string places[] = {
      "C:/Program Files/Orvale",
      "C:\\My Apps",
      "D:/100% sure",
      "C:/Users/u/settings\\",
      "C:/back\\\\slashes\\\\",
      "C:/a \"quoted\" name",
      "C:/\xC3\xBCn\xC3\xAF/\xE6\x97\xA5\xE6\x9C\xAC",
      "\\\\server\\share\\orvale",
      "C:/tab\there",
  };
  for (const std::string& place : places) {
    SCOPED_TRACE(place);
    const std::string program = place + "/orvale.exe";
    const std::string value = AutostartRunValue(true, AutostartCommand(program, place));
    EXPECT_EQ(SplitCommandLine(value),
              (std::vector<std::string>{Backslashed(program), "--config-dir", Backslashed(place)}))
        << value;
    EXPECT_EQ(SplitCommandLine(AutostartRunValue(true, {program})), std::vector<std::string>{Backslashed(program)});
  }
}

// The value under a key of the test's own: switching on writes the quoted
// command, switching off keeps the value, emptied.
TEST(RunAtStartup, WritesAndEmptiesTheRunValue) {
  const std::string key = "Software\\Orvale tests\\Run " + std::to_string(GetCurrentProcessId());
  std::string value;
  EXPECT_FALSE(ReadRunValue(key, value));
  SetRunAtStartup(true, {"C:/Program Files/Orvale/orvale.exe"}, key);
  ASSERT_TRUE(ReadRunValue(key, value));
  EXPECT_EQ(value, "\"C:\\Program Files\\Orvale\\orvale.exe\"");
  SetRunAtStartup(true, AutostartCommand("C:/Orvale/orvale.exe", "C:/Users/u/My settings/"), key);
  ASSERT_TRUE(ReadRunValue(key, value));
  EXPECT_EQ(value, "\"C:\\Orvale\\orvale.exe\" \"--config-dir\" \"C:\\Users\\u\\My settings\\\\\"");
  SetRunAtStartup(false, {"C:/Orvale/orvale.exe"}, key);
  ASSERT_TRUE(ReadRunValue(key, value));
  EXPECT_EQ(value, "");
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Orvale tests");
}

TEST(RunAtStartup, DefaultPlaces) {
  EXPECT_EQ(AutostartEntryPath(), "Software\\Microsoft\\Windows\\CurrentVersion\\Run");
  EXPECT_EQ(AutostartProgramPath(), ProgramDirectory() + "orvale.exe");
}

}  // namespace

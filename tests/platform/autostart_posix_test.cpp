/*
 * Checks that the autostart entry brings the program back with exactly the arguments it was given.
 * Entries are written into scratch folders and read back by a small decoder of the Exec format
 * kept here, so quoting is judged by what a desktop would make of it and not just by its text. One
 * test goes further and has gio launch an entry whose program records its own arguments. The
 * others cover switching off, which keeps the entry but hides it, the error messages, and the
 * default places taken from the environment.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "fixtures/environment.h"
#include "fixtures/scratch_dir.h"
#include "platform/autostart.h"
#include "platform/paths.h"

namespace {

// How a desktop reads an Exec value: string-value escapes first, then the
// Exec quoting rules; returns the arguments.
std::vector<std::string> ParseExec(const std::string& value) {
  // First pass, the string escapes. The order matters because escapes are nested: four backslashes
  // in the file become two here and one in the second pass.
  std::string unescaped;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      const char c = value[++i];
      // A character with no special meaning stands for itself, so an escaped backslash comes out
      // as one backslash.
      unescaped += c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c == 's' ? ' ' : c;
    } else {
      unescaped += value[i];
    }
  }
  std::vector<std::string> args;
  std::string current;
  // have tells an empty quoted argument, which counts, from a gap between arguments, which does
  // not.
  bool in_quotes = false, have = false;
  for (std::size_t i = 0; i < unescaped.size(); ++i) {
    const char c = unescaped[i];
    if (in_quotes) {
      if (c == '"') {
        in_quotes = false;
      } else if (c == '\\' && i + 1 < unescaped.size()) {
        current += unescaped[++i];
      } else if (c == '%' && i + 1 < unescaped.size() && unescaped[i + 1] == '%') {
        current += '%';
        ++i;
      } else {
        current += c;
      }
    } else if (c == '"') {
      in_quotes = have = true;
    } else if (c == ' ') {
      // In a run of spaces have is already false after the first, so no empty arguments appear.
      if (have) args.push_back(current);
      current.clear();
      have = false;
    } else {
      current += c;
      have = true;
    }
  }
  // The last argument has no space after it to push it.
  if (have) args.push_back(current);
  return args;
}

std::string ExecLine(const std::string& entry) {
  // The leading newline ties the match to the start of a line, so a key such as TryExec is not
  // taken for it. The 6 below is the length of this text, newline included.
  const auto start = entry.find("\nExec=");
  if (start == std::string::npos) return {};
  const auto end = entry.find('\n', start + 1);
  return entry.substr(start + 6, end - start - 6);
}

TEST(QuoteExecArgument, KeepsEveryPathOneArgument) {
  EXPECT_EQ(QuoteExecArgument("/usr/bin/orvale"), "\"/usr/bin/orvale\"");
  EXPECT_EQ(QuoteExecArgument("/opt/My Apps/orvale"), "\"/opt/My Apps/orvale\"");
  // The value holds two backslashes before the inner quote: the first pass leaves one, and the
  // second reads backslash and quote as a plain quote.
  EXPECT_EQ(QuoteExecArgument("/a\"b"), "\"/a\\\\\"b\"");
  EXPECT_EQ(QuoteExecArgument("/a\\b"), "\"/a\\\\\\\\b\"");  // four backslashes, as the format says
  EXPECT_EQ(QuoteExecArgument("/100%/x"), "\"/100%%/x\"");
  const std::string paths[] = {"/home/u/bin/orvale", "/home/u/My Programs/orvale", "/a\"quoted\"/orvale",
                               "/it's/orvale",       "/back\\slash/orvale",        "/dollar$HOME/orvale",
                               "/tick`id`/orvale",   "/per%cent%u/orvale",         "/tab\there/orvale",
                               "/new\nline/orvale",  "/semi;colon&amp/orvale",     "/ünï/orvale"};
  for (const std::string& path : paths) {
    const std::string value = QuoteExecArgument(path);
    EXPECT_EQ(value.find('\n'), std::string::npos) << path;  // one line of the file
    EXPECT_EQ(ParseExec(value), std::vector<std::string>{path}) << value;
  }
}

TEST(RunAtStartup, OnWritesTheEntryOffHidesIt) {
  TScratchDir dir;
  const std::string entry = dir.File("config/autostart/orvale.desktop");
  const std::vector<std::string> command = {"/opt/My Apps/orvale", "--config-dir", "/home/u/my settings"};
  SetRunAtStartup(true, command, entry);
  const std::string on = ReadWholeFile(entry);
  EXPECT_EQ(on.rfind("[Desktop Entry]\n", 0), 0u);
  EXPECT_NE(on.find("\nType=Application\n"), std::string::npos);
  EXPECT_NE(on.find("\nHidden=false\n"), std::string::npos);
  EXPECT_EQ(ParseExec(ExecLine(on)), command);
  struct stat st {};
  ASSERT_EQ(::stat(dir.File("config/autostart").c_str(), &st), 0);
  // The mask drops the file type and keeps the permission bits: the folder must be open to its
  // owner alone.
  EXPECT_EQ(st.st_mode & 07777, 0700u);

  SetRunAtStartup(false, command, entry);
  const std::string off = ReadWholeFile(entry);
  EXPECT_NE(off.find("\nHidden=true\n"), std::string::npos);
  // Switching off replaces the old line; an entry with both values would be ambiguous.
  EXPECT_EQ(off.find("Hidden=false"), std::string::npos);
  EXPECT_EQ(ParseExec(ExecLine(off)), command);  // the entry stays, switched off

  // Off without an entry leaves one that is off.
  const std::string fresh = dir.File("other/orvale.desktop");
  SetRunAtStartup(false, command, fresh);
  EXPECT_NE(ReadWholeFile(fresh).find("\nHidden=true\n"), std::string::npos);
}

TEST(RunAtStartup, FailuresKeepTheirMessages) {
  TScratchDir dir;
  dir.Write("file", "");
  // A path below a regular file cannot be created, not even by root, so the failure does not
  // depend on who runs the test.
  const std::string no_dir = dir.File("file") + "/autostart";
  try {
    SetRunAtStartup(true, {"/x/orvale"}, no_dir + "/orvale.desktop");
    ADD_FAILURE() << "no exception";
  } catch (const EAutostartError& e) {
    EXPECT_EQ(e.Message(), "Failed to create key " + no_dir);
  }
  // The entry's place is taken by a directory: the file cannot be written.
  const std::string entry = dir.File("orvale.desktop");
  ASSERT_EQ(::mkdir(entry.c_str(), 0700), 0);
  try {
    SetRunAtStartup(true, {"/x/orvale"}, entry);
    ADD_FAILURE() << "no exception";
  } catch (const EAutostartError& e) {
    EXPECT_EQ(e.Message(), "Failed to set data for '" + entry + "'");
  }
}

// The entry as a GLib desktop starts it: each odd place, for the program and
// for its settings, reaches the program as the very same arguments.
TEST(RunAtStartup, GioLaunchStartsTheSameProgramWithItsSettingsPlace) {
  const char* gio = "/usr/bin/gio";
  if (::access(gio, X_OK) != 0) GTEST_SKIP() << "gio is not installed (package libglib2.0-bin)";
  const std::string names[] = {
      "plain",      "My Apps",        "quote\"d",          "it's",        "50%",
      "%u field%f", "100%%",          "$HOME $(id)",       "back\\slash", "tick`id`",
      "tab\there",  "semi;colon&amp", "\xC3\xBCn\xC3\xAF", "new\nline",
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    TScratchDir dir;
    const std::string place = dir.Path() + name;
    ASSERT_EQ(::mkdir(place.c_str(), 0700), 0);
    // A stand-in for the program that writes down how it was called.
    const std::string program = place + "/orvale";
    const std::string record = dir.File("record");
    // Each argument ends in a NUL, so one that contains a newline stays unambiguous. The record is
    // written under another name and then moved, so the reader below finds it complete or not at
    // all. Its path stands unquoted in the script, which is why it lies outside the oddly named
    // folder.
    WriteWholeFile(program, "#!/bin/sh\nfor a in \"$0\" \"$@\"; do printf '%s\\0' \"$a\"; done > " + record +
                                ".part && mv " + record + ".part " + record + "\n");
    ASSERT_EQ(::chmod(program.c_str(), 0700), 0);
    const std::string entry = dir.File("autostart/orvale.desktop");
    SetRunAtStartup(true, AutostartCommand(program, place), entry);

    pid_t pid = 0;
    char* argv[] = {const_cast<char*>("gio"), const_cast<char*>("launch"), const_cast<char*>(entry.c_str()), nullptr};
    // Started without a shell, so nothing but gio interprets the entry.
    ASSERT_EQ(::posix_spawn(&pid, gio, nullptr, nullptr, argv, environ), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadWholeFile(entry);
    std::string got = "<missing>";
    // gio may exit before the program it launched has written its record, so this polls for up to
    // 100 x 50 ms = 5 s.
    for (int i = 0; i < 100 && (got = ReadWholeFile(record)) == "<missing>"; ++i) ::usleep(50000);
    // The NULs are added as single characters, because a C string would end at them.
    EXPECT_EQ(got, program + '\0' + "--config-dir" + '\0' + place + '\0') << ReadWholeFile(entry);
  }
}

// The command keeps the settings place chosen on the command line.
TEST(RunAtStartup, TheCommandKeepsTheSettingsPlace) {
  EXPECT_EQ(AutostartCommand("/opt/orvale", ""), std::vector<std::string>{"/opt/orvale"});
  EXPECT_EQ(AutostartCommand("/opt/orvale", "/home/u/my settings/"),
            (std::vector<std::string>{"/opt/orvale", "--config-dir", "/home/u/my settings/"}));
}

TEST(RunAtStartup, DefaultPlaces) {
  TScratchDir dir;
  {
    const fixtures::TScopedEnv xdg("XDG_CONFIG_HOME", dir.Path().c_str());
    EXPECT_EQ(AutostartEntryPath(), dir.Path() + "autostart/orvale.desktop");
  }
  // A relative XDG_CONFIG_HOME is ignored, and the path falls back to .config under HOME.
  const fixtures::TScopedEnv xdg("XDG_CONFIG_HOME", "relative"), home("HOME", "/home/someone");
  EXPECT_EQ(AutostartEntryPath(), "/home/someone/.config/autostart/orvale.desktop");
  EXPECT_EQ(AutostartProgramPath(), ProgramDirectory() + "orvale");
}

}  // namespace

// The built program as a user runs it: the subcommands load no toolkit, and
// the tray program comes from its module, beside the program or where the
// installed program keeps it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/trayloader.h"
#include "fixtures/scratch_dir.h"
#include "fixtures/sntp_server.h"
#include "fixtures/time_server.h"
#include "moonui/lunar_calendar.h"
#include "moonui/moon_info_model.h"
#include "platform/module.h"
#include "platform/paths.h"

namespace {

// The program this build made and its module, beside the tests' folder.
std::string BuildDirectory() { return CanonicalPath(ProgramDirectory() + ".."); }
std::string Program() { return BuildDirectory() + "/orvale"; }
// Used only where the tray program is built.
[[maybe_unused]] std::string TrayModule() { return BuildDirectory() + "/" + ModuleFileName("orvale_tray"); }

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

struct TRun {
  int Status = -1;
  std::string Output;  // stdout and stderr
};

// Runs `program` with `args` under `env` (NAME=VALUE words put before it).
TRun RunProgram(const std::string& env, const std::string& program, const std::vector<std::string>& args) {
  std::string command = "exec env " + env + " " + Quoted(program);
  for (const std::string& arg : args) command += " " + Quoted(arg);
  command += " 2>&1 </dev/null";
  TRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.Output.append(buffer, n);
  const int status = ::pclose(pipe);
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The loader names every shared object it maps, at start and later.
TRun RunTracingLoads(const std::string& program, const std::vector<std::string>& args, const std::string& env = "") {
  return RunProgram("LD_DEBUG=files " + env, program, args);
}

bool Loaded(const TRun& run, const std::string& library) {
  return run.Output.find("file=" + library) != std::string::npos;
}

TEST(ProgramLoading, SubcommandsMapNoToolkitLibrary) {
  fixtures::TTimeServer time_server(fixtures::TReply::CurrentTime());
  fixtures::TSntpServer sntp_server;
  struct TCase {
    std::vector<std::string> args;
    int status;
  };
  const std::vector<TCase> cases = {
      {{"--version"}, kExitOk},
      {{"--help"}, kExitOk},
      {{"moon", "--at", "2026-12-25T08:00:00Z"}, kExitOk},
      {{"more", "--at", "2026-12-25T08:00:00Z", "--lat", "52", "--lon", "-13"}, kExitOk},
      {{"calendar", "--month", "2026-12", "--day", "2026-12-25", "--lat", "52", "--lon", "-13"}, kExitOk},
      {{"time", "127.0.0.1", "--port", std::to_string(time_server.Port()), "--timeout", "5"}, kExitOk},
      {{"time", "ntp://127.0.0.1:" + std::to_string(sntp_server.Port()), "--timeout", "5"}, kExitOk},
      {{"time"}, kExitUsage},
      {{"moon", "--at", "yesterday"}, kExitUsage},
  };
  for (const TCase& c : cases) {
    const TRun run = RunTracingLoads(Program(), c.args);
    SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : "") + ":\n" + run.Output);
    EXPECT_EQ(run.Status, c.status);
    ASSERT_TRUE(Loaded(run, "libc.so")) << "the loader's trace is missing";
    EXPECT_FALSE(Loaded(run, "libQt")) << "a Qt library is mapped";
    EXPECT_FALSE(Loaded(run, "liborvale_tray")) << "the tray program's module is mapped";
  }
}

#ifdef ORVALE_GUI
// An unknown clock choice ends the tray program before it makes any
// window, once its module is loaded: the start without a display.
constexpr const char* kStopsAtStart = "ORVALE_CLOCK=no-such-choice";

// Scripts read the command line's texts: whatever language the user's
// locale asks for, they stay English (the windows translate theirs).
TEST(ProgramLoading, SubcommandsPrintEnglishInEveryLanguage) {
  const std::vector<std::string> day_captions = [] {
    std::vector<std::string> captions;
    for (const TDetailLine& line : DetailLines(TCalendarDayDetails{})) captions.push_back(line.Caption + ": ");
    return captions;
  }();
  for (const char* env : {"LANGUAGE=de:fr LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8",
                          "LANGUAGE= LANG=fr_FR.UTF-8 LC_ALL=", "LANGUAGE=fr_FR LANG=C.UTF-8 LC_ALL="}) {
    SCOPED_TRACE(env);
    const TRun moon = RunProgram(env, Program(), {"moon", "--at", "2026-12-25T08:00:00Z"});
    EXPECT_EQ(moon.Status, kExitOk) << moon.Output;
    for (const TMoonInfoLabelInfo& label : kMoonInfoLabels)
      EXPECT_NE(moon.Output.find(std::string(label.Caption) + " "), std::string::npos) << label.Caption;
    EXPECT_NE(moon.Output.find(" kilometres, "), std::string::npos) << moon.Output;
    const TRun calendar = RunProgram(
        env, Program(), {"calendar", "--month", "2026-12", "--day", "2026-12-25", "--lat", "52", "--lon", "-13"});
    EXPECT_EQ(calendar.Status, kExitOk) << calendar.Output;
    EXPECT_NE(calendar.Output.find(", times local ("), std::string::npos) << calendar.Output;
    EXPECT_NE(calendar.Output.find("Last quarter in "), std::string::npos) << calendar.Output;
    for (const std::string& caption : day_captions)
      EXPECT_NE(calendar.Output.find(caption), std::string::npos) << caption;
  }
}

TEST(ProgramLoading, TheTrayProgramLoadsItsModuleAndTheToolkit) {
  TScratchDir config;
  const TRun run = RunTracingLoads(Program(), {"--config-dir", config.Path()}, kStopsAtStart);
  SCOPED_TRACE(run.Output);
  EXPECT_EQ(run.Status, kExitUsage);
  EXPECT_TRUE(Loaded(run, TrayModule()));
  EXPECT_TRUE(Loaded(run, "libQt6Widgets"));
  EXPECT_NE(run.Output.find("ORVALE_CLOCK may be"), std::string::npos);
}

// The program copied into a prefix: bin/orvale, and the module (a link to
// this build's) under lib/orvale/modules/ as installed, or nowhere.
TEST(ProgramLoading, TheInstalledProgramFindsItsModuleOrSaysItIsMissing) {
  for (const bool installed : {true, false}) {
    SCOPED_TRACE(installed ? "installed module" : "no module");
    TScratchDir prefix;
    ASSERT_TRUE(MakeDirectories(prefix.File("bin")) && MakeDirectories(prefix.File("lib/orvale/modules")));
    WriteWholeFile(prefix.File("bin/orvale"), ReadWholeFile(Program()));
    ASSERT_EQ(::chmod(prefix.File("bin/orvale").c_str(), 0755), 0);
    if (installed) {
      ASSERT_EQ(::symlink(TrayModule().c_str(), prefix.File("lib/orvale/modules/liborvale_tray.so").c_str()), 0);
    }
    TScratchDir config;
    const TRun run = RunProgram(kStopsAtStart, prefix.File("bin/orvale"), {"--config-dir", config.Path()});
    SCOPED_TRACE(run.Output);
    if (installed) {
      EXPECT_EQ(run.Status, kExitUsage);
      EXPECT_NE(run.Output.find("ORVALE_CLOCK may be"), std::string::npos);
    } else {
      EXPECT_EQ(run.Status, kExitFailure);
      EXPECT_NE(run.Output.find("orvale: cannot start the tray program: its module liborvale_tray.so cannot be loaded"),
                std::string::npos);
      for (const std::string& place : TrayModulePlaces(prefix.File("bin/")))
        EXPECT_NE(run.Output.find(place), std::string::npos) << place;
    }
  }
}
#endif

}  // namespace

// Ctrl+C at a command prompt ends `orvale time` while it waits on a server
// that does not answer: at once, with no offset printed, as a console
// program ends on it.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "fixtures/console.h"
#include "fixtures/time_server.h"
#include "platform/paths.h"
#include "support/program_run.h"
#include "support/wait.h"

namespace {

// What a command prompt starts for `orvale`: the console program beside
// the windowed one, or the one program of a build without windows.
std::filesystem::path ConsoleProgram() {
  const std::filesystem::path folder = std::filesystem::u8path(ProgramDirectory()).parent_path().parent_path();
  return std::filesystem::exists(folder / "orvale.com") ? folder / "orvale.com" : folder / "orvale.exe";
}

TEST(TimeCommandInterrupt, CtrlCEndsAWaitOnASilentServerAtOnce) {
  const fixtures::TOwnConsole console;
  if (!console.Ok()) GTEST_SKIP() << "no console of the test's own could be made";
  // Connected, then never a byte: the wait is the command's whole time-out.
  fixtures::TTimeServer silent(fixtures::TReply::Bytes({}).HoldOpen());
  std::wstring line = L"\"" + ConsoleProgram().wstring() + L"\" time 127.0.0.1 --port " +
                      std::to_wstring(silent.Port()) + L" --timeout 100";
  // On the test's console, as a prompt starts it on its own.
  orvale_test::TPipedProgram program = orvale_test::StartPiped(line, 0);
  const PROCESS_INFORMATION& process = program.Process;
  ASSERT_TRUE(program.Started) << program.Error;

  const bool waiting = orvale_test::WaitUntil([&] { return silent.Connections() == 1; }, std::chrono::seconds(30));
  const bool sent = waiting && console.Send(CTRL_C_EVENT);
  // Far less than the time-out, however loaded the machine.
  const bool ended = WaitForSingleObject(process.hProcess, 20000) == WAIT_OBJECT_0;
  if (!ended) TerminateProcess(process.hProcess, 9);
  const std::string out = orvale_test::Drained(program.Out);
  const std::string err = orvale_test::Drained(program.Err);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  ASSERT_TRUE(waiting) << "the command never connected: " << err;
  ASSERT_TRUE(sent) << "no Ctrl+C could be sent";
  EXPECT_TRUE(ended) << "Ctrl+C did not end the wait";
  EXPECT_EQ(out, "") << "no offset from a server that never answered";
}

}  // namespace

// Ctrl+C at a command prompt ends `orvale time` while it waits on a server
// that does not answer: at once, with no offset printed, as a console
// program ends on it.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "fixtures/console.h"
#include "fixtures/time_server.h"
#include "platform/paths.h"
#include "support/wait.h"

namespace {

// What a command prompt starts for `orvale`: the console program beside
// the windowed one, or the one program of a build without windows.
std::filesystem::path ConsoleProgram() {
  const std::filesystem::path folder = std::filesystem::u8path(ProgramDirectory()).parent_path().parent_path();
  return std::filesystem::exists(folder / "orvale.com") ? folder / "orvale.com" : folder / "orvale.exe";
}

std::string Drained(HANDLE pipe) {
  std::string text;
  char buffer[256];
  DWORD n = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) text.append(buffer, n);
  CloseHandle(pipe);
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

TEST(TimeCommandInterrupt, CtrlCEndsAWaitOnASilentServerAtOnce) {
  const fixtures::TOwnConsole console;
  if (!console.Ok()) GTEST_SKIP() << "no console of the test's own could be made";
  // Connected, then never a byte: the wait is the command's whole time-out.
  fixtures::TTimeServer silent(fixtures::TReply::Bytes({}).HoldOpen());
  std::wstring line = L"\"" + ConsoleProgram().wstring() + L"\" time 127.0.0.1 --port " +
                      std::to_wstring(silent.Port()) + L" --timeout 100";
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE out_read = nullptr, out_write = nullptr, err_read = nullptr, err_write = nullptr;
  ASSERT_TRUE(CreatePipe(&out_read, &out_write, &inherit, 0) && CreatePipe(&err_read, &err_write, &inherit, 0));
  SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = out_write;
  startup.hStdError = err_write;
  PROCESS_INFORMATION process{};
  // On the test's console, as a prompt starts it on its own.
  const bool started =
      CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
  CloseHandle(out_write);
  CloseHandle(err_write);
  ASSERT_TRUE(started) << GetLastError();

  const bool waiting = orvale_test::WaitUntil([&] { return silent.Connections() == 1; }, std::chrono::seconds(30));
  const bool sent = waiting && console.Send(CTRL_C_EVENT);
  // Far less than the time-out, however loaded the machine.
  const bool ended = WaitForSingleObject(process.hProcess, 20000) == WAIT_OBJECT_0;
  if (!ended) TerminateProcess(process.hProcess, 9);
  const std::string out = Drained(out_read);
  const std::string err = Drained(err_read);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  ASSERT_TRUE(waiting) << "the command never connected: " << err;
  ASSERT_TRUE(sent) << "no Ctrl+C could be sent";
  EXPECT_TRUE(ended) << "Ctrl+C did not end the wait";
  EXPECT_EQ(out, "") << "no offset from a server that never answered";
}

}  // namespace

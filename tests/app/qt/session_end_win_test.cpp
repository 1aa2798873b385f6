// The tray program at the end of the Windows session: asked whether the
// session may end, it says yes and goes on unsaved (another program may
// still refuse); an end called off leaves it running; the end itself saves
// the settings before its message returns, since the system ends the
// process then, and the program ends.
#include <gtest/gtest.h>
#include <windows.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/configpaths.h"
#include "fixtures/console.h"
#include "fixtures/wine.h"
#include "platform/paths.h"
#include "platform/qt/singleinstance.h"
#include "platform/winapi.h"

namespace {

// The program's top-level windows, as the system sends the session's
// messages to each; whether its session window is among them.
struct TWindows {
  DWORD process = 0;
  std::vector<HWND> all;
  bool session = false;
};

BOOL CALLBACK CollectWindows(HWND window, LPARAM data) {
  auto* found = reinterpret_cast<TWindows*>(data);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != found->process) return TRUE;
  found->all.push_back(window);
  wchar_t name[64] = {};
  if (GetClassNameW(window, name, 64) && std::wstring(name) == L"OrvaleSessionEnd") found->session = true;
  return TRUE;
}

TWindows WindowsOf(DWORD process) {
  TWindows found{process, {}, false};
  EnumWindows(CollectWindows, reinterpret_cast<LPARAM>(&found));
  return found;
}

// Sends a session message to each of the windows in turn, as the system
// does; false when one does not answer (after the end, when one is gone).
bool SendToEach(const std::vector<HWND>& windows, UINT message, WPARAM wparam,
                std::vector<LRESULT>* answers = nullptr) {
  for (const HWND window : windows) {
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(window, message, wparam, ENDSESSION_LOGOFF, SMTO_BLOCK, 10000, &answer)) {
      // A program that has ended takes its windows along.
      if (message == WM_ENDSESSION && wparam && !IsWindow(window)) continue;
      return false;
    }
    if (answers) answers->push_back(static_cast<LRESULT>(answer));
  }
  return true;
}

// Whether windows can be made here at all: Wine without a display makes
// none (its null driver does: Graphics=null).
bool WindowsCanBeMade() {
  const HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  if (probe) DestroyWindow(probe);
  return probe != nullptr;
}

// The test's environment (the read-only clock above all) for the program,
// but with the system's own windows: the program's folder has no others,
// and the session's messages go to windows.
std::vector<wchar_t> ProgramEnvironment() {
  std::vector<wchar_t> block;
  wchar_t* strings = GetEnvironmentStringsW();
  for (const wchar_t* entry = strings; *entry; entry += wcslen(entry) + 1) {
    if (_wcsnicmp(entry, L"QT_QPA_PLATFORM=", 16) == 0) continue;
    block.insert(block.end(), entry, entry + wcslen(entry) + 1);
  }
  FreeEnvironmentStringsW(strings);
  for (const wchar_t c : std::wstring(L"QT_QPA_PLATFORM=windows")) block.push_back(c);
  block.push_back(L'\0');
  block.push_back(L'\0');
  return block;
}

// The running program, ended at the test's end if it is still there.
struct TProgramRun {
  PROCESS_INFORMATION info{};
  ~TProgramRun() {
    if (!info.hProcess) return;
    if (WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(info.hProcess, 9);
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
  }
  bool Running() const { return WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT; }
};

// The program's folder.
std::filesystem::path ProgramFolder() {
  return std::filesystem::u8path(ProgramDirectory()).parent_path().parent_path();
}

// Starts `program` on the settings place `dir` (on the test's console, if
// it has one) and waits until it is the running instance, its loop running:
// then it answers a later start. False, saying why, when it never does.
::testing::AssertionResult StartedAndAnswering(const std::filesystem::path& program, const std::string& dir,
                                               TProgramRun& run) {
  if (!std::filesystem::exists(program)) return ::testing::AssertionFailure() << "no " << program;
  std::wstring line = L"\"" + program.wstring() + L"\" --config-dir \"" + Widen(dir) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  std::vector<wchar_t> environment = ProgramEnvironment();
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT, environment.data(),
                      nullptr, &startup, &run.info))
    return ::testing::AssertionFailure() << "not started: " << GetLastError();
  const QString place = QString::fromStdString(CanonicalPath(FindConfigPaths(dir).Directory));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (run.Running() && std::chrono::steady_clock::now() < deadline) {
    if (WindowsOf(run.info.dwProcessId).all.empty()) {
      QThread::msleep(50);
      continue;
    }
    TSingleInstance later({}, place);
    if (later.Claim(1000) == TSingleInstance::TRole::Secondary) return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "the program's loop never ran; it " << (run.Running() ? "runs" : "ended");
}

TEST(SessionEnd, TheProgramSavesWhenTheSessionEndsAndNotBefore) {
  if (!WindowsCanBeMade()) GTEST_SKIP() << "no windows can be made here: Wine without a display (Graphics=null)";
  QTemporaryDir config;
  ASSERT_TRUE(config.isValid());
  const std::string dir = QDir::toNativeSeparators(config.path()).toStdString();
  TProgramRun run;
  // Its window for the session's end is made once the program is the
  // running instance.
  ASSERT_TRUE(StartedAndAnswering(ProgramFolder() / "orvale.exe", dir, run));
  const TWindows windows = WindowsOf(run.info.dwProcessId);
  EXPECT_TRUE(windows.session) << "no window of its own for the session's end";
  const QString settings = config.filePath(QStringLiteral("OV_INI.ini"));
  ASSERT_FALSE(QFile::exists(settings));

  std::vector<LRESULT> answers;
  ASSERT_TRUE(SendToEach(windows.all, WM_QUERYENDSESSION, 0, &answers));
  for (const LRESULT answer : answers) EXPECT_EQ(answer, TRUE) << "the session may end";
  ASSERT_TRUE(SendToEach(windows.all, WM_ENDSESSION, FALSE));
  QThread::msleep(300);
  EXPECT_TRUE(run.Running()) << "an end called off is no end";
  EXPECT_FALSE(QFile::exists(settings)) << "nothing saved before the end";

  ASSERT_TRUE(SendToEach(windows.all, WM_ENDSESSION, TRUE));
  // Saved by the time the message returned: the system may end the
  // process from here on.
  QFile file(settings);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "not saved when the end's message returned";
  EXPECT_TRUE(file.readAll().contains("\r\n")) << "the settings as the close writes them";
  ASSERT_EQ(WaitForSingleObject(run.info.hProcess, 10000), WAIT_OBJECT_0) << "the program did not end";
  DWORD status = 1;
  GetExitCodeProcess(run.info.hProcess, &status);
  EXPECT_EQ(status, 0u);
}

// Started from a command prompt (orvale.com), a console event closes the
// program as its close does: with saving, and a success.
void ClosesWithSavingOn(DWORD event) {
  if (!WindowsCanBeMade()) GTEST_SKIP() << "no windows can be made here: Wine without a display (Graphics=null)";
  if (!std::filesystem::exists(ProgramFolder() / "orvale.com")) GTEST_SKIP() << "no console program in this build";
  const fixtures::TOwnConsole console;
  if (!console.Ok()) GTEST_SKIP() << "no console of the test's own could be made";
  QTemporaryDir config;
  ASSERT_TRUE(config.isValid());
  TProgramRun run;
  ASSERT_TRUE(
      StartedAndAnswering(ProgramFolder() / "orvale.com", QDir::toNativeSeparators(config.path()).toStdString(), run));
  const QString settings = config.filePath(QStringLiteral("OV_INI.ini"));
  ASSERT_FALSE(QFile::exists(settings));
  ASSERT_TRUE(console.Send(event)) << GetLastError();
  ASSERT_EQ(WaitForSingleObject(run.info.hProcess, 20000), WAIT_OBJECT_0) << "the program did not end";
  DWORD status = 1;
  GetExitCodeProcess(run.info.hProcess, &status);
  EXPECT_EQ(status, 0u);
  QFile file(settings);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "not saved";
  EXPECT_TRUE(file.readAll().contains("\r\n")) << "the settings as the close writes them";
}

TEST(ConsoleEnd, CtrlCClosesTheProgramWithSaving) { ClosesWithSavingOn(CTRL_C_EVENT); }

TEST(ConsoleEnd, CtrlBreakClosesTheProgramWithSaving) {
  if (fixtures::RunsUnderWine()) GTEST_SKIP() << "Wine's console sends Ctrl+C alone, no Ctrl+Break";
  ClosesWithSavingOn(CTRL_BREAK_EVENT);
}

// The console window's close cannot be tried under Wine, which ends the
// console's programs without calling their handlers: the signal watcher's
// tests call its handler as the system would, and hold it to waiting for
// the program's end.

}  // namespace

// Runs the real program, built beside the tests, as a user would: `orvale
// time ARGS`, without a display, its output captured.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/winapi.h"
#include "support/cli_run.h"

namespace orvale_test {

#ifdef _WIN32
// The program beside the test programs' folder.
inline std::filesystem::path ProgramPath() {
  return std::filesystem::u8path(ProgramDirectory()).parent_path().parent_path() / "orvale.exe";
}

// Runs the real program without a window; stdout and stderr apart, their
// lines ended as on POSIX.
inline TRun RunProgram(const std::vector<std::string>& args) {
  std::wstring line = L"\"" + ProgramPath().wstring() + L"\" time";
  for (const auto& a : args) line += L" \"" + Widen(a) + L"\"";
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE out_read = nullptr, out_write = nullptr, err_read = nullptr, err_write = nullptr;
  if (!CreatePipe(&out_read, &out_write, &inherit, 0) || !CreatePipe(&err_read, &err_write, &inherit, 0))
    return {-1, "", "CreatePipe"};
  SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = out_write;
  startup.hStdError = err_write;
  PROCESS_INFORMATION process{};
  const bool started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                                      &startup, &process);
  CloseHandle(out_write);
  CloseHandle(err_write);
  auto drain = [](HANDLE pipe) {
    std::string text;
    char buffer[256];
    DWORD n = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) text.append(buffer, n);
    CloseHandle(pipe);
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
  };
  TRun run{};
  run.out = drain(out_read);
  run.err = drain(err_read);
  if (!started) return {-1, "", "CreateProcessW"};
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  run.status = static_cast<int>(code);
  return run;
}
#else
// The program beside the test programs' folder.
inline std::filesystem::path ProgramPath() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "orvale";
}

// Runs the real program without any display; stdout and stderr apart.
inline TRun RunProgram(const std::vector<std::string>& args) {
  // Everything the child needs is made before the fork: the test's server
  // threads are running, and the child may only exec.
  const std::string program = ProgramPath();
  std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>("time")};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
        entry.rfind("QT_QPA_PLATFORM=", 0) == 0)
      continue;
    envp.push_back(*e);
  }
  envp.push_back(nullptr);
  int out_pipe[2], err_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return {-1, "", "pipe"};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    close(out_pipe[0]);
    close(err_pipe[0]);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  close(out_pipe[1]);
  close(err_pipe[1]);
  auto drain = [](int fd) {
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    return text;
  };
  TRun run{};
  run.out = drain(out_pipe[0]);
  run.err = drain(err_pipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

#endif

}  // namespace orvale_test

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

// A program started with its stdout and stderr in pipes of the test's.
struct TPipedProgram {
  bool Started = false;
  DWORD Error = 0;  // why it did not start
  PROCESS_INFORMATION Process{};
  HANDLE Out = nullptr;
  HANDLE Err = nullptr;
};

// Starts COMMAND_LINE (CreateProcess's flags FLAGS) with its output piped.
inline TPipedProgram StartPiped(std::wstring command_line, DWORD flags) {
  TPipedProgram program;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE out_write = nullptr, err_write = nullptr;
  if (!CreatePipe(&program.Out, &out_write, &inherit, 0) || !CreatePipe(&program.Err, &err_write, &inherit, 0)) {
    program.Error = GetLastError();
    return program;
  }
  SetHandleInformation(program.Out, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(program.Err, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = out_write;
  startup.hStdError = err_write;
  program.Started = CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr,
                                   &startup, &program.Process) != 0;
  if (!program.Started) program.Error = GetLastError();
  CloseHandle(out_write);
  CloseHandle(err_write);
  return program;
}

// Reads a pipe to its end and closes it; lines ended as on POSIX.
inline std::string Drained(HANDLE pipe) {
  std::string text;
  if (!pipe) return text;
  char buffer[256];
  DWORD n = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) text.append(buffer, n);
  CloseHandle(pipe);
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

// Runs the real program without a window; stdout and stderr apart, their
// lines ended as on POSIX.
inline TRun RunProgram(const std::vector<std::string>& args) {
  std::wstring line = L"\"" + ProgramPath().wstring() + L"\" time";
  for (const auto& a : args) line += L" \"" + Widen(a) + L"\"";
  TPipedProgram program = StartPiped(line, CREATE_NO_WINDOW);
  TRun run{};
  run.out = Drained(program.Out);
  run.err = Drained(program.Err);
  if (!program.Started) return {-1, "", "not started: error " + std::to_string(program.Error)};
  WaitForSingleObject(program.Process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(program.Process.hProcess, &code);
  CloseHandle(program.Process.hProcess);
  CloseHandle(program.Process.hThread);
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

#include <windows.h>

#include <cctype>

#include "platform/random.h"
#include "platform/reportpipe.h"
#include "platform/winapi.h"

namespace {

constexpr std::size_t kTokenDigits = 32;
// Room for a whole report, so the writer never waits for a reader (the
// starter reads only once the writer has ended).
constexpr DWORD kBufferBytes = 65536;
// A writer that has ended cannot keep a read waiting; this is for one that
// has not.
constexpr DWORD kLongestReadMs = 2000;

std::wstring PipeName(const std::string& token) { return Widen("\\\\.\\pipe\\orvale-report-" + token); }

}  // namespace

struct TReportPipe::TState {
  HANDLE pipe = INVALID_HANDLE_VALUE;
  OVERLAPPED connect{};
  bool waiting = false;  // the connect is still under way
  ~TState() {
    if (pipe != INVALID_HANDLE_VALUE) {
      if (waiting) {
        CancelIo(pipe);
        DWORD n = 0;
        GetOverlappedResult(pipe, &connect, &n, TRUE);
      }
      CloseHandle(pipe);
    }
    if (connect.hEvent) CloseHandle(connect.hEvent);
  }
};

bool IsReportToken(const std::string& token) {
  if (token.size() != kTokenDigits) return false;
  for (const char c : token)
    if (!std::isxdigit(static_cast<unsigned char>(c)) || std::isupper(static_cast<unsigned char>(c))) return false;
  return true;
}

TReportPipe::TReportPipe() : state_(std::make_unique<TState>()) {
  unsigned char bytes[kTokenDigits / 2];
  if (!SystemRandomBytes(bytes, sizeof bytes)) {
    error_ = "no random name for the report pipe";
    return;
  }
  static const char kDigits[] = "0123456789abcdef";
  for (const unsigned char b : bytes) {
    token_ += kDigits[b >> 4];
    token_ += kDigits[b & 15];
  }
  // The name is ours alone (first instance), for one writer, of this
  // machine; the default security lets only this account, administrators
  // and the system write to it.
  state_->pipe = CreateNamedPipeW(PipeName(token_).c_str(),
                                  PIPE_ACCESS_INBOUND | FILE_FLAG_FIRST_PIPE_INSTANCE | FILE_FLAG_OVERLAPPED,
                                  PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
                                  kBufferBytes, kBufferBytes, 0, nullptr);
  if (state_->pipe == INVALID_HANDLE_VALUE) {
    error_ = SystemErrorMessage(GetLastError());
    return;
  }
  state_->connect.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!state_->connect.hEvent) {
    error_ = SystemErrorMessage(GetLastError());
    return;
  }
  if (ConnectNamedPipe(state_->pipe, &state_->connect)) return;
  const DWORD error = GetLastError();
  if (error == ERROR_IO_PENDING)
    state_->waiting = true;
  else if (error != ERROR_PIPE_CONNECTED)
    error_ = SystemErrorMessage(error);
}

TReportPipe::~TReportPipe() = default;

std::optional<std::string> TReportPipe::Take(unsigned long writer_pid, std::size_t max_bytes) {
  if (!error_.empty() || state_->pipe == INVALID_HANDLE_VALUE) return std::nullopt;
  HANDLE pipe = state_->pipe;
  if (state_->waiting) {
    DWORD n = 0;
    if (!GetOverlappedResult(pipe, &state_->connect, &n, FALSE)) return std::nullopt;  // nobody came
    state_->waiting = false;
  }
  // Only the program started: another of this account's could have come
  // first with a report of its own.
  ULONG client = 0;
  if (!GetNamedPipeClientProcessId(pipe, &client) || client != writer_pid) return std::nullopt;
  std::string text;
  OVERLAPPED read{};
  read.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!read.hEvent) return std::nullopt;
  char buffer[4096];
  bool whole = false;
  for (;;) {
    DWORD n = 0;
    ResetEvent(read.hEvent);
    if (!ReadFile(pipe, buffer, sizeof buffer, &n, &read)) {
      const DWORD error = GetLastError();
      if (error == ERROR_IO_PENDING) {
        if (WaitForSingleObject(read.hEvent, kLongestReadMs) != WAIT_OBJECT_0) {
          CancelIo(pipe);
          GetOverlappedResult(pipe, &read, &n, TRUE);
          break;
        }
        if (!GetOverlappedResult(pipe, &read, &n, FALSE)) {
          whole = GetLastError() == ERROR_BROKEN_PIPE;
          break;
        }
      } else {
        // The writer closed its end: all it wrote has been read.
        whole = error == ERROR_BROKEN_PIPE;
        break;
      }
    }
    if (n == 0) {
      whole = true;
      break;
    }
    if (text.size() + n > max_bytes) break;
    text.append(buffer, n);
  }
  CloseHandle(read.hEvent);
  if (!whole) return std::nullopt;
  return text;
}

bool SendReport(const std::string& token, const std::string& text) {
  if (!IsReportToken(token)) return false;
  // Identification only: the pipe's owner, with fewer rights than this
  // program may have, must not act in its name.
  const HANDLE pipe = CreateFileW(PipeName(token).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
  if (pipe == INVALID_HANDLE_VALUE) return false;
  std::size_t sent = 0;
  while (sent < text.size()) {
    DWORD n = 0;
    if (!WriteFile(pipe, text.data() + sent, static_cast<DWORD>(text.size() - sent), &n, nullptr) || n == 0) break;
    sent += n;
  }
  // No flush: that would wait for a reader, which reads once this ends.
  CloseHandle(pipe);
  return sent == text.size();
}

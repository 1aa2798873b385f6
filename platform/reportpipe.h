// A one-way channel back from a program run as administrator to the one
// that started it (which cannot hand it a pipe: the system starts an
// elevated program itself). The starter makes a named pipe of its own under
// a random name and passes the name's token on the command line; the
// elevated program writes its report and ends; the starter then takes what
// the pipe holds, from that process only.
#pragma once

#ifdef _WIN32
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

// 32 hexadecimal digits: what a token looks like, and all it may hold (the
// pipe's name is made from it, never a path given from outside).
bool IsReportToken(const std::string& token);

class TReportPipe {
public:
  // Makes the pipe and starts waiting for its writer; Error() says why not.
  TReportPipe();
  TReportPipe(const TReportPipe&) = delete;
  TReportPipe& operator=(const TReportPipe&) = delete;
  ~TReportPipe();

  const std::string& Token() const { return token_; }
  const std::string& Error() const { return error_; }

  // Once the writer has ended: what it wrote, at most `max_bytes`; nothing
  // when no writer came, or one other than the process `writer_pid`, or it
  // wrote more than that.
  std::optional<std::string> Take(unsigned long writer_pid, std::size_t max_bytes);

private:
  struct TState;
  std::unique_ptr<TState> state_;
  std::string token_, error_;
};

// The writer's side: sends `text` through the pipe of `token`. False when
// there is no such pipe or it takes nothing.
bool SendReport(const std::string& token, const std::string& text);
#endif

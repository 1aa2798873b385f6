// Runs a subcommand in the test process with its output captured.
#pragma once

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace orvale_test {

struct TRun {
  int status;
  std::string out, err;
};

inline TRun RunCli(int (*command)(const std::vector<std::string>&), const std::vector<std::string>& args) {
  std::ostringstream out, err;
  auto* old_out = std::cout.rdbuf(out.rdbuf());
  auto* old_err = std::cerr.rdbuf(err.rdbuf());
  const int status = command(args);
  std::cout.rdbuf(old_out);
  std::cerr.rdbuf(old_err);
  return {status, out.str(), err.str()};
}

}  // namespace orvale_test

/*
 * Answers `more` on stderr with kExitFailure, never kExitUsage, whatever the arguments.
 */
#include <iostream>

#include "app/cli.h"

int RunMoreCommand(const std::vector<std::string>&) {
  std::cerr << "orvale: 'more' is not available yet\n";
  return kExitFailure;
}

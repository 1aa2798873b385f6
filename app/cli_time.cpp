#include <iostream>

#include "app/cli.h"

int RunTimeCommand(const std::vector<std::string>&) {
  std::cerr << "orvale: 'time' is not available yet\n";
  return kExitFailure;
}

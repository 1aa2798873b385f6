#include <iostream>

#include "app/cli.h"

int RunMoonCommand(const std::vector<std::string>&) {
  std::cerr << "orvale: 'moon' is not available yet\n";
  return kExitFailure;
}

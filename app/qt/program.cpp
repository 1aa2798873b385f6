#include "app/qt/program.h"

#include <iostream>

int RunTrayProgram(int, char**, const TProgramOptions&) {
  std::cerr << "orvale: the tray program is not built yet; 'orvale moon' shows what exists\n";
  return kExitFailure;
}

// Orvale: the tray program, or one of its subcommands without a display.
#include <clocale>

#include "app/cli.h"
#ifdef ORVALE_GUI
#include "app/qt/program.h"
#endif

int main(int argc, char** argv) {
  // Month and day names follow the user's regional settings, in the command
  // line as in the windows.
  std::setlocale(LC_ALL, "");
  TProgramOptions options;
  if (auto status = RunCommandLine(argc, argv, options)) return *status;
#ifdef ORVALE_GUI
  return RunTrayProgram(argc, argv, options);
#else
  return kExitUsage;
#endif
}

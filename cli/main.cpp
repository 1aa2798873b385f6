// Orvale: the tray program, or one of its subcommands without a display.
// This program carries no toolkit: the tray program's Qt part is a module
// it loads only to start it.
#include <clocale>

#include "app/traymodule.h"
#include "cli/cli.h"
#ifdef ORVALE_GUI
#include "cli/trayloader.h"
#endif
#ifdef ORVALE_WINDOWED
#include "platform/console.h"
#endif

int main(int argc, char** argv) {
#ifdef ORVALE_WINDOWED
  // The windowed program started with a command from a prompt: its lines go
  // to that prompt's console.
  if (argc > 1) UseParentConsole();
#endif
    // Month and day names, the decimal sign and the system's messages follow
    // the user's regional settings, in the command line as in the windows
    // (whose toolkit takes all of them). Only the parts used are read: each
    // costs files to open at every start.
#ifdef LC_MESSAGES
  for (int category : {LC_CTYPE, LC_NUMERIC, LC_TIME, LC_MESSAGES}) std::setlocale(category, "");
#else
  std::setlocale(LC_ALL, "");
#endif
  TProgramOptions options;
  if (auto status = RunCommandLine(argc, argv, options)) return *status;
#ifdef ORVALE_GUI
  return StartTrayProgram(argc, argv, options);
#else
  return kExitUsage;
#endif
}

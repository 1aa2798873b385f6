/*
 * Tries the tray module's possible paths in order and runs the first whose entry function loads;
 * failures are gathered into one stderr message.
 */
#include "cli/trayloader.h"

#include <cstdio>

#include "platform/module.h"
#include "platform/paths.h"

std::vector<std::string> TrayModulePlaces(const std::string& program_directory) {
  const std::string file = ModuleFileName("orvale_tray");
  return {program_directory + file, program_directory + "../lib/orvale/modules/" + file};
}

int StartTrayProgram(int argc, char** argv, const TProgramOptions& options) {
  const std::string directory = ProgramDirectory();
  std::string reasons;
  // An empty directory would turn the second place into ../lib/orvale/modules/, relative to the
  // current directory, so nothing is tried.
  if (!directory.empty()) {
    for (const std::string& place : TrayModulePlaces(directory)) {
      std::string error;
      // Success returns the tray program's own exit code and drops reasons gathered from earlier
      // places.
      if (void* found = LoadModuleFunction(place, kRunTrayProgramSymbol, error))
        return reinterpret_cast<TRunTrayProgram>(found)(argc, argv, &options);
      reasons += "\n  " + error;
    }
  } else {
    reasons = "\n  the program's own folder cannot be found";
  }
  std::fprintf(stderr, "orvale: cannot start the tray program: its module %s cannot be loaded:%s\n",
               ModuleFileName("orvale_tray").c_str(), reasons.c_str());
  return kExitFailure;
}

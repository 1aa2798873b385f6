// Finding and loading the tray program's module (app/traymodule.h names
// what crosses to it).
#pragma once

#include <string>
#include <vector>

#include "app/traymodule.h"

// Where the module is looked for, in this order: beside the program (a
// build tree), then where the installed program keeps its modules
// (bin/../lib/orvale/modules). `program_directory` ends in '/'.
std::vector<std::string> TrayModulePlaces(const std::string& program_directory);

// Loads the module from the first place that has it and runs the tray
// program; without it, says where it was looked for and why it could not
// be loaded, and returns kExitFailure.
int StartTrayProgram(int argc, char** argv, const TProgramOptions& options);

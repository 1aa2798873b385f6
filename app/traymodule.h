// The tray program's Qt part is a module of its own (liborvale_tray.so),
// loaded only to start the tray program: the subcommands map no toolkit.
#pragma once

#include <string>
#include <vector>

#include "app/cli.h"

// The module's one entry point, a C function so that it is found by name.
// The program and its module come from one build: the options cross as the
// struct itself.
extern "C" {
using TRunTrayProgram = int (*)(int argc, char** argv, const TProgramOptions* options);
}
inline constexpr char kRunTrayProgramSymbol[] = "OrvaleRunTrayProgram";

// Where the module is looked for, in this order: beside the program (a
// build tree), then where the installed program keeps its modules
// (bin/../lib/orvale/modules). `program_directory` ends in '/'.
std::vector<std::string> TrayModulePlaces(const std::string& program_directory);

// Loads the module from the first place that has it and runs the tray
// program; without it, says where it was looked for and why it could not
// be loaded, and returns kExitFailure.
int StartTrayProgram(int argc, char** argv, const TProgramOptions& options);

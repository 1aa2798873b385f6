// The tray program's Qt part is a module of its own (liborvale_tray.so),
// loaded only to start the tray program: the subcommands map no toolkit.
// What the program and its module share: the options, the exit statuses
// and the one entry point.
#pragma once

#include <string>

// Options of the tray program itself.
struct TProgramOptions {
  std::string ConfigDir;  // --config-dir DIR, empty for the default place
};

// Exit statuses.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// The module's one entry point, a C function so that it is found by name.
// The program and its module come from one build: the options cross as the
// struct itself.
extern "C" {
using TRunTrayProgram = int (*)(int argc, char** argv, const TProgramOptions* options);
}
inline constexpr char kRunTrayProgramSymbol[] = "OrvaleRunTrayProgram";

// Shared modules the program loads when it needs them, not at start: their
// libraries are mapped only by the runs that use them.
#pragma once

#include <string>

// Loads the module at `path` and returns the address of its C function
// `symbol`; nullptr with the loader's reason in `error` when the module is
// absent, cannot be loaded or lacks the function. A module once loaded
// stays for the life of the process.
void* LoadModuleFunction(const std::string& path, const char* symbol, std::string& error);

// The file name a module called `name` has on this platform: libNAME.so
// (Windows: NAME.dll).
std::string ModuleFileName(const std::string& name);

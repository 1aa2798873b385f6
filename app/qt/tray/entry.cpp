// The tray program's module: its one exported function, which the Qt-free
// `orvale` program calls to start the tray program.
#include <type_traits>

#include "app/qt/program.h"
#include "app/traymodule.h"

#ifdef _WIN32
#define ORVALE_EXPORT __declspec(dllexport)
#else
#define ORVALE_EXPORT __attribute__((visibility("default")))
#endif

extern "C" ORVALE_EXPORT int OrvaleRunTrayProgram(int argc, char** argv, const TProgramOptions* options) {
  return RunTrayProgram(argc, argv, *options);
}

static_assert(std::is_same_v<decltype(&OrvaleRunTrayProgram), TRunTrayProgram>);

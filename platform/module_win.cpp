#include <windows.h>

#include <algorithm>

#include "platform/module.h"
#include "platform/winapi.h"

void* LoadModuleFunction(const std::string& path, const char* symbol, std::string& error) {
  // The module's own folder first for what it needs, never the current one.
  // That search takes a whole path only, with the system's separators.
  std::wstring wide = Widen(path);
  std::replace(wide.begin(), wide.end(), L'/', L'\\');
  HMODULE module =
      LoadLibraryExW(wide.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  if (!module) {
    error = path + ": " + SystemErrorMessage(GetLastError());
    return nullptr;
  }
  FARPROC function = GetProcAddress(module, symbol);
  if (!function) {
    error = path + ": no function " + symbol;
    FreeLibrary(module);
    return nullptr;
  }
  return reinterpret_cast<void*>(function);
}

std::string ModuleFileName(const std::string& name) { return name + ".dll"; }

#include <dlfcn.h>

#include "platform/module.h"

void* LoadModuleFunction(const std::string& path, const char* symbol, std::string& error) {
  // Its own symbols stay its own: nothing it brings is bound to the program.
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* reason = ::dlerror();
    error = reason ? reason : path + ": cannot be loaded";
    return nullptr;
  }
  ::dlerror();
  void* function = ::dlsym(module, symbol);
  if (!function) {
    error = path + ": no function " + symbol;
    ::dlclose(module);
  }
  return function;
}

std::string ModuleFileName(const std::string& name) { return "lib" + name + ".so"; }

#include "app/configpaths.h"

std::string ProgramDirectory() { return {}; }
TConfigPaths ConfigPaths(const std::string&) { return {}; }
TConfigPaths ChooseConfigPaths(const std::string&, const std::string&, const std::string&, const std::string&) {
  return {};
}
bool IsWritableProgramDirectory(const std::string&) { return false; }

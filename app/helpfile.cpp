#include "app/helpfile.h"

#include "platform/paths.h"

namespace {

// "/usr/bin/" -> "/usr/"; "/" and "" have no parent.
std::string Parent(const std::string& directory) {
  std::string dir = directory;
  while (!dir.empty() && dir.back() == '/') dir.pop_back();
  const auto slash = dir.rfind('/');
  return slash == std::string::npos ? std::string() : dir.substr(0, slash + 1);
}

}  // namespace

std::string FindHelpFile(const std::string& program_directory) {
  const std::string beside = program_directory + kHelpFileName;
  if (IsRegularFile(beside)) return beside;
  const std::string prefix = Parent(program_directory);
  if (!prefix.empty()) {
    const std::string installed = prefix + "share/orvale/" + kHelpFileName;
    if (IsRegularFile(installed)) return installed;
  }
  return beside;
}

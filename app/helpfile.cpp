/*
 * Tries the possible paths of the help page in order and returns the first that is a regular file.
 */
#include "app/helpfile.h"

#include <vector>

#include "platform/paths.h"

namespace {

// "/usr/bin/" -> "/usr/"; "/" and "" have no parent.
std::string Parent(const std::string& directory) {
  std::string dir = directory;
  while (!dir.empty() && dir.back() == '/') dir.pop_back();
  // The trailing slashes are gone, so this finds the one before the last component; a bare "bin"
  // has none and yields no parent.
  const auto slash = dir.rfind('/');
  return slash == std::string::npos ? std::string() : dir.substr(0, slash + 1);
}

}  // namespace

std::string FindHelpFile(const std::string& program_directory, const std::string& language) {
  const std::string english = kHelpFileName;
  std::vector<std::string> names;
  // "Orvale.html" -> "Orvale_de.html"; only a plain language code names a file.
  if (!language.empty() && language.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos)
    names.push_back(english.substr(0, english.rfind('.')) + "_" + language + english.substr(english.rfind('.')));
  names.push_back(english);
  const std::string prefix = Parent(program_directory);
  // The place is the inner choice, so a German page under share/orvale/ wins over an English one
  // beside the program.
  for (const std::string& name : names) {
    if (IsRegularFile(program_directory + name)) return program_directory + name;
    if (!prefix.empty() && IsRegularFile(prefix + "share/orvale/" + name)) return prefix + "share/orvale/" + name;
  }
  return program_directory + english;
}

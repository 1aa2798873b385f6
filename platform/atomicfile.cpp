/*
 * Builds the prefix of a save's temporary name and tests names against that same prefix, so the
 * two cannot drift apart.
 */
#include "platform/atomicfile.h"

std::string SaveTemporaryPrefix(const std::string& base) { return "." + base + ".orvale-save-"; }

bool IsSaveTemporary(const std::string& name, const std::string& base) {
  const std::string prefix = SaveTemporaryPrefix(base);
  // For base "a.txt" only 19 + 6 = 25 characters pass, leaving the loop exactly the random part.
  if (name.size() != prefix.size() + kSaveTemporaryRandomLength || name.compare(0, prefix.size(), prefix) != 0)
    return false;
  for (std::size_t i = prefix.size(); i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

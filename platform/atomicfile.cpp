/*
 * Builds and recognises the names of a base name's temporary save files, and reads at most a given
 * number of bytes from the start of a file.
 */
#include "platform/atomicfile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

std::string SaveTemporaryPrefix(const std::string& base) { return "." + base + ".orvale-save-"; }

bool IsSaveTemporary(const std::string& name, const std::string& base) {
  const std::string prefix = SaveTemporaryPrefix(base);
  // Fixing the length here leaves the loop exactly the random part to check; for base "a" it
  // starts at index 15.
  if (name.size() != prefix.size() + kSaveTemporaryRandomLength || name.compare(0, prefix.size(), prefix) != 0)
    return false;
  for (std::size_t i = prefix.size(); i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

bool ReadFileHead(const std::string& path, std::size_t limit, std::string& content, std::size_t* size,
                  std::string* error) {
  content.clear();
  if (size) *size = 0;
  TFileReader file;
  if (!file.Open(path, error)) return false;
  // Set before the limit applies, so it can exceed content.size().
  if (size) *size = file.Size();
  content.resize(std::min(limit, file.Size()));
  std::size_t got = 0;
  while (got < content.size()) {
    // A read may come back short, so each pass resumes at offset got.
    const long long n = file.Read(got, content.data() + got, content.size() - got);
    if (n < 0) {
      content.clear();
      if (error) *error = std::strerror(errno);
      return false;
    }
    if (n == 0) break;  // shrank while we read
    got += static_cast<std::size_t>(n);
  }
  // Cuts the zero-filled tail that an early end leaves.
  content.resize(got);
  return true;
}

/*
 * Finds the zone's name from the environment or the system's files. Each source ends in
 * ZoneNameFromTz, which strips what surrounds the name and returns nothing for text that does not
 * look like one. UnknownTzZone uses the same function, then checks whether the zone file can be
 * read.
 */
#include "platform/zonename.h"

#include <cstdlib>
#include <fstream>

#ifndef _WIN32
#include <unistd.h>

#include <climits>
#endif

namespace {

// Area/Location names: letters, digits and - _ + / only, no "..".
bool LooksLikeZoneName(const std::string& name) {
  // UnknownTzZone appends the name to a directory, so it must neither start at the root nor climb
  // out.
  if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos) return false;
  for (const char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '_' || c == '+' || c == '/';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

std::string ZoneNameFromTz(const std::string& tz) {
  std::string name = tz;
  if (!name.empty() && name.front() == ':') name.erase(0, 1);
  while (!name.empty() && (name.back() == '\n' || name.back() == ' ' || name.back() == '\r')) name.pop_back();
  // A path into the zone files names the zone after "zoneinfo/".
  const std::size_t at = name.rfind("zoneinfo/");
  // 9 is the length of "zoneinfo/": ":/usr/share/zoneinfo/Europe/Berlin" becomes "Europe/Berlin".
  if (at != std::string::npos) name.erase(0, at + 9);
  // A rule string such as "CET-1CEST" has no slash; plain "UTC" is a zone.
  if (name.find('/') == std::string::npos && name != "UTC") return {};
  return LooksLikeZoneName(name) ? name : std::string();
}

std::string ZoneNameFromLinkTarget(const std::string& target) {
  const std::size_t at = target.rfind("zoneinfo/");
  if (at == std::string::npos) return {};
  return ZoneNameFromTz(target.substr(at + 9));
}

std::string UnknownTzZone() {
#ifdef _WIN32
  return {};
#else
  const char* tz = std::getenv("TZ");
  if (!tz || !*tz) return {};
  const std::string name = ZoneNameFromTz(tz);
  // For UTC itself the C library's fallback is already the right time, so there is nothing to
  // report.
  if (name.empty() || name == "UTC" || name == "Etc/UTC") return {};
  // An absolute path is checked as given, without its colon; anything else is looked up by the
  // cleaned name.
  std::string path = tz[0] == ':' ? tz + 1 : tz;
  if (path.empty() || path[0] != '/') {
    const char* dir = std::getenv("TZDIR");
    path = std::string(dir && *dir ? dir : "/usr/share/zoneinfo") + "/" + name;
  }
  return ::access(path.c_str(), R_OK) == 0 ? std::string() : name;
#endif
}

std::string SystemZoneName() {
#ifdef _WIN32
  return {};
#else
  // A TZ that is set decides alone: if it is a rule string the result is empty, and the files
  // below, which may name another zone, are not asked.
  if (const char* tz = std::getenv("TZ"); tz && *tz) return ZoneNameFromTz(tz);
  std::ifstream file("/etc/timezone");
  std::string line;
  if (file && std::getline(file, line)) {
    const std::string name = ZoneNameFromTz(line);
    // A file without a usable name falls through to the link.
    if (!name.empty()) return name;
  }
  char target[PATH_MAX];
  // readlink adds no terminating null, so one byte is kept free for it. It fails when
  // /etc/localtime is a plain file, and the name then stays empty.
  const ssize_t n = ::readlink("/etc/localtime", target, sizeof target - 1);
  if (n <= 0) return {};
  target[n] = '\0';
  return ZoneNameFromLinkTarget(target);
#endif
}

/*
 * Looks for a known time daemon by walking the process table and comparing the command name of
 * each process with a short list; the first match ends the search.
 */
#include <dirent.h>

#include <array>
#include <cctype>
#include <fstream>
#include <memory>
#include <string_view>

#include "platform/timeservice.h"

std::string RunningTimeService(const std::string& proc) {
  // The kernel keeps 15 characters of a command's name: systemd-timesyncd
  // reads as "systemd-timesyn".
  constexpr std::size_t kCommLength = 15;
  static constexpr std::array<std::string_view, 3> kServices{"chronyd", "ntpd", "systemd-timesyncd"};
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(proc.c_str()), ::closedir);
  if (!dir) return {};
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    // Folders named by digits alone are processes; other entries are skipped.
    if (name.empty() || name.find_first_not_of("0123456789") != std::string_view::npos) continue;
    std::ifstream comm(proc + "/" + std::string(name) + "/comm");
    std::string command;
    // A process can end between the listing and this read, so a failed read just moves on.
    if (!std::getline(comm, command)) continue;
    for (const std::string_view service : kServices)
      if (command == service.substr(0, kCommLength)) return std::string(service);
  }
  return {};
}

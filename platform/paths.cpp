#include "platform/paths.h"

std::string ConfigHomeFrom(const std::string& xdg_config_home, const std::string& home) {
  // The XDG rule: a relative XDG_CONFIG_HOME is invalid and ignored.
  std::string dir = xdg_config_home;
  if (!IsAbsolutePath(dir)) {
    dir = home.empty() ? std::string("/") : home;
    if (dir.back() != '/') dir += '/';
    dir += ".config";
  }
  // Down to "/" or a drive's root ("C:/").
  while (dir.size() > 1 && dir.back() == '/' && !(dir.size() == 3 && dir[1] == ':')) dir.pop_back();
  return dir;
}

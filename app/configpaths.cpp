#include "app/configpaths.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <vector>

#include "app/settings.h"
#include "timekeeping/serverlist.h"

namespace {

std::string WithSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

std::string Absolute(const std::string& path) {
  if (path.empty() || IsAbsolutePath(path)) return path;
  const std::string cwd = CurrentDirectory();
  if (cwd.empty()) return path;
  return WithSlash(cwd) + path;
}

#ifndef _WIN32
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}
#endif

}  // namespace

bool IsWritableProgramDirectory(const std::string& directory) {
  if (directory.empty()) return false;
  const std::string dir = WithSlash(directory);
  for (const std::string& system : SystemProgramDirectories())
    if (IsInDirectory(dir, system)) return false;
#ifdef _WIN32
  // The folder's permissions are its access lists, which a probe weighs
  // as the system does; a portable copy in the user's own folder passes.
  return CanCreateFilesIn(dir);
#else
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  // The user's own and writable by nobody else, as every settings place.
  if (!PlaceFault(dir).empty()) return false;
  // The permission bits, not only access(2): root passes access() for
  // every directory, but a directory nobody may write is read-only for the
  // program too.
  if ((st.st_mode & S_IWUSR) == 0) return false;
  return ::access(dir.c_str(), W_OK | X_OK) == 0;
#endif
}

namespace {

std::string ChooseDirectory(const std::string& program_directory, const std::string& config_dir_option,
                            const std::string& xdg_config_home, const std::string& home) {
  std::string dir;
  if (!config_dir_option.empty()) {
    dir = WithSlash(Absolute(config_dir_option));
  } else if (IsWritableProgramDirectory(program_directory)) {
    dir = WithSlash(program_directory);
  } else {
    dir = WithSlash(ConfigHomeFrom(xdg_config_home, home)) + "Orvale/";
  }
  return dir;
}

TConfigPaths PathsIn(const std::string& dir) {
  return {dir, dir + kSettingsFileName, dir + kServerListFileName, PlaceFault(dir)};
}

}  // namespace

TConfigPaths ChooseConfigPaths(const std::string& program_directory, const std::string& config_dir_option,
                               const std::string& xdg_config_home, const std::string& home) {
  const std::string dir = ChooseDirectory(program_directory, config_dir_option, xdg_config_home, home);
  TConfigPaths paths = PathsIn(dir);
  if (paths.Refused.empty()) MakeDirectories(dir);
  return paths;
}

std::string RefusedPlaceMessage(const TConfigPaths& paths) {
  return "Nothing is saved in " + paths.Directory + ": " + paths.Refused;
}

namespace {

// The base of the per-user place: $XDG_CONFIG_HOME as it is set (the rule
// above judges it), on Windows %APPDATA%.
std::string UserConfigBase() {
#ifdef _WIN32
  return XdgConfigHome();
#else
  return Env("XDG_CONFIG_HOME");
#endif
}

}  // namespace

TConfigPaths ConfigPaths(const std::string& config_dir_option) {
  return ChooseConfigPaths(ProgramDirectory(), config_dir_option, UserConfigBase(), HomeDirectory());
}

TConfigPaths FindConfigPaths(const std::string& config_dir_option) {
  return PathsIn(ChooseDirectory(ProgramDirectory(), config_dir_option, UserConfigBase(), HomeDirectory()));
}

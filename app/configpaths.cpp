#include "app/configpaths.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <vector>

#include "app/serverlist.h"
#include "app/settings.h"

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
  // The user's own and writable by nobody else: where others may write
  // (/tmp, a shared group folder) they could plant links that a save would
  // follow. A sticky bit does not help: it stops others from removing our
  // files, not from making theirs under our files' names first.
  if (st.st_uid != ::geteuid()) return false;
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return false;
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
    // The XDG rule: a relative XDG_CONFIG_HOME is invalid and ignored.
    const std::string base = IsAbsolutePath(xdg_config_home)
                                 ? xdg_config_home
                                 : WithSlash(home.empty() ? std::string("/") : home) + ".config";
    dir = WithSlash(base) + "Orvale/";
  }
  return dir;
}

TConfigPaths PathsIn(const std::string& dir) { return {dir, dir + kSettingsFileName, dir + kServerListFileName}; }

}  // namespace

TConfigPaths ChooseConfigPaths(const std::string& program_directory, const std::string& config_dir_option,
                               const std::string& xdg_config_home, const std::string& home) {
  const std::string dir = ChooseDirectory(program_directory, config_dir_option, xdg_config_home, home);
  MakeDirectories(dir);
  return PathsIn(dir);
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

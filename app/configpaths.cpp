#include "app/configpaths.h"

#include <sys/stat.h>
#include <unistd.h>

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
  if (path.empty() || path.front() == '/') return path;
  std::vector<char> buffer(4096);
  if (!::getcwd(buffer.data(), buffer.size())) return path;
  return WithSlash(buffer.data()) + path;
}

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

bool IsWritableProgramDirectory(const std::string& directory) {
  if (directory.empty()) return false;
  const std::string dir = WithSlash(directory);
  for (const char* system : {"/usr/", "/bin/", "/sbin/"})
    if (StartsWith(dir, system)) return false;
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
    const std::string base = (!xdg_config_home.empty() && xdg_config_home.front() == '/')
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

TConfigPaths ConfigPaths(const std::string& config_dir_option) {
  return ChooseConfigPaths(ProgramDirectory(), config_dir_option, Env("XDG_CONFIG_HOME"), HomeDirectory());
}

TConfigPaths FindConfigPaths(const std::string& config_dir_option) {
  return PathsIn(ChooseDirectory(ProgramDirectory(), config_dir_option, Env("XDG_CONFIG_HOME"), HomeDirectory()));
}

/*
 * Finds the user's, the program's and the system's folders on POSIX systems and judges whether a
 * folder is private enough to write in. Environment values come first, and the password database
 * or a fixed path stands in for a missing home. PlaceFault resolves its argument with
 * CanonicalPath, then climbs with ParentOf towards the root, checking owner and write bits of the
 * folders that exist and asking IsPrivateGroup about the user's own group-writable ones.
 */
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/paths.h"

std::string ProgramDirectory() {
  std::vector<char> buffer(4096);
  // readlink adds no terminating zero, so the string is built from the returned length.
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return {};
  const std::string path(buffer.data(), static_cast<std::size_t>(n));
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}

std::string XdgConfigHome() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // std::string cannot be built from a null pointer, so an unset variable goes on as empty, which
  // ConfigHomeFrom treats like a relative path.
  return ConfigHomeFrom(xdg ? xdg : "", HomeDirectory());
}

bool IsAbsolutePath(const std::string& path) { return !path.empty() && path.front() == '/'; }

std::string CurrentDirectory() {
  std::vector<char> buffer(PATH_MAX);
  return ::getcwd(buffer.data(), buffer.size()) ? std::string(buffer.data()) : std::string();
}

std::vector<std::string> SystemProgramDirectories() { return {"/usr/", "/bin/", "/sbin/"}; }

bool IsInDirectory(const std::string& path, const std::string& directory) { return path.rfind(directory, 0) == 0; }

std::string PrivateDirectoryFault(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return path + ": " + std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return path + " is not a directory";
  if (st.st_uid != ::geteuid()) return path + " belongs to another user";
  // The mask covers the group's and others' bits: 0700 gives 0, while 0750 leaves 050 and is
  // refused.
  if ((st.st_mode & 077) != 0) return path + " is open to other users";
  return {};
}

std::string PrivateRuntimeDirectory() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || !IsAbsolutePath(runtime) || !PrivateDirectoryFault(runtime).empty()) return {};
  std::string dir = runtime;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool MakeDirectories(const std::string& dir) {
  // Makes each prefix in turn: "/a/b" gives "/a", then "/a/b". Starting at 1 skips the root's
  // slash. EEXIST may also mean a plain file, so the stat at the end decides.
  for (std::size_t pos = 1; pos <= dir.size(); ++pos) {
    if (pos < dir.size() && dir[pos] != '/') continue;
    const std::string prefix = dir.substr(0, pos);
    if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st {};
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string CanonicalPath(const std::string& path) {
  std::string absolute = path;
  if (absolute.empty() || absolute.front() != '/') {
    std::vector<char> buffer(PATH_MAX);
    if (::getcwd(buffer.data(), buffer.size())) absolute = std::string(buffer.data()) + "/" + absolute;
  }
  std::vector<std::string> parts;
  for (std::size_t pos = 0; pos <= absolute.size();) {
    const std::size_t slash = std::min(absolute.find('/', pos), absolute.size());
    if (slash > pos) parts.push_back(absolute.substr(pos, slash - pos));
    pos = slash + 1;
  }
  // The longest start that exists, resolved by the system.
  std::string resolved = "/";
  std::size_t used = parts.size();
  // Drops one part at a time from the end until realpath succeeds. For "/tmp/x/../y" with no "x"
  // only "/tmp" resolves; the loop after this one then adds "x", takes it back for ".." and ends
  // at "/tmp/y".
  for (; used > 0; --used) {
    std::string prefix;
    for (std::size_t i = 0; i < used; ++i) prefix += "/" + parts[i];
    if (char* real = ::realpath(prefix.c_str(), nullptr)) {
      resolved = real;
      std::free(real);
      break;
    }
  }
  for (std::size_t i = used; i < parts.size(); ++i) {
    if (parts[i] == ".") continue;
    if (parts[i] == "..") {
      const auto slash = resolved.rfind('/');
      resolved.resize(slash == 0 ? 1 : slash);
      continue;
    }
    if (resolved.back() != '/') resolved += '/';
    resolved += parts[i];
  }
  return resolved;
}

namespace {

// A group of the user's own name that nobody else belongs to, neither by
// the group's member list nor as their primary group.
bool IsPrivateGroup(gid_t gid) {
  const passwd* me = ::getpwuid(::geteuid());
  if (!me || !me->pw_name) return false;
  // Name and id are copied because the getpwent walk below may overwrite the entry getpwuid
  // returned.
  const std::string name = me->pw_name;
  const uid_t uid = me->pw_uid;
  const group* gr = ::getgrgid(gid);
  if (!gr || !gr->gr_name || name != gr->gr_name) return false;
  for (char** member = gr->gr_mem; member && *member; ++member)
    if (name != *member) return false;
  bool alone = true;
  ::setpwent();
  // The member list can leave out accounts that have the group only as their primary one, so the
  // password database is walked too.
  while (const passwd* pw = ::getpwent()) {
    if (pw->pw_gid == gid && pw->pw_uid != uid) {
      alone = false;
      break;
    }
  }
  ::endpwent();
  return alone;
}

std::string ParentOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

}  // namespace

std::string PlaceFault(const std::string& directory) {
  std::string path = CanonicalPath(directory);
  // The place itself when it exists; folders above it may also be root's and
  // sticky.
  bool place = true;
  for (;;) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
      // Missing: made by the program later, private; judged by the folders
      // above. Not to be looked at: the write itself fails with the
      // system's reason.
      if (errno != ENOENT) return {};
      place = false;
    } else if (!S_ISDIR(st.st_mode)) {
      return {};  // as above: "Not a directory"
    } else {
      const bool own = st.st_uid == ::geteuid();
      // The place itself must be the user's, while root may own a folder above. After a missing
      // part `place` is false, so for an ordinary user a new folder right under root's sticky
      // "/tmp" passes though "/tmp" itself does not.
      if (!own && (place || st.st_uid != 0)) return "the folder " + path + " belongs to another user";
      const bool sticky = !place && (st.st_mode & S_ISVTX) != 0;
      // A group write bit is forgiven only on the user's own folder: 0775 with the user's private
      // group passes, while another owner's 0775 folder counts as writable by others.
      const bool others_write =
          (st.st_mode & S_IWOTH) != 0 || ((st.st_mode & S_IWGRP) != 0 && !(own && IsPrivateGroup(st.st_gid)));
      if (others_write && !sticky) return "the folder " + path + " is open to other users";
      place = false;
    }
    if (path == "/") return {};
    path = ParentOf(path);
  }
}

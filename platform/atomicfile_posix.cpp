#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/atomicfile.h"

namespace {

// Closes on scope exit.
struct TFd {
  int fd = -1;
  explicit TFd(int f) : fd(f) {}
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  ~TFd() {
    if (fd >= 0) ::close(fd);
  }
};

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The file a path names, links followed; the path itself if it does not
// exist yet (or its link dangles: the link is then replaced).
std::string ResolveTarget(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      std::string resolved(real);
      std::free(real);
      return resolved;
    }
  }
  return path;
}

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What mkostemp makes of "." + base + ".XXXXXX".
bool IsOurTemporary(const std::string& name, const std::string& base) {
  const std::string prefix = "." + base + ".";
  if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
  for (std::size_t i = prefix.size(); i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// A save killed between making its temporary file and the rename leaves
// that file behind; the next save of the same file removes such leftovers:
// our own regular files of exactly that pattern, nothing else.
void RemoveStaleTemporaries(const std::string& directory, const std::string& base) {
  DIR* dir = ::opendir(directory.c_str());
  if (!dir) return;
  const int dir_fd = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (!IsOurTemporary(name, base)) continue;
    struct stat st {};
    if (::fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    ::unlinkat(dir_fd, name.c_str(), 0);
  }
  ::closedir(dir);
}

bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + std::strerror(errno);
  return false;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::string& content, std::string* error,
                         const std::size_t* tail_from) {
  if (path.empty()) {
    errno = ENOENT;
    return Fail(error, "empty path");
  }
  const std::string target = ResolveTarget(path);
  const std::string directory = DirectoryOf(target);

  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) {
    errno = EISDIR;
    return Fail(error, target);
  }

  RemoveStaleTemporaries(directory, BaseNameOf(target));
  std::string temp_name = directory + "/." + BaseNameOf(target) + ".XXXXXX";
  std::vector<char> temp_buffer(temp_name.begin(), temp_name.end());
  temp_buffer.push_back('\0');
  TFd temp(::mkostemp(temp_buffer.data(), O_CLOEXEC));
  if (temp.fd < 0) return Fail(error, "cannot create a temporary file in " + directory);
  temp_name.assign(temp_buffer.data());

  auto abandon = [&](const std::string& what) {
    const int saved = errno;
    ::unlink(temp_name.c_str());
    errno = saved;
    return Fail(error, what);
  };

  // mkstemp makes the file 0600; give it the old file's mode, or for a new
  // file what open(0666) would give under the umask.
  mode_t mode;
  if (exists) {
    mode = old.st_mode & 07777;
    if (::fchown(temp.fd, old.st_uid, old.st_gid) != 0) {
      // Only root can give a file away; others keep their own ownership.
    }
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(temp.fd, mode) != 0) return abandon("cannot set the mode of " + temp_name);

  if (!WriteAll(temp.fd, content.data(), content.size())) return abandon("cannot write " + temp_name);

  if (tail_from && exists) {
    TFd source(::open(target.c_str(), O_RDONLY | O_CLOEXEC));
    if (source.fd < 0) return abandon("cannot read " + target);
    if (::lseek(source.fd, static_cast<off_t>(*tail_from), SEEK_SET) < 0) return abandon("cannot read " + target);
    std::vector<char> buffer(1 << 16);
    for (;;) {
      const ssize_t n = ::read(source.fd, buffer.data(), buffer.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        return abandon("cannot read " + target);
      }
      if (n == 0) break;
      if (!WriteAll(temp.fd, buffer.data(), static_cast<std::size_t>(n))) return abandon("cannot write " + temp_name);
    }
  }

  if (::fsync(temp.fd) != 0) return abandon("cannot flush " + temp_name);
  const int fd = temp.fd;
  temp.fd = -1;
  if (::close(fd) != 0) return abandon("cannot close " + temp_name);
  if (::rename(temp_name.c_str(), target.c_str()) != 0) return abandon("cannot replace " + target);

  // The rename itself must survive a crash too.
  TFd dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.fd >= 0) ::fsync(dir.fd);
  return true;
}

bool ReadFileHead(const std::string& path, std::size_t limit, std::string& content, std::size_t* size) {
  content.clear();
  if (size) *size = 0;
  TFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (file.fd < 0) return false;
  struct stat st {};
  if (::fstat(file.fd, &st) != 0) return false;
  if (!S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  const std::size_t file_size = static_cast<std::size_t>(st.st_size);
  if (size) *size = file_size;
  content.resize(std::min(limit, file_size));
  std::size_t got = 0;
  while (got < content.size()) {
    const ssize_t n = ::read(file.fd, content.data() + got, content.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      content.clear();
      return false;
    }
    if (n == 0) break;  // shrank while we read
    got += static_cast<std::size_t>(n);
  }
  content.resize(got);
  return true;
}

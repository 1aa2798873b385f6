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
#include "platform/paths.h"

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

bool Fail(std::string* error) {
  if (error) *error = std::strerror(errno);
  return false;
}

bool Refuse(std::string* error, int code, const std::string& why) {
  errno = code;
  if (error) *error = why;
  return false;
}

// The file a path names. A link is followed only when it is this user's
// own and leads to a file in its own folder: another user's link, or one
// out of the folder, could make a save rewrite any file the program may
// write. A dangling link of the user's own names nothing yet (`dangling`):
// a save replaces the link itself.
bool ResolveTarget(const std::string& path, std::string& target, bool& dangling, std::string* error) {
  target = path;
  dangling = false;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
  if (st.st_uid != ::geteuid()) return Refuse(error, ELOOP, "it is a link of another user's");
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) {
    if (errno != ENOENT) return Fail(error);
    dangling = true;
    return true;
  }
  const std::string resolved(real);
  std::free(real);
  if (DirectoryOf(resolved) != CanonicalPath(DirectoryOf(path)))
    return Refuse(error, ELOOP, "it is a link that leads out of its folder");
  target = resolved;
  return true;
}

// A save killed between making its temporary file and the rename leaves
// that file behind; the next save of the same file removes such leftovers:
// the user's own plain files of exactly our name, with no other name (a
// hard link is someone's file), in this folder only.
void RemoveStaleTemporaries(const std::string& directory, const std::string& base) {
  DIR* dir = ::opendir(directory.c_str());
  if (!dir) return;
  const int dir_fd = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (!IsSaveTemporary(name, base)) continue;
    struct stat st {};
    if (::fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1) continue;
    ::unlinkat(dir_fd, name.c_str(), 0);
  }
  ::closedir(dir);
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::string& content, std::string* error,
                         const std::size_t* tail_from, TWriteOptions options) {
  if (path.empty()) {
    errno = ENOENT;
    return Fail(error);
  }
  std::string target;
  bool dangling = false;
  if (!ResolveTarget(path, target, dangling, error)) return false;
  const std::string directory = DirectoryOf(target);
  if (const std::string fault = PlaceFault(directory); !fault.empty()) return Refuse(error, EPERM, fault);

  struct stat old {};
  const bool exists = ::lstat(target.c_str(), &old) == 0 && !dangling;
  if (exists) {
    if (!S_ISREG(old.st_mode)) {
      errno = EISDIR;
      return Fail(error);
    }
    if (old.st_uid != ::geteuid()) return Refuse(error, EPERM, "it belongs to another user");
    // Made read-only by its owner: kept, for root too, who could write it.
    if ((old.st_mode & S_IWUSR) == 0) {
      errno = EACCES;
      return Fail(error);
    }
  }

  RemoveStaleTemporaries(directory, BaseNameOf(target));
  std::string temp_name = directory + "/" + SaveTemporaryPrefix(BaseNameOf(target)) + "XXXXXX";
  std::vector<char> temp_buffer(temp_name.begin(), temp_name.end());
  temp_buffer.push_back('\0');
  TFd temp(::mkostemp(temp_buffer.data(), O_CLOEXEC));
  if (temp.fd < 0) return Fail(error);
  temp_name.assign(temp_buffer.data());

  auto abandon = [&] {
    const int saved = errno;
    ::unlink(temp_name.c_str());
    errno = saved;
    return Fail(error);
  };

  // mkstemp makes the file 0600; give it the old file's mode, or for a new
  // file what open(0666) would give under the umask.
  mode_t mode;
  if (exists) {
    mode = old.st_mode & 07777;
    if (::fchown(temp.fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
      // Only a member of the group may give the file to it; else ours.
    }
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (options.Access == TFileAccess::OwnerOnly) mode = S_IRUSR | S_IWUSR;
  if (::fchmod(temp.fd, mode) != 0) return abandon();

  if (!WriteAll(temp.fd, content.data(), content.size())) return abandon();

  if (tail_from && exists) {
    TFd source(::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (source.fd < 0) return abandon();
    if (::lseek(source.fd, static_cast<off_t>(*tail_from), SEEK_SET) < 0) return abandon();
    std::vector<char> buffer(1 << 16);
    for (;;) {
      const ssize_t n = ::read(source.fd, buffer.data(), buffer.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        return abandon();
      }
      if (n == 0) break;
      if (!WriteAll(temp.fd, buffer.data(), static_cast<std::size_t>(n))) return abandon();
    }
  }

  if (options.Durable && ::fsync(temp.fd) != 0) return abandon();
  const int fd = temp.fd;
  temp.fd = -1;
  if (::close(fd) != 0) return abandon();
  if (::rename(temp_name.c_str(), target.c_str()) != 0) return abandon();

  // The rename itself must survive a crash too.
  if (!options.Durable) return true;
  TFd dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.fd >= 0) ::fsync(dir.fd);
  return true;
}

TFileReader::~TFileReader() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

bool TFileReader::Open(const std::string& path, std::string* error) {
  std::string target;
  bool dangling = false;
  if (!ResolveTarget(path, target, dangling, error)) return false;
  if (dangling) {
    errno = ENOENT;
    return Fail(error);
  }
  TFd file(::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
  if (file.fd < 0) return Fail(error);
  struct stat st {};
  if (::fstat(file.fd, &st) != 0) return Fail(error);
  if (!S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return Fail(error);
  }
  size_ = static_cast<std::size_t>(st.st_size);
  handle_ = file.fd;
  file.fd = -1;
  return true;
}

bool RemoveOwnFile(const std::string& path) {
  if (!PlaceFault(DirectoryOf(path)).empty()) {
    errno = EPERM;
    return false;
  }
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return false;
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    errno = EPERM;
    return false;
  }
  return ::unlink(path.c_str()) == 0;
}

long long TFileReader::Read(std::size_t offset, void* buffer, std::size_t count) {
  for (;;) {
    const ssize_t n = ::pread(static_cast<int>(handle_), buffer, count, static_cast<off_t>(offset));
    if (n >= 0 || errno != EINTR) return n;
  }
}

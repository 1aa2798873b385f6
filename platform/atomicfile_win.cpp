/*
 * Saves, reads and removes files through the wide Win32 API and reports failures through errno. A
 * save checks the target, clears leftovers, fills a new temporary file beside it, adds the
 * target's tail if asked, and closes the file before putting it in the target's place. The target
 * is not written before that last step, so it can still supply the tail and survives an earlier
 * failure. Readers keep one open handle and read by offset from it.
 */
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <string>

#include "platform/atomicfile.h"
#include "platform/winapi.h"

namespace {

// Closes on scope exit.
struct THandle {
  HANDLE handle = INVALID_HANDLE_VALUE;
  explicit THandle(HANDLE h) : handle(h) {}
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  ~THandle() { Close(); }
  bool Valid() const { return handle != INVALID_HANDLE_VALUE; }
  // Resets the handle whatever the result, so the destructor's later call does nothing. Having no
  // handle counts as success.
  bool Close() {
    const bool ok = !Valid() || CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
    return ok;
  }
};

// Callers read errno, as on POSIX: the nearest value for the system's code.
int ErrnoFor(DWORD code) {
  // Several system codes share one errno value, and a code not listed becomes EIO.
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    default:
      return EIO;
  }
}

// The reason as the callers show it: the C library's text for the nearest
// errno, the same words as on POSIX.
bool Fail(std::string* error, DWORD code) {
  errno = ErrnoFor(code);
  if (error) *error = std::strerror(errno);
  return false;
}

// For refusals decided here from a file's attributes, where no system call has failed and
// GetLastError has nothing to say.
bool FailErrno(std::string* error, int code) {
  errno = code;
  if (error) *error = std::strerror(errno);
  return false;
}

bool WriteAll(HANDLE file, const char* data, std::size_t size) {
  while (size > 0) {
    // WriteFile takes a 32-bit count, so large content goes out in pieces of at most 1 GiB: 2.5
    // GiB takes at least three calls.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, data, chunk, &written, nullptr)) return false;
    data += written;
    size -= written;
  }
  return true;
}

// Either separator counts, whichever comes last: "C:\a/b.txt" gives "C:\a", and a bare name gives
// ".".
std::string DirectoryOf(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return ".";
  return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A save killed between making its temporary file and the replacement
// leaves that file behind; the next save of the same file removes such
// leftovers: plain files of exactly that pattern, nothing else.
void RemoveStaleTemporaries(const std::string& directory, const std::string& base) {
  WIN32_FIND_DATAW found{};
  // The wildcard only narrows the search; IsSaveTemporary makes the decision on each name found.
  const std::wstring pattern = Widen(directory + "/" + SaveTemporaryPrefix(base)) + L"*";
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
    if (!IsSaveTemporary(Narrow(found.cFileName), base)) continue;
    // A failed delete is ignored. The temporary file of a save still writing is open without
    // sharing, so it cannot be deleted here.
    DeleteFileW((Widen(directory) + L"\\" + found.cFileName).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::string& content, std::string* error,
                         const std::size_t* tail_from, TWriteOptions options) {
  if (path.empty()) return Fail(error, ERROR_PATH_NOT_FOUND);
  const std::string& target = path;
  const std::wstring wide_target = Widen(target);
  const std::string directory = DirectoryOf(target);

  // Any failure to read the attributes counts as no file; the save then goes on as for a new one,
  // and a real obstacle shows up in a later step.
  const DWORD attributes = GetFileAttributesW(wide_target.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return FailErrno(error, EISDIR);
  // Made read-only by the user: kept as it is.
  if (exists && (attributes & FILE_ATTRIBUTE_READONLY)) return FailErrno(error, EACCES);

  // A directory in the path that is a file: say so, as POSIX does.
  const DWORD parent = GetFileAttributesW(Widen(directory).c_str());
  if (parent != INVALID_FILE_ATTRIBUTES && !(parent & FILE_ATTRIBUTE_DIRECTORY)) return FailErrno(error, ENOTDIR);

  RemoveStaleTemporaries(directory, BaseNameOf(target));
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device seed;
  std::mt19937 random(seed());
  std::wstring temp_name;
  THandle temp(INVALID_HANDLE_VALUE);
  // A name already taken leads to another try with new letters, up to 100 in all; any other error
  // ends the loop at once.
  for (int attempt = 0; attempt < 100 && !temp.Valid(); ++attempt) {
    std::string suffix;
    // sizeof counts the closing NUL, so one is taken off: 63 - 1 leaves indexes 0 to 61.
    for (std::size_t i = 0; i < kSaveTemporaryRandomLength; ++i) suffix += kLetters[random() % (sizeof kLetters - 1)];
    temp_name = Widen(directory + "/" + SaveTemporaryPrefix(BaseNameOf(target)) + suffix);
    // Not shared and only new: no one else writes into it meanwhile.
    temp.handle = CreateFileW(temp_name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (!temp.Valid() && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (!temp.Valid()) return Fail(error, GetLastError());
  const std::string temp_text = Narrow(temp_name);

  // The code is read first because closing and deleting may change it. The handle must be closed
  // before the delete, since it was opened without sharing.
  auto abandon = [&] {
    const DWORD code = GetLastError();
    temp.Close();
    DeleteFileW(temp_name.c_str());
    return Fail(error, code);
  };

  if (!WriteAll(temp.handle, content.data(), content.size())) return abandon();

  // With 10 bytes of content, a tail offset of 4 and a 100-byte target, 96 bytes are appended and
  // the result has 106. An offset past the end adds nothing.
  if (tail_from && exists) {
    // Closed at the end of this block, before the replacement: it does not share deletion and
    // would block it.
    THandle source(CreateFileW(wide_target.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!source.Valid()) return abandon();
    LARGE_INTEGER offset{};
    offset.QuadPart = static_cast<LONGLONG>(*tail_from);
    if (!SetFilePointerEx(source.handle, offset, nullptr, FILE_BEGIN)) return abandon();
    std::string buffer(1 << 16, '\0');
    for (;;) {
      DWORD got = 0;
      if (!ReadFile(source.handle, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) return abandon();
      if (got == 0) break;
      if (!WriteAll(temp.handle, buffer.data(), got)) return abandon();
    }
  }

  // Must come before the replacement, or a crash could leave the target's name on data that never
  // reached the disk.
  if (options.Durable && !FlushFileBuffers(temp.handle)) return abandon();
  // The unshared handle would keep the file from being moved.
  if (!temp.Close()) return abandon();
  // An existing file is replaced keeping its attributes and permissions, as
  // the POSIX half keeps its mode; a new one is moved into place. Both reach
  // the disk before the call returns.
  bool replaced = false;
  // ReplaceFileW needs an existing target, so a new file goes straight to MoveFileExW, which also
  // serves as the second try after the one failure let through below.
  if (exists) {
    replaced = ReplaceFileW(wide_target.c_str(), temp_name.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                            nullptr);
    // Only this failure leaves both files as they were.
    if (!replaced && GetLastError() != ERROR_UNABLE_TO_MOVE_REPLACEMENT) return abandon();
  }
  if (!replaced &&
      !MoveFileExW(temp_name.c_str(), wide_target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return abandon();
  return true;
}

TFileReader::~TFileReader() {
  // -1 is INVALID_HANDLE_VALUE as an integer, so a reader that never opened a file closes nothing.
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

bool TFileReader::Open(const std::string& path, std::string* error) {
  // Backup semantics let a directory open too, so it can be reported as EISDIR below instead of as
  // a denied access. Sharing deletion lets others rename or delete the file while it is being
  // read.
  THandle file(CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.Valid()) return Fail(error, GetLastError());
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file.handle, &info)) return Fail(error, GetLastError());
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return FailErrno(error, EISDIR);
  size_ = (static_cast<std::size_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  handle_ = reinterpret_cast<std::intptr_t>(file.handle);
  // The reader owns the handle now; without this the local wrapper would close it on return.
  file.handle = INVALID_HANDLE_VALUE;
  return true;
}

bool RemoveOwnFile(const std::string& path) {
  const std::wstring wide = Widen(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return Fail(nullptr, GetLastError());
  // The attributes are those of a link itself, so a link is refused without touching what it leads
  // to.
  if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY))
    return FailErrno(nullptr, EPERM);
  return DeleteFileW(wide.c_str()) ? true : Fail(nullptr, GetLastError());
}

long long TFileReader::Read(std::size_t offset, void* buffer, std::size_t count) {
  // The offset travels with the call, so reads need no seek and may come in any order. An offset
  // of 5 GiB splits into OffsetHigh 1 and Offset 0x40000000.
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  DWORD n = 0;
  // A larger request yields at most 1 GiB, so a caller must go by the returned count.
  const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
  if (ReadFile(reinterpret_cast<HANDLE>(handle_), buffer, chunk, &n, &at)) return n;
  const DWORD code = GetLastError();
  // With an explicit offset, reading at or past the end fails with this code instead of succeeding
  // with no bytes.
  if (code == ERROR_HANDLE_EOF) return 0;
  errno = ErrnoFor(code);
  return -1;
}

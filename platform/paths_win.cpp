/*
 * Answers the path questions through the Windows wide API and std::filesystem. Names go out
 * through Widen and come back through Narrow and Generic, so the paths returned carry '/'
 * separators. The file system checks use the error_code overloads, so a failed lookup gives false
 * instead of an exception.
 */
#include <windows.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/paths.h"
#include "platform/winapi.h"

namespace fs = std::filesystem;

namespace {

// The layer's paths use '/' on both platforms; the wide API takes either.
std::string Generic(std::string path) {
  // The bytes of a multi-byte UTF-8 character are all 0x80 or above, so a backslash byte is never
  // part of one.
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

std::string EnvUtf8(const wchar_t* name) {
  // The size asked for first counts the closing zero, the length got afterwards does not: for
  // "C:\X" n is 5 and got is 4. If the variable grew between the calls, got is not below n and the
  // result is empty.
  const DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
  if (n == 0) return {};
  std::wstring value(n, L'\0');
  const DWORD got = GetEnvironmentVariableW(name, value.data(), n);
  value.resize(got < n ? got : 0);
  return Narrow(value);
}

}  // namespace

std::string ProgramDirectory() {
  // Paths beyond MAX_PATH come back truncated: grow until the name fits.
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    // A truncated name returns the whole buffer size, so only a smaller count is complete. The
    // buffer doubles from 260 up to 33280 before the function gives up.
    if (n < buffer.size()) {
      const std::string path = Generic(Narrow(std::wstring(buffer.data(), n)));
      const auto slash = path.rfind('/');
      return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    }
    if (buffer.size() >= 32768) return {};
    buffer.resize(buffer.size() * 2);
  }
}

std::string HomeDirectory() {
  if (std::string home = EnvUtf8(L"USERPROFILE"); !home.empty()) return Generic(home);
  const std::string drive = EnvUtf8(L"HOMEDRIVE"), path = EnvUtf8(L"HOMEPATH");
  if (!drive.empty() && !path.empty()) return Generic(drive + path);
  return "C:/";
}

std::string XdgConfigHome() {
  // The per-user settings root: %APPDATA% (the roaming application data).
  std::string dir = Generic(EnvUtf8(L"APPDATA"));
  if (!IsAbsolutePath(dir)) {
    std::string home = HomeDirectory();
    if (home.back() != '/') home += '/';
    dir = home + "AppData/Roaming";
  }
  while (dir.size() > 3 && dir.back() == '/') dir.pop_back();
  return dir;
}

// "C:x" and "/x" are refused: they still depend on a current folder or drive.
bool IsAbsolutePath(const std::string& path) {
  return (path.size() >= 3 && path[1] == ':' && (path[2] == '/' || path[2] == '\\')) ||
         (path.size() >= 2 && (path[0] == '/' || path[0] == '\\') && (path[1] == '/' || path[1] == '\\'));
}

std::string CurrentDirectory() {
  const DWORD n = GetCurrentDirectoryW(0, nullptr);
  if (n == 0) return {};
  std::wstring dir(n, L'\0');
  const DWORD got = GetCurrentDirectoryW(n, dir.data());
  if (got == 0 || got >= n) return {};
  dir.resize(got);
  return Generic(Narrow(dir));
}

std::vector<std::string> SystemProgramDirectories() {
  std::vector<std::string> dirs;
  // A 32-bit process on 64-bit Windows sees the x86 folder under ProgramFiles; ProgramW6432 names
  // the 64-bit one.
  for (const wchar_t* name : {L"ProgramFiles", L"ProgramFiles(x86)", L"ProgramW6432", L"SystemRoot"}) {
    std::string dir = Generic(EnvUtf8(name));
    if (!IsAbsolutePath(dir)) continue;
    if (dir.back() != '/') dir += '/';
    dirs.push_back(dir);
  }
  return dirs;
}

bool IsInDirectory(const std::string& path, const std::string& directory) {
  if (path.size() < directory.size()) return false;
  const std::wstring start = Widen(Generic(path.substr(0, directory.size())));
  const std::wstring dir = Widen(Generic(directory));
  // The ordinal comparison ignores case without regard to the user's language. Only a start as
  // long as `directory` is compared, so its closing '/' is what keeps "C:/Apps/" from matching
  // "C:/Apps2/x".
  return CompareStringOrdinal(start.c_str(), static_cast<int>(start.size()), dir.c_str(), static_cast<int>(dir.size()),
                              TRUE) == CSTR_EQUAL;
}

bool CanCreateFilesIn(const std::string& directory) {
  std::string dir = Generic(directory);
  if (dir.empty()) return false;
  if (dir.back() != '/') dir += '/';
  const std::wstring probe =
      Widen(dir + ".orvale-probe-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount64()));
  // CREATE_NEW never opens a file already there, and FILE_FLAG_DELETE_ON_CLOSE lets CloseHandle
  // remove the probe.
  HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

// Folders have access lists, which the write itself weighs.
std::string PlaceFault(const std::string&) { return {}; }

std::string PrivateRuntimeDirectory() { return {}; }

bool IsRegularFile(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(fs::path(Widen(path)), error);
}

bool MakeDirectories(const std::string& dir) {
  std::error_code error;
  const fs::path path(Widen(dir));
  fs::create_directories(path, error);
  // The error from create_directories is dropped: what counts is whether a directory is there now.
  return fs::is_directory(path, error);
}

std::string CanonicalPath(const std::string& path) {
  std::error_code error;
  fs::path canonical = fs::weakly_canonical(fs::absolute(fs::path(Widen(path)), error), error);
  // When resolving fails, "." and ".." are taken out of the text alone: "C:/a/../b" becomes "C:/b"
  // even if "a" is a link.
  if (error) canonical = fs::absolute(fs::path(Widen(path)), error).lexically_normal();
  std::string text = Generic(Narrow(canonical.wstring()));
  // No trailing separator, except for a drive's root ("C:/").
  while (text.size() > 3 && text.back() == '/') text.pop_back();
  return text;
}

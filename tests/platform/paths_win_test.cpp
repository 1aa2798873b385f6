#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "fixtures/scratch_dir.h"
#include "platform/paths.h"
#include "platform/winapi.h"

namespace {

// The scratch directory as the system spells it, with '/' between parts.
std::string RealPath(const std::string& path) {
  HANDLE h = CreateFileW(Widen(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  wchar_t buffer[1024];
  const DWORD n = GetFinalPathNameByHandleW(h, buffer, 1024, FILE_NAME_NORMALIZED);
  CloseHandle(h);
  std::string text = Narrow(std::wstring(buffer, n));
  if (text.rfind("\\\\?\\", 0) == 0) text.erase(0, 4);
  for (char& c : text)
    if (c == '\\') c = '/';
  return text;
}

// Every spelling of one place gives one path, whether the place exists yet
// or not: it keys the single running instance of that place.
TEST(CanonicalPath, EverySpellingOfAPlaceIsOnePath) {
  TScratchDir dir;
  const std::string base = RealPath(dir.Path());
  ASSERT_FALSE(base.empty());
  ASSERT_TRUE(MakeDirectories(base + "/settings"));
  std::string back = base;
  for (char& c : back)
    if (c == '/') c = '\\';
  const struct {
    std::string path, canonical;
  } rows[] = {
      {base + "/settings", base + "/settings"},
      {base + "/settings/", base + "/settings"},
      {back + "\\settings\\", base + "/settings"},
      {base + "//settings/./", base + "/settings"},
      {base + "/settings/../settings", base + "/settings"},
      {base + "/settings/new", base + "/settings/new"},  // not made yet
      {base + "/settings/new/deeper/..", base + "/settings/new"},
      {base + "/missing/./x", base + "/missing/x"},
  };
  for (const auto& row : rows) EXPECT_EQ(CanonicalPath(row.path), row.canonical) << row.path;
}

TEST(Paths, TheProgramsFolderAndFilesWithWideNames) {
  const std::string program = ProgramDirectory();
  ASSERT_FALSE(program.empty());
  EXPECT_EQ(program.back(), '/');
  EXPECT_EQ(program.find('\\'), std::string::npos);
  EXPECT_TRUE(IsRegularFile(program + "test_platform.exe"));
  EXPECT_FALSE(IsRegularFile(program));

  // A name beyond the ANSI code page reaches the system whole.
  TScratchDir dir;
  const std::string folder = dir.Path() + "\xC3\xBC\xE6\x97\xA5/deeper";
  ASSERT_TRUE(MakeDirectories(folder));
  WriteWholeFile(folder + "/f.ini", "x");
  EXPECT_TRUE(IsRegularFile(folder + "/f.ini"));
  EXPECT_NE(GetFileAttributesW(Widen(folder + "/f.ini").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_FALSE(XdgConfigHome().empty());
}

}  // namespace

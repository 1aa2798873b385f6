/*
 * Makes a real folder and a symbolic link to it in a scratch directory, then compares
 * CanonicalPath with the expected result for absolute spellings and, after a change of working
 * directory, for relative ones.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "fixtures/scratch_dir.h"
#include "platform/paths.h"

namespace {

// Every spelling of one place gives one path, whether the place exists yet
// or not: it keys the single running instance of that place.
TEST(CanonicalPath, EverySpellingOfAPlaceIsOnePath) {
  TScratchDir dir;
  // The scratch path may itself run through a symbolic link, so expected values start from its
  // resolved form. With a null buffer realpath allocates the result, hence the free.
  char* real = ::realpath(dir.Path().c_str(), nullptr);
  ASSERT_NE(real, nullptr);
  const std::string base = real;
  std::free(real);
  ASSERT_EQ(::mkdir((base + "/settings").c_str(), 0700), 0);
  ASSERT_EQ(::symlink((base + "/settings").c_str(), (base + "/link").c_str()), 0);
  const struct {
    std::string path, canonical;
  } rows[] = {
      {base + "/settings", base + "/settings"},
      {base + "/settings/", base + "/settings"},
      {base + "//settings/./", base + "/settings"},
      {base + "/link", base + "/settings"},
      {base + "/link/../settings", base + "/settings"},
      {base + "/settings/new", base + "/settings/new"},  // not made yet
      {base + "/link/new/", base + "/settings/new"},
      {base + "/link/new/deeper/..", base + "/settings/new"},
      {base + "/missing/./x", base + "/missing/x"},
      {"/", "/"},
  };
  for (const auto& row : rows) EXPECT_EQ(CanonicalPath(row.path), row.canonical) << row.path;

  char cwd[4096];
  // The working directory belongs to the whole process, so it is saved here and put back for later
  // tests.
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(::chdir(base.c_str()), 0);
  EXPECT_EQ(CanonicalPath("link/new"), base + "/settings/new");
  EXPECT_EQ(CanonicalPath("settings"), base + "/settings");
  ASSERT_EQ(::chdir(cwd), 0);
}

}  // namespace

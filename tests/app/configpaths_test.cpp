#include "app/configpaths.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <vector>

#include "fixtures/scratch_dir.h"

namespace {

#ifndef _WIN32
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}
#endif

TEST(ProgramDirectory, IsTheRunningProgramsDirectory) {
  const std::string dir = ProgramDirectory();
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(IsAbsolutePath(dir)) << dir;
  EXPECT_EQ(dir.back(), '/');
#ifdef _WIN32
  EXPECT_TRUE(IsRegularFile(dir + "test_app.exe")) << dir;
#else
  EXPECT_EQ(::access((dir + "test_app").c_str(), X_OK), 0) << dir;
#endif
}

TEST(ConfigPaths, WritableProgramDirectoryKeepsTheFilesBesideTheProgram) {
  TScratchDir program, home;
  const TConfigPaths paths = ChooseConfigPaths(program.Path(), "", home.File("xdg"), home.Path());
  EXPECT_EQ(paths.Directory, program.Path());
  EXPECT_EQ(paths.SettingsFile, program.Path() + "OV_INI.ini");
  EXPECT_EQ(paths.ServerListFile, program.Path() + "ServersList.INI");
  EXPECT_TRUE(home.List().empty());  // nothing made elsewhere
}

TEST(ConfigPaths, ReadOnlyProgramDirectoryUsesXdgConfigHome) {
#ifdef _WIN32
  GTEST_SKIP() << "a read-only folder is made with POSIX permission bits";
#else
  TScratchDir program, home;
  // Read-only by its bits: counts as installed even for root, who could
  // write there anyway.
  ASSERT_EQ(::chmod(program.Path().c_str(), 0555), 0);
  const TConfigPaths paths = ChooseConfigPaths(program.Path(), "", home.File("xdg/deeper"), home.Path());
  EXPECT_EQ(paths.Directory, home.File("xdg/deeper/Orvale/"));
  EXPECT_EQ(paths.SettingsFile, home.File("xdg/deeper/Orvale/OV_INI.ini"));
  EXPECT_EQ(paths.ServerListFile, home.File("xdg/deeper/Orvale/ServersList.INI"));
  EXPECT_EQ(ModeOf(paths.Directory), 0700u);
  EXPECT_EQ(ModeOf(home.File("xdg")), 0700u);

  // Unset or relative XDG_CONFIG_HOME: ~/.config.
  for (const char* xdg : {"", "relative/config"}) {
    const TConfigPaths fallback = ChooseConfigPaths(program.Path(), "", xdg, home.Path());
    EXPECT_EQ(fallback.Directory, home.File(".config/Orvale/")) << xdg;
    EXPECT_EQ(ModeOf(fallback.Directory), 0700u);
  }

  // A directory that is already there keeps its mode.
  ASSERT_EQ(::chmod(home.File(".config/Orvale").c_str(), 0750), 0);
  ChooseConfigPaths(program.Path(), "", "", home.Path());
  EXPECT_EQ(ModeOf(home.File(".config/Orvale")), 0750u);
#endif
}

TEST(ConfigPaths, SystemDirectoriesCountAsInstalled) {
#ifdef _WIN32
  // Also where the system's spelling differs in case from ours.
  std::vector<std::string> dirs = {"C:/nonexistent/dir/"};
  for (std::string dir : SystemProgramDirectories()) {
    dirs.push_back(dir + "Orvale/");
    for (char& c : dir) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    dirs.push_back(dir);
  }
  ASSERT_GT(dirs.size(), 1u);
#else
  const std::vector<std::string> dirs = {"/usr/bin/", "/usr/local/bin/", "/bin/", "/sbin", "/nonexistent/dir/"};
#endif
  for (const std::string& dir : dirs) EXPECT_FALSE(IsWritableProgramDirectory(dir)) << dir;
  TScratchDir writable;
  EXPECT_TRUE(IsWritableProgramDirectory(writable.Path()));
}

// The program directory keeps the files only when it is the user's own and
// nobody else may write there: in a folder others can write, anyone could
// plant links that the save would follow. A sticky bit does not make such a
// folder private.
TEST(ConfigPaths, OnlyAPrivateDirectoryOfTheUsersOwnHoldsTheFiles) {
#ifdef _WIN32
  GTEST_SKIP() << "the ownership rule is POSIX: Windows folders have access lists, which the write probe weighs";
#else
  const bool root = ::geteuid() == 0;
  const struct {
    mode_t mode;
    bool own;
    bool holds;
  } rows[] = {
      {0700, true, true},   {0755, true, true},   {01755, true, true},  {02755, true, true},   {0775, true, false},
      {0757, true, false},  {0777, true, false},  {01777, true, false}, {01770, true, false},  {0555, true, false},
      {0755, false, false}, {0700, false, false}, {0777, false, false}, {01777, false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << std::oct << row.mode << (row.own ? " own" : " another user's"));
    if (!row.own && !root) {
      std::cout << "[  SKIPPED ] another user's directory needs root to make\n";
      continue;
    }
    TScratchDir scratch;
    const std::string dir = scratch.File("program");
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
    if (!row.own) {
      ASSERT_EQ(::chown(dir.c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(::chmod(dir.c_str(), row.mode), 0);
    EXPECT_EQ(IsWritableProgramDirectory(dir), row.holds);
    TScratchDir home;
    const TConfigPaths paths = ChooseConfigPaths(dir + "/", "", home.File("xdg"), home.Path());
    EXPECT_EQ(paths.Directory, row.holds ? dir + "/" : home.File("xdg/Orvale/"));
  }
  // The shared folders themselves, whoever runs the program.
  for (const char* shared : {"/tmp", "/var/tmp", "/dev/shm"}) {
    struct stat st {};
    if (::stat(shared, &st) != 0) continue;
    EXPECT_FALSE(IsWritableProgramDirectory(shared)) << shared;
  }
#endif
}

TEST(ConfigPaths, ConfigDirOptionOverridesBoth) {
  TScratchDir program, home, elsewhere;
  const TConfigPaths paths = ChooseConfigPaths(program.Path(), elsewhere.File("mine"), "", home.Path());
  EXPECT_EQ(paths.Directory, elsewhere.File("mine/"));
  EXPECT_EQ(paths.SettingsFile, elsewhere.File("mine/OV_INI.ini"));
#ifndef _WIN32
  EXPECT_EQ(ModeOf(elsewhere.File("mine")), 0700u);
#endif
  EXPECT_TRUE(home.List().empty());

  // Relative to the current directory, made absolute so messages name it
  // whole.
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(std::filesystem::u8path(elsewhere.Path()));
  const std::string inside = CurrentDirectory();
  const TConfigPaths relative = ChooseConfigPaths(program.Path(), "rel/dir/", "", home.Path());
  std::filesystem::current_path(cwd);
  ASSERT_TRUE(IsAbsolutePath(inside)) << inside;
  EXPECT_EQ(relative.Directory, inside + "/rel/dir/");
#ifndef _WIN32
  EXPECT_EQ(inside, CanonicalPath(elsewhere.Path()));  // links resolved, as the system gives it
#endif
}

TEST(ConfigPaths, ThisProcessFollowsTheEnvironment) {
  // The tests' own build tree is writable, so the files would stay there;
  // --config-dir moves them.
  TScratchDir dir;
  EXPECT_EQ(ConfigPaths("").Directory, ProgramDirectory());
  EXPECT_EQ(ConfigPaths(dir.Path()).SettingsFile, dir.Path() + "OV_INI.ini");
}

}  // namespace

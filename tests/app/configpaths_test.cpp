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
#include "platform/profile.h"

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
  // The directory's group: the one it is made with, a group others belong
  // to, or the user's private group (root's own "root" group, for root).
  enum TGroup { kMade, kShared, kPrivate };
  const struct {
    mode_t mode;
    bool own;
    TGroup group;
    bool holds;
  } rows[] = {
      {0700, true, kMade, true},     {0755, true, kMade, true},     {01755, true, kMade, true},
      {02755, true, kMade, true},    {0775, true, kShared, false},  {0775, true, kPrivate, true},
      {0757, true, kMade, false},    {0777, true, kMade, false},    {01777, true, kMade, false},
      {01770, true, kShared, false}, {01770, true, kPrivate, true}, {0555, true, kMade, false},
      {0755, false, kMade, false},   {0700, false, kMade, false},   {0777, false, kMade, false},
      {01777, false, kMade, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << std::oct << row.mode << (row.own ? " own" : " another user's") << " group "
                                    << row.group);
    if ((!row.own || row.group != kMade) && !root) {
      std::cout << "[  SKIPPED ] another user's directory or group needs root to make\n";
      continue;
    }
    TScratchDir scratch;
    const std::string dir = scratch.File("program");
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
    if (!row.own) {
      ASSERT_EQ(::chown(dir.c_str(), 65534, 65534), 0);
    }
    if (row.group != kMade) {
      ASSERT_EQ(::chown(dir.c_str(), static_cast<uid_t>(-1), row.group == kShared ? 65534 : 0), 0);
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

// Every settings place, however it is named, obeys the program directory's
// rule: the user's own, writable by nobody else, in folders nobody else can
// change. A place that fails is read, never created or written: root run on
// another user's folder must not follow the links planted there.
TEST(ConfigPaths, EverySettingsPlaceFollowsTheOwnershipRule) {
#ifdef _WIN32
  GTEST_SKIP() << "the ownership rule is POSIX: Windows folders have access lists";
#else
  const bool root = ::geteuid() == 0;
  constexpr uid_t kOther = 65534;
  enum TFault { kNone, kPlaceOthers, kPlaceOpen, kParentOthers, kParentOpen };
  const struct {
    const char* name;
    mode_t parent_mode;
    bool parent_other;  // the folder above belongs to another user
    bool place_made;    // false: the place does not exist yet
    mode_t place_mode;
    bool place_other;
    bool shared_group;  // the place's group is one others belong to
    TFault fault;
  } rows[] = {
      {"own 0700", 0755, false, true, 0700, false, false, kNone},
      {"own 0755", 0755, false, true, 0755, false, false, kNone},
      {"own 0775, private group", 0755, false, true, 0775, false, false, kNone},
      {"own 0775, shared group", 0755, false, true, 0775, false, true, kPlaceOpen},
      {"own 0777", 0755, false, true, 0777, false, false, kPlaceOpen},
      {"another user's 0700", 0755, false, true, 0700, true, false, kPlaceOthers},
      {"another user's 0755", 0755, false, true, 0755, true, false, kPlaceOthers},
      {"own, in another user's folder", 0755, true, true, 0700, false, false, kParentOthers},
      {"own, in a folder anyone may write", 0777, false, true, 0700, false, false, kParentOpen},
      {"own, in a sticky folder anyone may write", 01777, false, true, 0700, false, false, kNone},
      {"missing, in another user's folder", 0755, true, false, 0, false, false, kParentOthers},
      {"missing, in the user's folder", 0755, false, false, 0, false, false, kNone},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    if ((row.parent_other || row.place_other || row.shared_group) && !root) {
      std::cout << "[  SKIPPED ] another user's folder or group needs root to make\n";
      continue;
    }
    // The private group: root's own group is named root and has no other
    // members here; a user's primary group may not be private.
    if (!row.shared_group && (row.place_mode & S_IWGRP) && !root) continue;
    TScratchDir scratch;
    const std::string parent = CanonicalPath(scratch.File("parent"));
    const std::string place = parent + "/Orvale";
    ASSERT_EQ(::mkdir(parent.c_str(), 0700), 0);
    if (row.place_made) {
      ASSERT_EQ(::mkdir(place.c_str(), 0700), 0);
      if (row.place_other) {
        ASSERT_EQ(::chown(place.c_str(), kOther, kOther), 0);
      }
      if (row.shared_group) {
        ASSERT_EQ(::chown(place.c_str(), static_cast<uid_t>(-1), kOther), 0);
      }
      ASSERT_EQ(::chmod(place.c_str(), row.place_mode), 0);
    }
    if (row.parent_other) {
      ASSERT_EQ(::chown(parent.c_str(), kOther, kOther), 0);
    }
    ASSERT_EQ(::chmod(parent.c_str(), row.parent_mode), 0);
    const bool on_place = row.fault == kPlaceOthers || row.fault == kPlaceOpen;
    const bool others = row.fault == kPlaceOthers || row.fault == kParentOthers;
    const std::string refused = row.fault == kNone
                                    ? ""
                                    : "the folder " + (on_place ? place : parent) +
                                          (others ? " belongs to another user" : " is open to other users");
    TScratchDir home;
    // The same place named by --config-dir and by XDG_CONFIG_HOME.
    for (const TConfigPaths& paths :
         {ChooseConfigPaths("", place, "", home.Path()), ChooseConfigPaths("", "", parent, home.Path())}) {
      EXPECT_EQ(paths.Directory, place + "/");
      EXPECT_EQ(paths.Refused, refused);
      EXPECT_EQ(::access(place.c_str(), F_OK) == 0, row.place_made || refused.empty()) << "made only where it may be";
      TIniFile ini(paths.SettingsFile);
      try {
        ini.WriteInteger("Form", "Left", 7);
        EXPECT_EQ(refused, "") << "written in a refused place";
      } catch (const EIniFileException& e) {
        EXPECT_EQ(e.Message(), "Unable to write to " + paths.SettingsFile + ": " + refused);
      }
      EXPECT_EQ(::access(paths.SettingsFile.c_str(), F_OK) == 0, refused.empty());
    }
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

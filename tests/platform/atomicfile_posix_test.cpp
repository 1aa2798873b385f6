#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <string>

#include "fixtures/scratch_dir.h"
#include "platform/atomicfile.h"

namespace {

ino_t InodeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// What a save writes is the user's own and stays in its folder, whoever
// runs the program: a link is followed only when it is the user's own and
// leads to a file in the same folder, a file of another user's is never
// written, and one the user made read-only stays as it is, also for root.
// Reads follow links by the same rule.
TEST(AtomicWrite, LinksOwnersAndReadOnlyFilesDecideWhatIsWritten) {
  const bool root = ::geteuid() == 0;
  enum TTarget { kInside, kOutside, kDangling, kNone };
  const struct {
    const char* name;
    TTarget link;      // "t.ini" a link to a file inside the folder, outside it, to nothing; or no link
    bool link_other;   // the link is another user's
    bool file_other;   // the file written is another user's
    mode_t file_mode;  // of the file written
    const char* refusal;
    bool readable;  // ReadFileHead gets the file's text
  } rows[] = {
      {"a plain file", kNone, false, false, 0644, nullptr, true},
      {"a link to a file beside it", kInside, false, false, 0644, nullptr, true},
      {"a dangling link: replaced", kDangling, false, false, 0644, nullptr, false},
      {"a link out of the folder", kOutside, false, false, 0644, "it is a link that leads out of its folder", false},
      {"another user's link", kInside, true, false, 0644, "it is a link of another user's", false},
      {"another user's file", kNone, false, true, 0644, "it belongs to another user", true},
      {"a read-only file", kNone, false, false, 0444, "Permission denied", true},
      {"a link to a read-only file beside it", kInside, false, false, 0444, "Permission denied", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    if ((row.link_other || row.file_other) && !root) {
      std::cout << "[  SKIPPED ] another user's file needs root to make\n";
      continue;
    }
    TScratchDir place, outside;
    const std::string old_text = "[a]\nk=old\n";
    const std::string path = place.File("t.ini");
    std::string file = path;  // what a write would replace
    if (row.link == kInside) file = place.File("real.ini");
    if (row.link == kOutside) file = outside.File("notes.ini");
    if (row.link != kDangling) {
      place.Write("unused", "");  // the folder is not empty either way
      WriteWholeFile(file, old_text);
      ASSERT_EQ(::chmod(file.c_str(), row.file_mode), 0);
      if (row.file_other) {
        ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
      }
    }
    if (row.link != kNone) {
      const std::string to = row.link == kDangling ? outside.File("nothing") : file;
      ASSERT_EQ(::symlink(to.c_str(), path.c_str()), 0);
      if (row.link_other) {
        ASSERT_EQ(::lchown(path.c_str(), 65534, 65534), 0);
      }
    }
    // What a cleanup outside the folder might take.
    outside.Write(SaveTemporaryPrefix("notes.ini") + "Ab12Cd", "the user's");
    const auto outside_before = outside.List();
    const ino_t inode_before = InodeOf(file);

    std::string read, read_error;
    const bool read_ok = ReadFileHead(path, 1024, read, nullptr, &read_error);
    EXPECT_EQ(read_ok, row.readable) << read_error;
    if (row.readable) {
      EXPECT_EQ(read, old_text);
    }
    if (!row.readable && row.refusal) {
      EXPECT_EQ(read_error, row.refusal);
    }

    std::string error;
    const bool written = WriteFileAtomically(path, "[a]\nk=new\n", &error);
    if (row.refusal) {
      EXPECT_FALSE(written);
      EXPECT_EQ(error, row.refusal);
      EXPECT_EQ(ReadWholeFile(file), old_text);
      EXPECT_EQ(InodeOf(file), inode_before) << "replaced";
    } else {
      EXPECT_TRUE(written) << error;
      EXPECT_EQ(ReadWholeFile(path), "[a]\nk=new\n");
      struct stat st {};
      ASSERT_EQ(::lstat(path.c_str(), &st), 0);
      EXPECT_EQ(S_ISLNK(st.st_mode), row.link == kInside) << "the link stays; a dangling one is replaced";
    }
    EXPECT_EQ(outside.List(), outside_before);
    if (row.link != kOutside) {
      EXPECT_EQ(ReadWholeFile(outside.File("notes.ini")), "<missing>");
    }
  }
}

}  // namespace

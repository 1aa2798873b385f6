// The history file behind a link is not written through, and not read
// through, by the atomic file's rules: a link out of the settings place, or
// one of another user's, leaves the file it points to as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <string>

#include "fixtures/scratch_dir.h"
#include "timekeeping/history.h"

TEST(History, AFileBehindALinkOutOfThePlaceOrOfAnotherUsersIsNotWritten) {
  const bool root = ::geteuid() == 0;
  const struct {
    const char* name;
    bool outside;     // the link leads out of the settings place
    bool link_other;  // the link is another user's
    const char* refusal;
  } rows[] = {
      {"a link out of the place", true, false, "it is a link that leads out of its folder"},
      {"another user's link beside it", false, true, "it is a link of another user's"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.link_other && !root) {
      std::cout << "[  SKIPPED ] another user's link needs root to make\n";
      continue;
    }
    TScratchDir place, elsewhere;
    const std::string target = row.outside ? elsewhere.File("precious.csv") : place.File("real.csv");
    const std::string old_text = "the user's own file\n";
    WriteWholeFile(target, old_text);
    const std::string path = place.File(kHistoryFileName);
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
    if (row.link_other) {
      ASSERT_EQ(::lchown(path.c_str(), 65534, 65534), 0);
    }

    THistoryRecord record;
    record.UnixMs = 1'800'000'000'000;
    record.Event = THistoryEvent::Check;
    record.Server = "Pool";
    record.OffsetNs = 42'000'000;
    std::string error;
    EXPECT_FALSE(AppendHistory(path, record, &error));
    EXPECT_EQ(error, row.refusal);
    // The tray program's way in says why and goes on.
    testing::internal::CaptureStderr();
    RecordInHistory(path, record);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(row.refusal), std::string::npos);

    EXPECT_EQ(ReadWholeFile(target), old_text);
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced";
    EXPECT_TRUE(ReadHistory(path).empty());
  }
}

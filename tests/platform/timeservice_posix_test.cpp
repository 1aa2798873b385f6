// The time daemons found in a process table laid out by the test.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "fixtures/scratch_dir.h"
#include "platform/timeservice.h"

TEST(TimeService, FoundByTheCommandNameTheKernelKeeps) {
  const struct {
    const char* name;
    std::vector<std::pair<const char*, const char*>> processes;  // folder, comm
    const char* found;
  } cases[] = {
      {"none", {{"1", "systemd\n"}, {"812", "bash\n"}}, ""},
      {"chronyd", {{"1", "systemd\n"}, {"640", "chronyd\n"}}, "chronyd"},
      {"ntpd", {{"77", "ntpd\n"}}, "ntpd"},
      // 15 characters survive of the name.
      {"timesyncd", {{"301", "systemd-timesyn\n"}}, "systemd-timesyncd"},
      {"a prefix is another program", {{"5", "ntpdate\n"}, {"6", "chrony\n"}}, ""},
      {"not a process folder", {{"self", "chronyd\n"}}, ""},
      {"no comm file", {{"9", nullptr}}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each row, so a process of one row cannot be found in the next.
    TScratchDir proc;
    for (const auto& [folder, comm] : c.processes) {
      // No separator is added here, so Path() has to end in a slash.
      const std::string dir = proc.Path() + folder;
      ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
      // A null comm leaves the folder without its file, and the lookup then has to give "" for it.
      if (comm) WriteWholeFile(dir + "/comm", comm);
    }
    EXPECT_EQ(RunningTimeService(proc.Path()), c.found);
  }
  // A process table that does not exist gives the same answer as one without a time daemon.
  EXPECT_EQ(RunningTimeService("/no/such/proc"), "");
}

#include "timekeeping/serverlist.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "fixtures/scratch_dir.h"
#include "platform/profile.h"

namespace {

using TEntries = std::vector<std::string>;

TEST(ServerListFile, LineRules) {
  struct TCase {
    std::string text;
    TEntries entries;
  };
  const TCase cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\nc\r\n", {"a", "b", "c"}},
      {"a\nb", {"a", "b"}},  // no final break: the last line counts
      {"a\n", {"a"}},        // a final break adds no entry
      {"\r\n", {""}},        // an empty line is an empty entry
      {"a\n\nb\n", {"a", "", "b"}},
      {"a\r\n\r\n", {"a", ""}},
      {"\n\r", {"", ""}},  // LF then CR: two line ends
      {"\r\r\n", {"", ""}},
      {std::string("a\0b\n\0\n", 6), {"ab", ""}},
      {std::string("a\n\0", 3), {"a"}},  // a last line of NULs alone is no entry
  };
  for (const TCase& c : cases) EXPECT_EQ(SplitServerList(c.text), c.entries) << testing::PrintToString(c.text);
}

TEST(ServerListFile, SavesEveryEntryWithCrLfAndLoadsItBack) {
  TScratchDir dir;
  const std::string path = dir.File(kServerListFileName);
  dir.Write(kServerListFileName, "[ A ]- a.b\n\n[ B ]- c.d");
  const TEntries loaded = LoadServerList(path);
  EXPECT_EQ(loaded, (TEntries{"[ A ]- a.b", "", "[ B ]- c.d"}));
  SaveServerList(path, loaded);
  EXPECT_EQ(dir.Read(kServerListFileName), "[ A ]- a.b\r\n\r\n[ B ]- c.d\r\n");
  EXPECT_EQ(LoadServerList(path), loaded);
  EXPECT_EQ(dir.List(), TEntries{kServerListFileName});

  SaveServerList(path, {});
  EXPECT_EQ(dir.Read(kServerListFileName), "");
  EXPECT_EQ(LoadServerList(path), TEntries{});  // an empty file is an empty list, not the shipped one
}

TEST(ServerListFile, MissingFileGivesTheShippedList) {
  TScratchDir dir;
  const TEntries list = LoadServerList(dir.File(kServerListFileName));
  const TEntries hosts_expected = {"nts://time.cloudflare.com", "nts://nts.netnod.se", "nts://ptbtime1.ptb.de",
                                   "ntp://pool.ntp.org",        "time-a-g.nist.gov",   "time-b-g.nist.gov",
                                   "time-a-b.nist.gov",         "ptbtime1.ptb.de",     "127.0.0.1"};
  ASSERT_EQ(list.size(), hosts_expected.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::string name, host;
    ParseServerItem(list[i], name, host);
    EXPECT_EQ(host, hosts_expected[i]);
    EXPECT_EQ(MakeServerItem(name, host), list[i]);  // well formed
    EXPECT_EQ(CheckServerName(name), "") << name;
    EXPECT_TRUE(CanAddServer(name, host));
  }
  EXPECT_EQ(list.front(), "[ Cloudflare NTS ]- nts://time.cloudflare.com");
  EXPECT_EQ(list.back(), "[ This computer ]- 127.0.0.1");
  EXPECT_TRUE(dir.List().empty());  // loading writes nothing
}

// As another user would meet it: a list left unreadable (root's, 0600, in a
// folder the user may write) is neither shown nor saved over.
TEST(ServerListFile, AnUnreadableListIsKeptAndNotSavedOver) {
#ifdef _WIN32
  GTEST_SKIP() << "an unreadable file is made with POSIX permission bits and a changed user";
#else
  TScratchDir dir;
  const std::string path = dir.File(kServerListFileName);
  const std::string list = "[ Mine ]- my.server\r\n";
  dir.Write(kServerListFileName, list);
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
  // Root reads everything: be somebody else for the load and the save.
  const bool root = ::geteuid() == 0;
  if (!root) {
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  } else {
    ASSERT_EQ(::seteuid(65534), 0);
  }
  const TServerListLoad load = ReadServerList(path);
  std::string refusal, unseen;
  try {
    SaveServerList(path, load.Entries, load);
  } catch (const EServerListError& e) {
    refusal = e.Message();
  }
  // Nor is it replaced by a save that did not load it.
  try {
    SaveServerList(path, {"[ Other ]- other.server"});
  } catch (const EServerListError& e) {
    unseen = e.Message();
  }
  if (root) {
    ASSERT_EQ(::seteuid(0), 0);
  }
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  EXPECT_EQ(load.Entries, TEntries{});
  EXPECT_EQ(load.Kept, "it could not be read (Permission denied)");
  EXPECT_EQ(refusal,
            "Unable to write to " + path + ": it could not be read (Permission denied), so it is kept as it is");
  EXPECT_EQ(unseen, "Unable to write to " + path + ": Permission denied");
  EXPECT_EQ(dir.Read(kServerListFileName), list);
  EXPECT_EQ(dir.List(), TEntries{kServerListFileName});

  // Something else in the file's place.
  TScratchDir other;
  ASSERT_EQ(::mkdir(other.File(kServerListFileName).c_str(), 0700), 0);
  const TServerListLoad on_dir = ReadServerList(other.File(kServerListFileName));
  EXPECT_EQ(on_dir.Entries, TEntries{});
  EXPECT_EQ(on_dir.Kept, "it could not be read (Is a directory)");
  EXPECT_THROW(SaveServerList(other.File(kServerListFileName), {}), EServerListError);
#endif
}

// A long list is read whole and saved whole; only a file beyond what a
// list can be is left alone, byte for byte.
TEST(ServerListFile, LongListsAreReadWholeAndHugeFilesKept) {
  TScratchDir dir;
  const std::string path = dir.File(kServerListFileName);
  std::string text;
  for (int i = 0; i < 40000; ++i)
    text += "[ Server " + std::to_string(i) + " ]- s" + std::to_string(i) + ".example.org\r\n";
  ASSERT_GT(text.size(), std::size_t{1} << 20);
  dir.Write(kServerListFileName, text);
  const TServerListLoad load = ReadServerList(path);
  EXPECT_EQ(load.Kept, "");
  ASSERT_EQ(load.Entries.size(), 40000u);
  EXPECT_EQ(load.Entries.back(), "[ Server 39999 ]- s39999.example.org");
  SaveServerList(path, load.Entries);  // as if changed: written whole
  EXPECT_EQ(dir.Read(kServerListFileName), text);

  // Junk loads whole too: every byte but the line breaks and NULs.
  std::string junk;
  for (std::size_t i = 0; i < (std::size_t{3} << 20); ++i) junk += static_cast<char>((i * 7919) % 256);
  dir.Write(kServerListFileName, junk);
  std::size_t bytes = 0;
  for (const std::string& entry : LoadServerList(path)) {
    EXPECT_EQ(entry.find_first_of(std::string("\r\n\0", 3)), std::string::npos);
    bytes += entry.size();
  }
  std::size_t expected = 0;
  for (char c : junk) expected += (c == '\r' || c == '\n' || c == '\0') ? 0 : 1;
  EXPECT_EQ(bytes, expected);

  // One byte beyond the limit (sparse: no need to write it all).
  const std::string huge = dir.File("huge");
  WriteWholeFile(huge, "[ A ]- a.example\r\n");
  std::filesystem::resize_file(std::filesystem::u8path(huge), kServerListReadLimit + 1);
  const TServerListLoad big = ReadServerList(huge);
  EXPECT_EQ(big.Entries, TEntries{});
  EXPECT_EQ(big.Kept, "it is larger than 64 MiB");
  EXPECT_THROW(SaveServerList(huge, big.Entries, big), EServerListError);
  EXPECT_EQ(std::filesystem::file_size(std::filesystem::u8path(huge)), kServerListReadLimit + 1);
  std::string start(18, '\0');
  FILE* file = std::fopen(huge.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(std::fread(start.data(), 1, start.size(), file), start.size());
  std::fclose(file);
  EXPECT_EQ(start, "[ A ]- a.example\r\n");
}

// Saved as it was read, a list would lose what it keeps beyond its entries
// (a binary file its NUL bytes, any file its own line ends): an unchanged
// list is not written at all. A list that was not there is.
TEST(ServerListFile, AnUnchangedListIsNotRewritten) {
  TScratchDir dir;
  const std::string path = dir.File(kServerListFileName);
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 31) % 256);
  dir.Write(kServerListFileName, binary);
  const TServerListLoad load = ReadServerList(path);
  EXPECT_TRUE(load.FromFile);
  SaveServerList(path, load.Entries, load);
  EXPECT_EQ(dir.Read(kServerListFileName), binary);

  TEntries changed = load.Entries;
  changed.push_back("[ New ]- new.example");
  SaveServerList(path, changed, load);
  EXPECT_EQ(LoadServerList(path), changed);

  TScratchDir fresh;
  const TServerListLoad shipped = ReadServerList(fresh.File(kServerListFileName));
  EXPECT_FALSE(shipped.FromFile);
  SaveServerList(fresh.File(kServerListFileName), shipped.Entries, shipped);
  EXPECT_EQ(LoadServerList(fresh.File(kServerListFileName)), DefaultServerList());
  EXPECT_EQ(fresh.Read(kServerListFileName).substr(0, 47), "[ Cloudflare NTS ]- nts://time.cloudflare.com\r\n");
}

// The load keeps the file's text, not a second copy of its entries, and
// tells a change by it: any entry fewer, more or different is written; the
// same entries, whatever line ends and NUL bytes the file had, are not.
TEST(ServerListFile, AChangeIsToldFromTheTextAsRead) {
  const std::string text("[ A ]- a\r[ B\0 ]- b\n\n[ C ]- c", 28);
  const TEntries read = {"[ A ]- a", "[ B ]- b", "", "[ C ]- c"};
  struct TCase {
    const char* what;
    TEntries entries;
    bool written;
  };
  const TCase cases[] = {
      {"the same", read, false},
      {"one fewer", {"[ A ]- a", "[ B ]- b", ""}, true},
      {"none", {}, true},
      {"one more", {"[ A ]- a", "[ B ]- b", "", "[ C ]- c", ""}, true},
      {"one other", {"[ A ]- a", "[ B ]- b", "", "[ C ]- d"}, true},
  };
  for (const TCase& c : cases) {
    TScratchDir dir;
    const std::string path = dir.File(kServerListFileName);
    dir.Write(kServerListFileName, text);
    const TServerListLoad load = ReadServerList(path);
    ASSERT_EQ(load.Entries, read);
    SaveServerList(path, c.entries, load);
    if (c.written)
      EXPECT_EQ(LoadServerList(path), c.entries) << c.what;
    else
      EXPECT_EQ(dir.Read(kServerListFileName), text) << c.what;
  }
}

// Millions of short lines are no list a person keeps: such a file is kept
// as it is, like one over the byte limit, and a save never writes what the
// next start would refuse to read.
TEST(ServerListFile, EntriesAreBoundedAsWellAsBytes) {
  TScratchDir dir;
  const std::string path = dir.File(kServerListFileName);
  std::string lines;
  for (std::size_t i = 0; i < kServerListEntryLimit; ++i) lines += "a\n";
  dir.Write(kServerListFileName, lines);
  EXPECT_EQ(ReadServerList(path).Entries.size(), kServerListEntryLimit);
  for (const std::string& more : {std::string("a\n"), std::string("a")}) {
    dir.Write(kServerListFileName, lines + more);
    const TServerListLoad load = ReadServerList(path);
    EXPECT_EQ(load.Entries, TEntries{});
    EXPECT_EQ(load.Kept, "it has more than 100000 entries");
    try {
      SaveServerList(path, {"[ A ]- a.example"}, load);
      ADD_FAILURE() << "saved over";
    } catch (const EServerListError& e) {
      EXPECT_EQ(e.Message(),
                "Unable to write to " + path + ": it has more than 100000 entries, so it is kept as it is");
    }
    EXPECT_EQ(dir.Read(kServerListFileName), lines + more);
  }

  struct TCase {
    const char* what;
    TEntries entries;
    std::string reason;
  };
  const TCase cases[] = {
      {"too many", TEntries(kServerListEntryLimit + 1, "a"), "it would have more than 100000 entries"},
      // Each line grows by its CR LF: 64 lines of 1 MiB less one byte.
      {"too big", TEntries(64, std::string((1u << 20) - 1, 'a')), "it would be larger than 64 MiB"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string fresh = dir.File(c.what);
    try {
      SaveServerList(fresh, c.entries);
      ADD_FAILURE() << "written";
    } catch (const EServerListError& e) {
      EXPECT_EQ(e.Message(), "Unable to write to " + fresh + ": " + c.reason);
    }
    EXPECT_EQ(ReadWholeFile(fresh), "<missing>");
  }
  // Just within both limits: written, and read back whole.
  const TEntries largest(64, std::string((1u << 20) - 2, 'a'));
  SaveServerList(dir.File("largest"), largest);
  EXPECT_EQ(ReadServerList(dir.File("largest")).Entries, largest);
}

// Where the user has made a file read-only, a save says so as for any file
// that cannot be written, and the file stays as it is, also for root.
TEST(ServerListFile, AReadOnlyFileOfEitherKindStaysAsItIs) {
#ifdef _WIN32
  GTEST_SKIP() << "file modes are POSIX; the Windows half keeps a read-only file by its attribute";
#else
  TScratchDir dir;
  const std::string list = dir.File(kServerListFileName), settings = dir.File("OV_INI.ini");
  dir.Write(kServerListFileName, "[ A ]- a.example\r\n");
  dir.Write("OV_INI.ini", "[Form]\nLeft=1\n");
  for (const std::string& path : {list, settings}) ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  const struct {
    std::string path;
    std::function<void()> save;
  } rows[] = {
      {list, [&] { SaveServerList(list, {"[ B ]- b.example"}, ReadServerList(list)); }},
      {settings, [&] { TIniFile(settings).WriteInteger("Form", "Left", 2); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    const std::string before = ReadWholeFile(row.path);
    try {
      row.save();
      ADD_FAILURE() << "written";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Unable to write to " + row.path + ": Permission denied");
    }
    EXPECT_EQ(ReadWholeFile(row.path), before);
  }
  EXPECT_EQ(dir.List(), (TEntries{"OV_INI.ini", kServerListFileName}));
#endif
}

// The list is replaced atomically: a save puts a new file in place (one
// still open elsewhere keeps the old list whole), and a save that fails part
// way, as on a full disk, leaves the old list and no temporary file.
TEST(ServerListFile, ASaveReplacesTheListWholeOrNotAtAll) {
#ifdef _WIN32
  GTEST_SKIP() << "inodes and a file size limit are POSIX";
#else
  TScratchDir dir;
  const std::string path = dir.File(kServerListFileName);
  const TEntries old_list(100, "[ Old ]- old.example");
  SaveServerList(path, old_list);
  const std::string old_text = dir.Read(kServerListFileName);
  struct stat before {
  }, after{};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  SaveServerList(path, {"[ New ]- new.example"});
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino) << "rewritten in place";

  SaveServerList(path, old_list);
  const auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit old_limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  rlimit small = old_limit;
  small.rlim_cur = 1000;  // less than the new list
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string refusal;
  try {
    SaveServerList(path, TEntries(200, "[ New ]- new.example"));
  } catch (const EServerListError& e) {
    refusal = e.Message();
  }
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  ::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(refusal, "Unable to write to " + path + ": File too large");
  EXPECT_EQ(dir.Read(kServerListFileName), old_text);
  EXPECT_EQ(dir.List(), TEntries{kServerListFileName});
#endif
}

TEST(ServerListFile, RefusedSaveThrowsAndKeepsTheFile) {
  TScratchDir dir;
  dir.Write("file", "");
  const std::string impossible = dir.File("file") + "/" + kServerListFileName;
  try {
    SaveServerList(impossible, {"x"});
    ADD_FAILURE() << "no exception";
  } catch (const EServerListError& e) {
    EXPECT_EQ(e.Message(), "Unable to write to " + impossible + ": Not a directory");
  }
  // An entry cannot smuggle a line break into the file.
  SaveServerList(dir.File("list"), {"a\r\nb"});
  EXPECT_EQ(dir.Read("list"), "ab\r\n");
}

TEST(ParseServerItem, Cases) {
  struct TCase {
    const char* item;
    const char* name;
    const char* host;
  };
  const TCase cases[] = {
      {"[ A ]- b.c", "A", "b.c"},
      {"[ Lab ]- 10.0.0.5", "Lab", "10.0.0.5"},
      {"[ NIST Gaithersburg ]- time-a-g.nist.gov", "NIST Gaithersburg", "time-a-g.nist.gov"},
      {"", "", ""},
      {"time.example.org", "", "ime.example.org"},  // no "- ": one character dropped; no "]": no name
      {"x", "", ""},
      {"[ A ]-b.c", "A", " A ]-b.c"},  // "-" without the blank is no separator
      {"[ A ]- ", "A", ""},
      {"[ A ]- b.c- d.e", "A", "b.c- d.e"},  // the first "- " counts
      {"[ A ] ]- b.c", "A", "b.c"},          // the first "]" counts
      {"[]- b.c", "", "b.c"},
      {"[ ]- b.c", "", "b.c"},
      {"[   ]- b.c", " ", "b.c"},
      {"[ AB ]- b.c", "AB", "b.c"},
      {"- b.c", "", "b.c"},
  };
  for (const TCase& c : cases) {
    std::string name = "stale", host = "stale";
    ParseServerItem(c.item, name, host);
    EXPECT_EQ(name, c.name) << c.item;
    EXPECT_EQ(host, c.host) << c.item;
  }
}

// "Add" takes exactly what Get can ask, and where it refuses it says why.
TEST(NewServerDialog, AddIsEnabledForAUsableNameAndHostAndSaysWhyNot) {
  const std::string label63(63, 'a');
  const std::string name253 = label63 + "." + label63 + "." + label63 + "." + std::string(61, 'a');
  const std::string name254 = name253 + "a";
  const std::string too_long = "Too long for a host name (over 253)";
  const std::string no_port = "Only ntp:// and nts:// take a port";
  const std::string bad_port = "The port must be from 1 to 65535";
  const std::string letters = "Letters, digits, - and . only";
  const std::string empty_part = "An empty part between dots";
  struct TCase {
    std::string name;
    std::string host;
    std::string hint;  // empty: enabled
  };
  const TCase cases[] = {
      {"Lab", "127.0.0.1", ""},
      {"Lab", "localhost", ""},  // Get looks up a name without a dot as well
      {"Lab", "time.example.org.", ""},
      {"time-a", "a.b", ""},  // refused only at Add
      {"Lab", name253, ""},
      {"", "", "Enter the server's host name"},
      {"", "a.b", "Enter a name for the server"},
      {"Lab", "", "Enter the server's host name"},
      // Time Protocol entries have no port.
      {"Lab", "127.0.0.1:37060", no_port},
      {"Lab", "[::1]:123", no_port},
      {"Lab", "time.example.org:37", no_port},
      {"Lab", "::1", ""},
      {"Lab", "[::1]", ""},
      {"Lab", "[a.b]", "Brackets hold an IPv6 address"},
      // SNTP servers, and IPv6 addresses, which have no dot.
      {"Pool", "ntp://pool.ntp.org", ""},
      {"Lab", "ntp://10.0.0.5:1123", ""},
      {"Lab", "ntp://[::1]:123", ""},
      {"Lab", "ntp://[::1]", ""},
      {"Lab", "ntp://localhost", ""},
      {"Lab", "ntp://127.0.0.1:99999", bad_port},
      {"Lab", "ntp://a.b:0", bad_port},
      {"Lab", "ntp://", "No host"},
      {"Lab", "http://a.b", "Only ntp://, nts:// or a plain host name"},
      {"Lab", "ntp://[1.2.3]", "Brackets hold an IPv6 address"},
      // What no name lookup can find.
      {"Lab", name254, too_long},
      {"Lab", std::string(4998, 'a') + ".org", too_long},
      {"Lab", "ntp://" + name254 + ":123", too_long},
      {"Lab", label63 + "a.org", "Over 63 characters between two dots"},
      {"Lab", ".", empty_part},
      {"Lab", "a..b", empty_part},
      {"Lab", "time example.org", letters},
      {"Lab",
       "zeit.b\xC3\xBC"
       "cher.de",
       letters},
      {"Lab", "ntp://a.b/path", "A host and an optional port only"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name + " / " + c.host.substr(0, 80));
    EXPECT_EQ(AddServerHint(c.name, c.host), c.hint);
    EXPECT_EQ(CanAddServer(c.name, c.host), c.hint.empty());
  }
}

TEST(NewServerDialog, ForbiddenCharactersInTheName) {
  const std::string message = std::string("Server names cannot contain any of the following characters:") + '\r' +
                              std::string(36, ' ') + "- ] [ ";
  EXPECT_EQ(kForbiddenServerNameMessage, message);
  for (const char* refused : {"time-a", "[x", "x]", "-", "a]b[c"})
    EXPECT_EQ(CheckServerName(refused), message) << refused;
  for (const char* accepted : {"time a", "PTB (Braunschweig)", "x.y", ""})
    EXPECT_EQ(CheckServerName(accepted), "") << accepted;
}

TServerList FiveServers() {
  TServerList list;
  for (const char* name : {"A", "B", "C", "D", "E"}) list.Items.push_back(MakeServerItem(name, "h.x"));
  return list;
}

TEST(ServerListCommands, EditMovesTheEntryToTheEndSelected) {
  TServerList list = FiveServers();
  list.ItemIndex = 2;
  list.AddServer("C2", "c.x", /*edit_mode=*/true);
  EXPECT_EQ(list.Items, (TEntries{"[ A ]- h.x", "[ B ]- h.x", "[ D ]- h.x", "[ E ]- h.x", "[ C2 ]- c.x"}));
  EXPECT_EQ(list.ItemIndex, 4);
  EXPECT_EQ(list.Text(), "[ C2 ]- c.x");

  // Adding after an edit appends and keeps the other entries in place.
  list.AddServer("F", "f.x", /*edit_mode=*/false);
  EXPECT_EQ(list.Items.size(), 6u);
  EXPECT_EQ(list.Items[4], "[ C2 ]- c.x");
  EXPECT_EQ(list.ItemIndex, 5);

  // Editing with nothing selected only appends.
  list.ItemIndex = -1;
  list.AddServer("G", "g.x", /*edit_mode=*/true);
  EXPECT_EQ(list.Items.size(), 7u);
  EXPECT_EQ(list.ItemIndex, 6);
}

TEST(ServerListCommands, DeleteRemovesTheSelectionAndSelectsNothing) {
  TServerList list = FiveServers();
  list.ItemIndex = 1;
  list.DeleteSelected();
  EXPECT_EQ(list.Items, (TEntries{"[ A ]- h.x", "[ C ]- h.x", "[ D ]- h.x", "[ E ]- h.x"}));
  EXPECT_EQ(list.ItemIndex, -1);
  EXPECT_EQ(list.Text(), "");
  list.DeleteSelected();  // nothing selected: nothing removed
  EXPECT_EQ(list.Items.size(), 4u);
}

TEST(ServerListCommands, StoredIndexOutsideTheListSelectsNothing) {
  TServerList list = FiveServers();
  for (int index : {5, 99, -1, -7}) {
    list.SelectIndex(index);
    EXPECT_EQ(list.ItemIndex, -1) << index;
  }
  list.SelectIndex(4);
  EXPECT_EQ(list.Text(), "[ E ]- h.x");
}

}  // namespace

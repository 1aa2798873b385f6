#include "platform/profile.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>

#include "platform/winapi.h"
#else
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>

#include "fixtures/scratch_dir.h"
#include "platform/atomicfile.h"

namespace {

struct TReadCase {
  const char* what;
  std::string file;
  const char* section;
  const char* key;
  const char* expected;  // ReadString with default "<default>"
};

TEST(TIniFile, ReadsWhatCanBeRead) {
  const std::string junk("\x00\xff\xfe[\x01]\x00=\x80\n", 10);
  const TReadCase cases[] = {
      {"plain", "[Form]\nLeft=5\n", "Form", "Left", "5"},
      {"names without regard to case", "[fORM]\nlEFT=5\n", "Form", "LEFT", "5"},
      {"missing key", "[Form]\nLeft=5\n", "Form", "Top", "<default>"},
      {"missing section", "[Form]\nLeft=5\n", "Form5", "Left", "<default>"},
      {"missing file", "", "Form", "Left", "<default>"},
      {"key before any section", "Left=1\n[Form]\n", "Form", "Left", "<default>"},
      {"key of another section", "[A]\nk=1\n[B]\nj=2\n", "B", "k", "<default>"},
      {"first duplicate key counts", "[Form]\nLeft=1\nleft=2\n", "Form", "Left", "1"},
      {"first duplicate section counts", "[Form]\nTop=1\n[FORM]\nLeft=2\n", "Form", "Left", "<default>"},
      {"first duplicate section counts for its keys", "[Form]\nLeft=1\n[Form]\nLeft=2\n", "Form", "Left", "1"},
      {"blanks around names and values", "  [ Form ]  \n  Left  =  5  \n", "Form", "Left", "5"},
      {"value with '=' inside", "[a]\nk=x=y\n", "a", "k", "x=y"},
      {"empty value", "[a]\nk=\n", "a", "k", ""},
      {"double quotes removed", "[a]\nk=\"  x  \"\n", "a", "k", "  x  "},
      {"single quotes removed", "[a]\nk='y'\n", "a", "k", "y"},
      {"unmatched quote kept", "[a]\nk=\"y\n", "a", "k", "\"y"},
      {"comment line is no key", "[a]\n;k=1\nk=2\n", "a", "k", "2"},
      {"line without '=' is no key", "[a]\nk\nk=3\n", "a", "k", "3"},
      {"CR line ends", "[a]\rk=1\rj=2\r", "a", "j", "2"},
      {"CR LF line ends", "[a]\r\nk=1\r\nj=2\r\n", "a", "j", "2"},
      {"mixed line ends", "[a]\n\rk=1\r\n\nj=2", "a", "j", "2"},
      {"no final line break", "[a]\nk=last", "a", "k", "last"},
      {"truncated section header", "[a]\nk=1\n[b", "b", "k", "<default>"},
      {"header without ']'", "[b\nk=1\n", "b", "k", "1"},
      {"byte order mark", "\xEF\xBB\xBF[a]\nk=1\n", "a", "k", "1"},
      {"NUL ends a value", std::string("[a]\nk=ab\0cd\n", 12), "a", "k", "ab"},
      {"junk around a good section", junk + "[a]\nk=1\n" + junk, "a", "k", "1"},
      {"NUL inside a key name", std::string("[a]\nk\0=1\nk=2\n", 13), "a", "k", "2"},
  };
  for (const TReadCase& c : cases) {
    TScratchDir dir;
    if (std::string(c.what) != "missing file") dir.Write("t.ini", c.file);
    const TIniFile ini(dir.File("t.ini"));
    EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), c.expected) << c.what;
  }
}

TEST(TIniFile, IntegerAndBooleanValues) {
  struct TCase {
    const char* value;
    int integer;  // ReadInteger with default 77
    bool boolean_default_true, boolean_default_false;
  };
  const TCase cases[] = {
      {"0", 0, false, false},
      {"1", 1, true, true},
      {"2", 2, true, true},
      {"0x1", 1, true, true},
      {"0X1f", 31, true, true},
      {"0x0", 0, false, false},
      {"-5", -5, true, true},
      {"+7", 7, true, true},
      {"007", 7, true, true},
      {"2147483647", 2147483647, true, true},
      {"-2147483648", -2147483647 - 1, true, true},
      {"0xFFFFFFFF", -1, true, true},
      {"0x7fffffff", 2147483647, true, true},
      // Not integers: the default.
      {"abc", 77, true, false},
      {"", 77, true, false},
      {"0x", 77, true, false},
      {"-", 77, true, false},
      {"12abc", 77, true, false},
      {"1.5", 77, true, false},
      {"0x1g", 77, true, false},
      {"-0x1", 77, true, false},
      {"2147483648", 77, true, false},
      {"-2147483649", 77, true, false},
      {"0x100000000", 77, true, false},
      {"99999999999999999999", 77, true, false},
      {"1 2", 77, true, false},
  };
  for (const TCase& c : cases) {
    TScratchDir dir;
    dir.Write("t.ini", std::string("[s]\nk=") + c.value + "\n");
    const TIniFile ini(dir.File("t.ini"));
    EXPECT_EQ(ini.ReadInteger("s", "k", 77), c.integer) << c.value;
    EXPECT_EQ(ini.ReadBool("s", "k", true), c.boolean_default_true) << c.value;
    EXPECT_EQ(ini.ReadBool("s", "k", false), c.boolean_default_false) << c.value;
  }
}

TEST(TIniFile, WritesFromScratch) {
  TScratchDir dir;
  TIniFile ini(dir.File("new.ini"));
  // Creating the store does not touch the file.
  EXPECT_TRUE(dir.List().empty());
  ini.WriteInteger("Form", "Left", -3);
  ini.WriteString("Edit2", "Text", "  .  .    ");
  ini.WriteBool("Sound", "PC", true);
  ini.WriteBool("Sound", "W", false);
  ini.WriteInteger("Form", "Top", 130);
  // Lines end as the platform's own files do.
#ifdef _WIN32
  EXPECT_EQ(dir.Read("new.ini"),
            "[Form]\r\nLeft=-3\r\nTop=130\r\n"
            "[Edit2]\r\nText=\"  .  .    \"\r\n"
            "[Sound]\r\nPC=1\r\nW=0\r\n");
#else
  EXPECT_EQ(dir.Read("new.ini"),
            "[Form]\nLeft=-3\nTop=130\n"
            "[Edit2]\nText=\"  .  .    \"\n"
            "[Sound]\nPC=1\nW=0\n");
#endif
  EXPECT_EQ(ini.ReadString("Edit2", "Text", ""), "  .  .    ");
}

TEST(TIniFile, WriteKeepsTheRestOfTheFile) {
  TScratchDir dir;
  const std::string original =
      "; settings\r\n"
      "[Form]\r\n"
      "LEFT = 10\r\n"
      "Unknown=keep me\r\n"
      "\r\n"
      "[Other]\r\n"
      "x=1\r\n"
      "[form]\r\n"
      "Top=99\r\n";
  dir.Write("t.ini", original);
  TIniFile ini(dir.File("t.ini"));

  // An existing key is rewritten in place, keeping its spelling and line end.
  ini.WriteInteger("form", "left", 20);
  // A new key goes at the end of the first matching section, before the
  // blank line; the second [form] section is left alone.
  ini.WriteInteger("Form", "Top", 5);
  // A new section goes at the end, with the file's line ends.
  ini.WriteString("New", "k", "v");
  EXPECT_EQ(dir.Read("t.ini"),
            "; settings\r\n"
            "[Form]\r\n"
            "LEFT=20\r\n"
            "Unknown=keep me\r\n"
            "Top=5\r\n"
            "\r\n"
            "[Other]\r\n"
            "x=1\r\n"
            "[form]\r\n"
            "Top=99\r\n"
            "[New]\r\n"
            "k=v\r\n");
  EXPECT_EQ(ini.ReadInteger("Form", "Top", 0), 5);
}

TEST(TIniFile, WriteAfterALastLineWithoutBreak) {
  TScratchDir dir;
  dir.Write("a.ini", "[a]\nk=1");
  TIniFile a(dir.File("a.ini"));
  a.WriteInteger("a", "j", 2);
  EXPECT_EQ(dir.Read("a.ini"), "[a]\nk=1\nj=2\n");

  dir.Write("b.ini", "[a]\rk=1");
  TIniFile b(dir.File("b.ini"));
  b.WriteInteger("b", "j", 2);
  EXPECT_EQ(dir.Read("b.ini"), "[a]\rk=1\r[b]\rj=2\r");
}

TEST(TIniFile, NothingIsCached) {
  TScratchDir dir;
  dir.Write("t.ini", "[a]\nk=1\n");
  TIniFile ini(dir.File("t.ini"));
  EXPECT_EQ(ini.ReadInteger("a", "k", 0), 1);
  dir.Write("t.ini", "[a]\nk=2\n");
  EXPECT_EQ(ini.ReadInteger("a", "k", 0), 2);
  // A write starts from the file as it is now, not as it was read.
  dir.Write("t.ini", "[a]\nk=2\nextra=yes\n");
  ini.WriteInteger("a", "k", 3);
  EXPECT_EQ(dir.Read("t.ini"), "[a]\nk=3\nextra=yes\n");
}

TEST(TIniFile, StringsReadBackAsWritten) {
  const std::string values[] = {
      "",   "plain",     "  .  .    ", " lead",          "trail ",          "\"quoted\"",  "'single'",
      "\"", "a \"b\" c", "x=y",        ";not a comment", "[not a section]", "tab\tinside", "\xc3\xa9t\xc3\xa9",
  };
  TScratchDir dir;
  TIniFile ini(dir.File("t.ini"));
  for (const std::string& value : values) {
    ini.WriteString("s", "k", value);
    EXPECT_EQ(ini.ReadString("s", "k", "<default>"), value) << value;
  }
  // A value is one line: line breaks become blanks, a NUL ends it, and the
  // rest of the file is not disturbed.
  ini.WriteString("s", "k", "two\r\nlines\n[x]\nk=injected");
  EXPECT_EQ(ini.ReadString("s", "k", ""), "two  lines [x] k=injected");
  EXPECT_EQ(ini.ReadString("x", "k", "<default>"), "<default>");
  ini.WriteString("s", "k", std::string("ab\0cd", 5));
  EXPECT_EQ(ini.ReadString("s", "k", ""), "ab");
}

TEST(TIniFile, StringsAreReadUpTo1023Characters) {
  TScratchDir dir;
  TIniFile ini(dir.File("t.ini"));
  const std::string exact(1023, 'x');
  ini.WriteString("s", "k", exact);
  EXPECT_EQ(ini.ReadString("s", "k", ""), exact);
  ini.WriteString("s", "k", std::string(1500, 'y'));
  EXPECT_EQ(ini.ReadString("s", "k", ""), std::string(1023, 'y'));
  // The limit does not split a UTF-8 character: "é" would occupy bytes
  // 1023 and 1024.
  ini.WriteString("s", "k", std::string(1022, 'z') + "\xc3\xa9" + "tail");
  EXPECT_EQ(ini.ReadString("s", "k", ""), std::string(1022, 'z'));
  // The whole value stays in the file.
  EXPECT_NE(dir.Read("t.ini").find("tail"), std::string::npos);
}

TEST(TIniFile, WriteIsAtomicAndKeepsPermissions) {
#ifdef _WIN32
  GTEST_SKIP() << "a file mode of permission bits is POSIX";
#else
  TScratchDir dir;
  dir.Write("t.ini", "[a]\nk=1\n");
  ASSERT_EQ(::chmod(dir.File("t.ini").c_str(), 0640), 0);
  TIniFile ini(dir.File("t.ini"));
  ini.WriteInteger("a", "k", 2);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"t.ini"});  // no temporary file left
  struct stat st {};
  ASSERT_EQ(::stat(dir.File("t.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  // A new file gets 0666 under the umask.
  const mode_t old_mask = ::umask(022);
  TIniFile fresh(dir.File("fresh.ini"));
  fresh.WriteInteger("a", "k", 1);
  ::umask(old_mask);
  ASSERT_EQ(::stat(dir.File("fresh.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
#endif
}

TEST(TIniFile, WriteThroughASymlinkReplacesTheTarget) {
#ifdef _WIN32
  GTEST_SKIP() << "making a symbolic link needs a privilege on Windows";
#else
  TScratchDir dir;
  dir.Write("real.ini", "[a]\nk=1\n");
  ASSERT_EQ(::symlink("real.ini", dir.File("link.ini").c_str()), 0);
  TIniFile ini(dir.File("link.ini"));
  ini.WriteInteger("a", "k", 2);
  struct stat st {};
  ASSERT_EQ(::lstat(dir.File("link.ini").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(dir.Read("real.ini"), "[a]\nk=2\n");
#endif
}

TEST(TIniFile, RefusedWriteRaisesAndChangesNothing) {
  TScratchDir dir;
  // A directory that cannot exist (its parent is a regular file) stops
  // root as well as anyone.
  dir.Write("plain-file", "x");
  const std::string impossible = dir.File("plain-file") + "/OV_INI.ini";
  TIniFile ini(impossible);
  try {
    ini.WriteInteger("Form", "Left", 1);
    ADD_FAILURE() << "no exception";
  } catch (const EIniFileException& e) {
    // With the system's reason: the parent is no directory.
    EXPECT_EQ(e.Message(), "Unable to write to " + impossible + ": Not a directory");
  }
  // Reading such a file gives the defaults.
  EXPECT_EQ(ini.ReadInteger("Form", "Left", 258), 258);

  // Something that is there but cannot be read as a file is not replaced.
  ASSERT_TRUE(std::filesystem::create_directory(std::filesystem::u8path(dir.File("dir.ini"))));
  TIniFile on_dir(dir.File("dir.ini"));
  try {
    on_dir.WriteInteger("a", "k", 1);
    ADD_FAILURE() << "no exception";
  } catch (const EIniFileException& e) {
    EXPECT_EQ(e.Message(), "Unable to write to " + dir.File("dir.ini") + ": Is a directory");
  }
  EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::u8path(dir.File("dir.ini"))));
}

TEST(TIniFile, WriteThatFailsHalfwayLeavesTheOriginal) {
#ifdef _WIN32
  GTEST_SKIP() << "a file size limit (RLIMIT_FSIZE) is POSIX";
#else
  // A file size limit makes the write of the temporary file fail part way,
  // as a full disk would; root is not exempt from it.
  TScratchDir dir;
  const std::string original = "[a]\nk=1\n";
  dir.Write("t.ini", original);
  TIniFile ini(dir.File("t.ini"));
  const auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit old_limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  rlimit small = old_limit;
  small.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  bool threw = false;
  try {
    ini.WriteString("a", "big", std::string(500, 'b'));
  } catch (const EIniFileException&) {
    threw = true;
  }
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  ::signal(SIGXFSZ, old_handler);
  EXPECT_TRUE(threw);
  EXPECT_EQ(dir.Read("t.ini"), original);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"t.ini"});
#endif
}

TEST(TIniFile, HugeFileIsReadUpToTheLimitAndKeptWhole) {
  TScratchDir dir;
  // A section within the limit, then junk lines past it with a section the
  // reads do not see.
  std::string head = "[a]\nk=1\n";
  std::string filler;
  while (head.size() + filler.size() < kProfileReadLimit + 1000) filler += "junk line without meaning\n";
  const std::string tail = "[far]\nk=2\n";
  dir.Write("big.ini", head + filler + tail);
  TIniFile ini(dir.File("big.ini"));
  EXPECT_EQ(ini.ReadInteger("a", "k", 0), 1);
  EXPECT_EQ(ini.ReadInteger("far", "k", 0), 0);

  ini.WriteInteger("a", "k", 3);
  const std::string after = dir.Read("big.ini");
  EXPECT_EQ(after.size(), head.size() + filler.size() + tail.size());
  EXPECT_EQ(after.substr(0, 8), "[a]\nk=3\n");
  EXPECT_EQ(after.substr(after.size() - tail.size()), tail);
  // A new section lands where the reads can see it: first.
  ini.WriteInteger("new", "k", 4);
  EXPECT_EQ(ini.ReadInteger("new", "k", 0), 4);
  const std::string again = dir.Read("big.ini");
  EXPECT_EQ(again.substr(0, 18), "[new]\nk=4\n[a]\nk=3\n");
  EXPECT_EQ(again.substr(again.size() - tail.size()), tail);
}

// What tells one file from another on its volume (the inode); 0 for none.
std::uint64_t InodeOf(const std::string& path) {
#ifdef _WIN32
  HANDLE file = CreateFileW(Widen(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool ok = GetFileInformationByHandle(file, &info);
  CloseHandle(file);
  return ok ? (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow : 0;
#else
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
#endif
}

// An update edits a copy: the file is replaced once, at the commit, and not
// at all when the update ends without one.
TEST(TIniFileUpdate, ReplacesTheFileOnceAtTheCommit) {
  TScratchDir dir;
  const std::string original = "; mine\n[a]\nk=1\n";
  dir.Write("t.ini", original);
  TIniFile ini(dir.File("t.ini"));
  const std::uint64_t before = InodeOf(dir.File("t.ini"));
  {
    TIniFile::TUpdate update(ini);
    ini.WriteInteger("a", "k", 2);
    ini.WriteString("b", "s", "text");
    {
      TIniFile::TUpdate inner(ini);  // joins the outer one
      ini.WriteBool("a", "b", true);
      inner.Commit();
    }
    EXPECT_EQ(dir.Read("t.ini"), original);
    EXPECT_EQ(InodeOf(dir.File("t.ini")), before);
    // Reads within the update see its writes.
    EXPECT_EQ(ini.ReadInteger("a", "k", 0), 2);
    EXPECT_EQ(ini.ReadString("b", "s", ""), "text");
    EXPECT_EQ(TIniFile(dir.File("t.ini")).ReadInteger("a", "k", 0), 1);
    update.Commit();
  }
  EXPECT_EQ(dir.Read("t.ini"), "; mine\n[a]\nk=2\nb=1\n[b]\ns=text\n");
  EXPECT_EQ(dir.List(), std::vector<std::string>{"t.ini"});

  const std::string committed = dir.Read("t.ini");
  try {
    TIniFile::TUpdate update(ini);
    ini.WriteInteger("a", "k", 3);
    throw std::runtime_error("the close was cut short");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(dir.Read("t.ini"), committed);
  // After the update every write goes to the file at once again.
  ini.WriteInteger("a", "k", 4);
  EXPECT_EQ(TIniFile(dir.File("t.ini")).ReadInteger("a", "k", 0), 4);
}

TEST(TIniFileUpdate, RefusedUpdatesWriteNothing) {
  TScratchDir dir;
  // Unreadable where the file should be: no write, the reason told.
  ASSERT_TRUE(std::filesystem::create_directory(std::filesystem::u8path(dir.File("dir.ini"))));
  TIniFile on_dir(dir.File("dir.ini"));
  TIniFile::TUpdate update(on_dir);
  try {
    on_dir.WriteInteger("a", "k", 1);
    ADD_FAILURE() << "no exception";
  } catch (const EIniFileException& e) {
    EXPECT_EQ(e.Message(), "Unable to write to " + dir.File("dir.ini") + ": Is a directory");
  }
  // A commit the system refuses: the directory went away meanwhile.
  ASSERT_TRUE(std::filesystem::create_directory(std::filesystem::u8path(dir.File("gone"))));
  TIniFile vanished(dir.File("gone/t.ini"));
  TIniFile::TUpdate refused(vanished);
  vanished.WriteInteger("a", "k", 1);
  ASSERT_TRUE(std::filesystem::remove(std::filesystem::u8path(dir.File("gone"))));
  try {
    refused.Commit();
    ADD_FAILURE() << "no exception";
  } catch (const EIniFileException& e) {
    EXPECT_EQ(e.Message(), "Unable to write to " + dir.File("gone/t.ini") + ": No such file or directory");
  }
}

// A file past the read limit keeps its far part through an update, which
// copies it once rather than once per key.
TEST(TIniFileUpdate, KeepsTheFarPartOfAHugeFile) {
  TScratchDir dir;
  std::string filler;
  while (filler.size() < kProfileReadLimit + 1000) filler += "junk line without meaning\n";
  const std::string tail = "[far]\nk=2\n";
  dir.Write("big.ini", "[a]\nk=1\n" + filler + tail);
  TIniFile ini(dir.File("big.ini"));
  TIniFile::TUpdate update(ini);
  ini.WriteInteger("a", "k", 3);
  ini.WriteInteger("new", "k", 4);
  update.Commit();
  const std::string after = dir.Read("big.ini");
  EXPECT_EQ(after.substr(0, 18), "[new]\nk=4\n[a]\nk=3\n");
  EXPECT_EQ(after.substr(18), filler + tail);
}

// A save killed at any moment leaves the file wholly as it was or wholly as
// the update makes it, never a mix of old and new keys.
TEST(TIniFileUpdate, AKillAtAnyMomentLeavesTheOldFileOrTheNew) {
#ifdef _WIN32
  GTEST_SKIP() << "the saves are killed in forked children, and fork is POSIX";
#else
  TScratchDir dir;
  std::string old_file = "; a comment that makes every replacement take a while\n";
  for (int i = 0; i < 20000; ++i) old_file += "; filler line " + std::to_string(i) + "\n";
  for (int key = 0; key < 16; ++key) old_file += "[s" + std::to_string(key) + "]\nk=old\n";
  const auto save = [&] {
    TIniFile ini(dir.File("t.ini"));
    TIniFile::TUpdate update(ini);
    for (int key = 0; key < 16; ++key) ini.WriteString("s" + std::to_string(key), "k", "new");
    update.Commit();
  };
  dir.Write("t.ini", old_file);
  const auto start = std::chrono::steady_clock::now();
  save();
  const auto took = std::chrono::steady_clock::now() - start;
  const std::string new_file = dir.Read("t.ini");
  ASSERT_NE(new_file, old_file);

  int old_seen = 0, new_seen = 0;
  constexpr int kRounds = 40;
  for (int round = 0; round < kRounds; ++round) {
    dir.Write("t.ini", old_file);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      save();
      ::_exit(0);
    }
    // Kills spread from the start of the save to well past its end.
    std::this_thread::sleep_for(took * round * 4 / kRounds);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const std::string result = dir.Read("t.ini");
    EXPECT_TRUE(result == old_file || result == new_file) << "round " << round << ": a mix";
    (result == old_file ? old_seen : new_seen) += 1;
  }
  // The next save removes what killed saves left behind.
  save();
  EXPECT_EQ(dir.List(), std::vector<std::string>{"t.ini"});
  std::cout << "[          ] killed saves: " << old_seen << " left the old file, " << new_seen << " the new\n";
#endif
}

// Only names that nothing but a save makes are taken for leftovers: the
// user's backups beside the file stay, and so does a file of our name that
// has another name too (a hard link is someone's file).
TEST(AtomicWrite, RemovesOnlyItsOwnLeftoverTemporaries) {
  TScratchDir dir;
  const std::string ours = SaveTemporaryPrefix("t.ini");
  ASSERT_EQ(ours, ".t.ini.orvale-save-");
  std::vector<std::string> kept = {
      ours + "Ab12C",    // too short for a temporary of ours
      ours + "Ab12Cde",  // too long
      ours + "Ab-2Cd",   // not six letters or digits
      ".t.ini.Ab12Cd",   // the user's: no marker
      ".t.ini.backup",
      ".t.ini.before",
      ".t.ini.2024v1",
      "t.ini.orvale-save-Ab12Cd",               // not hidden
      SaveTemporaryPrefix("u.ini") + "Ab12Cd",  // another file's
      "notes.txt",
  };
  for (const std::string& name : kept) dir.Write(name, "someone's");
  dir.Write(ours + "Ab12Cd", "[a]\nk=half");
  dir.Write(ours + "zZ09yY", "");
  ASSERT_TRUE(std::filesystem::create_directory(std::filesystem::u8path(dir.File(ours + "Dir123"))));  // not a file
  kept.push_back(ours + "Dir123");
#ifndef _WIN32
  dir.Write("mine.bak", "a file of the user's");
  ASSERT_EQ(::link(dir.File("mine.bak").c_str(), dir.File(ours + "HARD12").c_str()), 0);
  kept.push_back("mine.bak");
  kept.push_back(ours + "HARD12");
#endif
  TIniFile(dir.File("t.ini")).WriteInteger("a", "k", 1);
  std::vector<std::string> expected = kept;
  expected.push_back("t.ini");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(dir.List(), expected);
}

}  // namespace

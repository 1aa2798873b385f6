/*
 * Checks the path FindHelpFile returns for a program directory and an optional language. The table
 * tests build a fresh scratch prefix for each row, with bin/ and share/orvale/ as siblings, create
 * that row's files and compare the result with a path under the same prefix. The language outranks
 * the place, and the place beside the program is the answer when no page is found. The last test
 * gives directories that have no parent to search.
 */
#include "app/helpfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/scratch_dir.h"
#include "platform/paths.h"

namespace {

// A prefix with bin/ for the program; `files` are made under the prefix (a
// name ending in '/' as a directory).
struct THelpLayout {
  const char* what;
  std::vector<std::string> files;
  std::string expected;  // under the prefix
};

TEST(FindHelpFile, BesideTheProgramFirstThenTheInstalledPlace) {
  const std::vector<THelpLayout> layouts = {
      {"build tree or portable copy", {"bin/Orvale.html"}, "bin/Orvale.html"},
      {"installed", {"share/orvale/Orvale.html"}, "share/orvale/Orvale.html"},
      {"both: the copy beside wins", {"bin/Orvale.html", "share/orvale/Orvale.html"}, "bin/Orvale.html"},
      {"none: the place beside, unreported", {}, "bin/Orvale.html"},
      {"a directory is no help file", {"share/orvale/Orvale.html/"}, "bin/Orvale.html"},
  };
  for (const THelpLayout& layout : layouts) {
    SCOPED_TRACE(layout.what);
    TScratchDir prefix;
    ASSERT_TRUE(MakeDirectories(prefix.File("bin")) && MakeDirectories(prefix.File("share/orvale")));
    for (const std::string& file : layout.files) {
      // The trailing slash makes share/orvale/Orvale.html/ a directory with the page's own name,
      // so a lookup that tests existence alone would pick it and fail the row.
      if (file.back() == '/')
        ASSERT_TRUE(MakeDirectories(prefix.File(file)));
      else
        WriteWholeFile(prefix.File(file), "<html></html>");
    }
    EXPECT_EQ(FindHelpFile(prefix.File("bin/")), prefix.File(layout.expected));
  }
}

TEST(FindHelpFile, TheLanguagesPageFirstInEitherPlaceElseTheEnglish) {
  struct TCase {
    const char* what;
    std::string language;
    std::vector<std::string> files;
    std::string expected;
  };
  const std::vector<TCase> cases = {
      {"beside", "de", {"bin/Orvale.html", "bin/Orvale_de.html"}, "bin/Orvale_de.html"},
      {"installed", "de", {"share/orvale/Orvale.html", "share/orvale/Orvale_de.html"}, "share/orvale/Orvale_de.html"},
      {"installed German before an English copy beside",
       "de",
       {"bin/Orvale.html", "share/orvale/Orvale_de.html"},
       "share/orvale/Orvale_de.html"},
      {"no French page: the English",
       "fr",
       {"share/orvale/Orvale.html", "share/orvale/Orvale_de.html"},
       "share/orvale/Orvale.html"},
      {"English asks for no other page", "", {"bin/Orvale.html", "bin/Orvale_de.html"}, "bin/Orvale.html"},
      {"a language is no path", "de/x", {"bin/Orvale.html", "bin/Orvale_de/x.html"}, "bin/Orvale.html"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TScratchDir prefix;
    ASSERT_TRUE(MakeDirectories(prefix.File("bin")) && MakeDirectories(prefix.File("share/orvale")));
    for (const std::string& file : c.files) {
      const auto slash = file.rfind('/');
      // The row with language "de/x" needs bin/Orvale_de/ as well. Its x.html then really exists,
      // so the row fails if the language is pasted into the file name unchecked.
      if (slash != std::string::npos) MakeDirectories(prefix.File(file.substr(0, slash)));
      WriteWholeFile(prefix.File(file), "<html></html>");
    }
    EXPECT_EQ(FindHelpFile(prefix.File("bin/"), c.language), prefix.File(c.expected));
  }
}

TEST(FindHelpFile, ProgramAtTheRootLooksOnlyBesideItself) {
  // Neither page has to exist, since the fallback is the path beside the program. An empty
  // directory gives a bare relative name, with no slash put before it.
  EXPECT_EQ(FindHelpFile("/"), "/Orvale.html");
  EXPECT_EQ(FindHelpFile(""), "Orvale.html");
}

}  // namespace

// The keys and cookies of nts:// servers kept across runs, so the next run
// (a tray start, each `orvale time`) asks with a cookie instead of a new key
// exchange. They are a cache of secrets: kept in the user's private runtime
// directory where there is one (Linux: $XDG_RUNTIME_DIR, in memory and the
// user's alone; one file per settings place), else in NtsCookies.txt in the
// settings place. The file is written for its owner alone (0600) by the same
// atomic write and link rules as the other files, and read by the same
// rules; a line that does not read whole is dropped, and so is a file
// larger than any the program writes.
#pragma once

#include <cstddef>
#include <string>

#include "net/nts.h"
#include "platform/paths.h"

constexpr const char* kNtsCookiesFileName = "NtsCookies.txt";
// The sessions kept (more come from a list of many nts:// servers only).
constexpr std::size_t kNtsKeptSessions = 64;

// The file's text for the jar's sessions, and the sessions of a text
// (replacing the jar's); LoadNtsCookies is false for a file that is
// missing or unreadable, leaving the jar as it was.
std::string NtsCookiesText(const TNtsCookieJar& jar);
void ReadNtsCookiesText(const std::string& text, TNtsCookieJar& jar);
bool LoadNtsCookies(const std::string& path, TNtsCookieJar& jar);
// False with the reason in *error when it cannot be written.
bool SaveNtsCookies(const std::string& path, const TNtsCookieJar& jar, std::string* error = nullptr);

// Where the cookies of the settings place `directory` are kept: in
// `runtime_directory` (PrivateRuntimeDirectory()) as
// orvale-NtsCookies-HASH.txt, HASH naming the place, when it is not empty;
// else `directory` + NtsCookies.txt.
std::string NtsCookiesPath(const std::string& directory, const std::string& runtime_directory);

// The run's cookies loaded while this lives, and saved when it ends, for
// the settings place `directory`. In the runtime directory they are saved
// whatever the place (it is the user's own); in the place only if
// `may_write` (it passes its rules). A place's file of a run that had no
// runtime directory is read when the runtime directory has none yet, and
// removed once they are saved there (if `may_write`), so no copy of the
// keys stays on the disk. Keeping them is a saving of time only: a file
// that cannot be written keeps nothing and says nothing.
class TKeptNtsCookies {
public:
  TKeptNtsCookies(const std::string& directory, bool may_write, TNtsCookieJar& jar,
                  const std::string& runtime_directory = PrivateRuntimeDirectory());
  ~TKeptNtsCookies();
  TKeptNtsCookies(const TKeptNtsCookies&) = delete;
  TKeptNtsCookies& operator=(const TKeptNtsCookies&) = delete;

private:
  std::string path_;
  std::string place_path_;  // the place's own file, when path_ is another
  bool may_write_;
  TNtsCookieJar& jar_;
};

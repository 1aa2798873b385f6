// The keys and cookies of nts:// servers kept across runs, in NtsCookies.txt
// in the settings place, so the next run (a tray start, each `orvale time`)
// asks with a cookie instead of a new key exchange. The keys are secrets:
// the file is written for its owner alone (0600) by the same atomic write
// and link rules as the other files, and read by the same rules; a line
// that does not read whole is dropped, and so is a file larger than any the
// program writes.
#pragma once

#include <cstddef>
#include <string>

#include "net/nts.h"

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

// The run's cookies loaded from `directory` while this lives, and saved
// there when it ends if `may_write` (the place passes its rules). Keeping
// them is a saving of time only: a place that cannot be written keeps
// nothing and says nothing.
class TKeptNtsCookies {
public:
  TKeptNtsCookies(std::string directory, bool may_write, TNtsCookieJar& jar);
  ~TKeptNtsCookies();
  TKeptNtsCookies(const TKeptNtsCookies&) = delete;
  TKeptNtsCookies& operator=(const TKeptNtsCookies&) = delete;

private:
  std::string path_;
  bool may_write_;
  TNtsCookieJar& jar_;
};

// Whole-file writes that reach the disk atomically: the content goes to a
// temporary file in the same directory, is flushed with fsync and renamed
// over the target; the directory is synced after. The target's permissions
// (and its group, where allowed) are kept; a new file gets 0666 less the
// umask. On failure the target is as it was and no temporary file is left;
// the temporaries that killed saves of the same target left behind (named
// by SaveTemporaryName, nothing else) are removed by the next save.
//
// What is written is the user's own and stays in its folder, whoever runs
// the program: the folder must pass PlaceFault (platform/paths.h); a
// symbolic link is followed only when it is the user's own and leads to a
// file in the same folder; the file must be the user's own, and one the
// user made read-only (no owner write bit) is left as it is ("Permission
// denied"), also for root. Reads take links by the same rule.
//
// Windows: the temporary file is flushed with FlushFileBuffers and put in
// place with ReplaceFileW (which keeps the target's attributes and access
// list) or, for a new file, MoveFileExW with write-through; the names go to
// the wide API as UTF-16; a read-only file is left as it is. Failures set
// errno to the nearest value, so the callers' messages read the same on
// both platforms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Who may read what is written: as the file was (a new one by the umask),
// or its owner alone (mode 0600, also over a file that was readable), for
// secrets. On Windows the settings place is the user's own either way.
enum class TFileAccess : unsigned char { AsBefore, OwnerOnly };

struct TWriteOptions {
  TFileAccess Access = TFileAccess::AsBefore;
  // Flushed to the disk before and after the rename. A cache that may be
  // lost (never half-written: the rename still replaces it whole) skips
  // the waits, which cost more than the rest of a short command.
  bool Durable = true;
};

// Writes `content`, then, if `tail_from` is given, the bytes of the current
// target from offset *tail_from to its end (what lies beyond the part the
// caller edited). Returns false on failure with errno set and the reason in
// *error (if given): the system's text for errno, or why the file may not
// be written ("it is a link that leads out of its folder").
bool WriteFileAtomically(const std::string& path, const std::string& content, std::string* error = nullptr,
                         const std::size_t* tail_from = nullptr, TWriteOptions options = {});

// A file opened for reading by the same rules (links, no directory), read
// in pieces from any offset: a large file is never held whole.
class TFileReader {
public:
  TFileReader() = default;
  ~TFileReader();
  TFileReader(const TFileReader&) = delete;
  TFileReader& operator=(const TFileReader&) = delete;
  // False if the file cannot be opened, with errno set and the reason in
  // *error as for ReadFileHead.
  bool Open(const std::string& path, std::string* error = nullptr);
  // Its size when opened.
  std::size_t Size() const { return size_; }
  // Up to `count` bytes from `offset`: the count read, 0 at the end, -1 on
  // failure (errno set).
  long long Read(std::size_t offset, void* buffer, std::size_t count);

private:
  std::intptr_t handle_ = -1;
  std::size_t size_ = 0;
};

// Reads at most `limit` bytes from the start of the file. Returns false if
// the file cannot be opened or read, with errno set and the reason in
// *error as above; a file that exists but is not a regular file (a
// directory) counts as unreadable. `size` gets the file's full size.
bool ReadFileHead(const std::string& path, std::size_t limit, std::string& content, std::size_t* size = nullptr,
                  std::string* error = nullptr);

// Removes the file at `path` if it is the user's own regular file (a link
// is left alone, and so is the file it leads to) in a folder that passes
// PlaceFault. False otherwise, with errno set.
bool RemoveOwnFile(const std::string& path);

// The name of a save's temporary file for the file named `base`: "." + base
// + ".orvale-save-" + six letters or digits. Only names that match this
// exactly are taken for leftovers.
constexpr std::size_t kSaveTemporaryRandomLength = 6;
std::string SaveTemporaryPrefix(const std::string& base);
bool IsSaveTemporary(const std::string& name, const std::string& base);

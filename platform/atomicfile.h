// Whole-file writes that reach the disk atomically: the content goes to a
// temporary file in the same directory, is flushed with fsync and renamed
// over the target; the directory is synced after. The target's permissions
// (and, where allowed, its owner) are kept; a new file gets 0666 less the
// umask. A symbolic link is followed, so the file it names is replaced and
// the link stays. On failure the target is as it was and no temporary file
// is left; the temporary files that killed saves of the same target left
// behind (".<name>.XXXXXX", ours) are removed by the next save.
//
// Windows: the temporary file is flushed with FlushFileBuffers and put in
// place with ReplaceFileW (which keeps the target's attributes and access
// list) or, for a new file, MoveFileExW with write-through; the names go to
// the wide API as UTF-16. Failures set errno to the nearest value, so the
// callers' messages read the same on both platforms.
#pragma once

#include <cstddef>
#include <string>

// Writes `content`, then, if `tail_from` is given, the bytes of the current
// target from offset *tail_from to its end (what lies beyond the part the
// caller edited). Returns false on failure with the system's reason in
// *error (if given).
bool WriteFileAtomically(const std::string& path, const std::string& content, std::string* error = nullptr,
                         const std::size_t* tail_from = nullptr);

// Reads at most `limit` bytes from the start of the file. Returns false if
// the file cannot be opened or read (errno tells why); a file that exists
// but is not a regular file (a directory) counts as unreadable. `size` gets
// the file's full size.
bool ReadFileHead(const std::string& path, std::size_t limit, std::string& content, std::size_t* size = nullptr);

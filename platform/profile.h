// The settings store: an INI file read and written key by key, the way the
// system's private-profile functions do it.
//
// - Section and key names are compared without regard to (ASCII) case.
// - A missing key reads as the default; the first of duplicate sections or
//   keys counts, for reading and for writing.
// - Nothing is cached: every read reads the file, every write rewrites it;
//   except within an update (TIniFile::TUpdate), whose writes all reach the
//   file in one replacement.
// - A write keeps everything else (comments, unknown keys, order, line ends)
//   and adds a missing key at the end of its section, a missing section at
//   the end of the file. It reaches the disk atomically (temporary file in
//   the same directory, fsync, rename, permissions kept), so a crash never
//   leaves a half-written file.
// - Reading never fails: binary junk, NUL bytes, odd line ends (CR, LF,
//   CR LF), a UTF-8 byte order mark or a truncated last line give what can
//   be read. Only the first kProfileReadLimit bytes are looked at; a write
//   keeps whatever lies beyond them unchanged, and puts a new section at the
//   start of such a file, where the reads see it.
// - Values are trimmed of blanks at both ends when read, and one pair of
//   enclosing double or single quotes is removed; a written value that would
//   lose something that way (leading or trailing blanks, enclosing quotes) is
//   written in double quotes, so every string reads back as written.
//   Line breaks in a written value become spaces, and a NUL ends it: a value
//   is one line.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/sysutils.h"

// A write the system refused: "Unable to write to <full path>: <reason>",
// the reason being the system's ("Permission denied").
class EIniFileException : public Exception {
public:
  using Exception::Exception;
};

// Bytes of the file a read looks at.
constexpr std::size_t kProfileReadLimit = 4u << 20;
// Longest string a read returns (bytes; a UTF-8 character is never split).
constexpr std::size_t kProfileMaxValueLength = 1023;

class TIniFile {
public:
  // Holds the path only; the file is not touched.
  explicit TIniFile(std::string file_name) : file_name_(std::move(file_name)) {}
  // A copy is a store of the same path; an update in progress stays with
  // the original.
  TIniFile(const TIniFile& other) : file_name_(other.file_name_) {}
  // NOLINTNEXTLINE(bugprone-unhandled-self-assignment): a path copied onto itself stays as it is.
  TIniFile& operator=(const TIniFile& other) {
    file_name_ = other.file_name_;
    return *this;
  }

  // A group of writes that reaches the file as one atomic replacement: from
  // its creation to Commit every write edits a copy of the file in memory
  // (reads see it), and Commit replaces the file once. Without Commit (an
  // exception on its way) the file stays as it was. A write that cannot be
  // made throws as it would alone, and the update then writes nothing. An
  // update inside another one joins it.
  class TUpdate {
  public:
    explicit TUpdate(TIniFile& ini);
    ~TUpdate();
    TUpdate(const TUpdate&) = delete;
    TUpdate& operator=(const TUpdate&) = delete;
    // Throws EIniFileException when the file cannot be written.
    void Commit();

  private:
    friend class TIniFile;
    struct TPending;
    TIniFile& ini_;
    bool joined_ = false;
    std::unique_ptr<TPending> pending_;
  };

  const std::string& FileName() const { return file_name_; }

  std::string ReadString(const std::string& section, const std::string& ident, const std::string& default_value) const;
  // Decimal (optional sign), or hexadecimal after 0x/0X when the value has
  // more than two characters; up to 8 hex digits, taken as 32-bit two's
  // complement (0xFFFFFFFF is -1). Anything else, or out of range: default.
  int ReadInteger(const std::string& section, const std::string& ident, int default_value) const;
  // An integer read with default 1 or 0; non-zero is true.
  bool ReadBool(const std::string& section, const std::string& ident, bool default_value) const;

  // Each throws EIniFileException when the file cannot be written.
  void WriteString(const std::string& section, const std::string& ident, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& ident, int value);
  void WriteBool(const std::string& section, const std::string& ident, bool value);

private:
  std::string file_name_;
  TUpdate* update_ = nullptr;
};

// The integer rule of ReadInteger on a value already read; false when the
// text is not an integer.
bool ParseProfileInteger(const std::string& text, int& value);

#include "platform/profile.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/atomicfile.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(const std::string& a, const char* b, std::size_t b_size) {
  if (a.size() != b_size) return false;
  for (std::size_t i = 0; i < b_size; ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// One line of the file: its text is [begin, end), its line break [end, next).
struct TLine {
  std::size_t begin, end, next;
};

// The file as the store sees it: its first bytes, cut after the last line
// break within the read limit, so that reads and writes agree on where the
// looked-at part ends. `cut` is where the untouched rest begins.
struct THead {
  std::string text;
  std::size_t cut = 0;
  bool truncated = false;
};

// How loading the head went; a write needs to tell a missing file (made
// afresh) from one it cannot read (never overwritten).
enum class THeadLoad { Loaded, Missing, Unreadable };

THeadLoad LoadHead(const std::string& path, THead& head, std::string* why = nullptr) {
  std::size_t size = 0;
  if (!ReadFileHead(path, kProfileReadLimit, head.text, &size, why))
    return errno == ENOENT ? THeadLoad::Missing : THeadLoad::Unreadable;
  head.truncated = size > head.text.size();
  if (head.truncated) {
    const auto last_break = head.text.find_last_of("\r\n");
    if (last_break != std::string::npos) head.text.resize(last_break + 1);
  }
  head.cut = head.text.size();
  return THeadLoad::Loaded;
}

std::size_t TextStart(const std::string& text) { return text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0; }

std::vector<TLine> SplitLines(const std::string& text) {
  std::vector<TLine> lines;
  std::size_t pos = TextStart(text);
  while (pos < text.size()) {
    std::size_t end = pos;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    std::size_t next = end;
    if (next < text.size()) {
      if (text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n')
        next += 2;
      else
        ++next;
    }
    lines.push_back({pos, end, next});
    pos = next;
  }
  return lines;
}

void Trim(const std::string& text, std::size_t& begin, std::size_t& end) {
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
}

enum class TKind { Blank, Comment, Section, Key, Other };

struct TParsed {
  TKind kind = TKind::Other;
  std::size_t name_begin = 0, name_end = 0;    // section or key name
  std::size_t value_begin = 0, value_end = 0;  // key value, trimmed
};

TParsed ParseLine(const std::string& text, const TLine& line) {
  TParsed p;
  std::size_t b = line.begin, e = line.end;
  Trim(text, b, e);
  if (b == e) {
    p.kind = TKind::Blank;
  } else if (text[b] == ';') {
    p.kind = TKind::Comment;
  } else if (text[b] == '[') {
    p.kind = TKind::Section;
    std::size_t close = b + 1;
    while (close < e && text[close] != ']') ++close;
    p.name_begin = b + 1;
    p.name_end = close;
    Trim(text, p.name_begin, p.name_end);
  } else {
    std::size_t eq = b;
    while (eq < e && text[eq] != '=') ++eq;
    if (eq == e) return p;  // a line without '=' is no key
    p.kind = TKind::Key;
    p.name_begin = b;
    p.name_end = eq;
    Trim(text, p.name_begin, p.name_end);
    p.value_begin = eq + 1;
    p.value_end = e;
    Trim(text, p.value_begin, p.value_end);
  }
  return p;
}

// Where a key is, or would go, in the text.
struct TLocation {
  bool section_found = false;
  std::size_t last_line = 0;  // index of the section's last non-blank line
  bool key_found = false;
  std::size_t key_line = 0;
  TParsed key;
};

TLocation Locate(const std::string& text, const std::vector<TLine>& lines, const std::string& section,
                 const std::string& ident) {
  TLocation where;
  bool inside = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const TParsed p = ParseLine(text, lines[i]);
    if (p.kind == TKind::Section) {
      if (inside) break;  // the first matching section counts
      if (SameName(section, text.data() + p.name_begin, p.name_end - p.name_begin)) {
        inside = true;
        where.section_found = true;
        where.last_line = i;
      }
      continue;
    }
    if (!inside) continue;
    if (p.kind != TKind::Blank) where.last_line = i;
    if (p.kind == TKind::Key && !where.key_found &&
        SameName(ident, text.data() + p.name_begin, p.name_end - p.name_begin)) {
      where.key_found = true;
      where.key_line = i;
      where.key = p;
    }
  }
  return where;
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

// Cut at kProfileMaxValueLength bytes without splitting a UTF-8 sequence.
void LimitLength(std::string& value) {
  if (value.size() <= kProfileMaxValueLength) return;
  std::size_t cut = kProfileMaxValueLength;
  // Step back over continuation bytes to the lead byte of the character
  // that would be split, if the lead's sequence reaches past the cut.
  std::size_t lead = cut;
  while (lead > 0 && (static_cast<unsigned char>(value[lead]) & 0xC0) == 0x80) --lead;
  if (lead < cut) {
    const unsigned char c = static_cast<unsigned char>(value[lead]);
    const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (lead + length > cut) cut = lead;
  }
  value.resize(cut);
}

std::string LineBreakOf(const std::string& text) {
  const auto pos = text.find_first_of("\r\n");
  // A file begun here ends its lines as the platform's own do (Windows' INI
  // files with CR LF).
#ifdef _WIN32
  if (pos == std::string::npos) return "\r\n";
#else
  if (pos == std::string::npos) return "\n";
#endif
  if (text[pos] == '\n') return "\n";
  return (pos + 1 < text.size() && text[pos + 1] == '\n') ? "\r\n" : "\r";
}

// A value as written: one line, enclosed in double quotes where reading
// would otherwise trim or unquote it.
std::string ValueForFile(const std::string& value) {
  std::string v = value.substr(0, value.find('\0'));
  for (char& c : v)
    if (c == '\r' || c == '\n') c = ' ';
  const bool needs_quotes = !v.empty() && (IsBlank(v.front()) || IsBlank(v.back()) ||
                                           (v.size() >= 2 && IsQuote(v.front()) && v.front() == v.back()));
  return needs_quotes ? '"' + v + '"' : v;
}

}  // namespace

struct TIniFile::TUpdate::TPending {
  bool loaded = false;  // the head below is the file plus the writes so far
  THead head;
};

namespace {

// The file's head as a write starts from: a missing file is made afresh;
// one that exists but cannot be read is not overwritten, or its content
// would be lost.
THead HeadForWrite(const std::string& path) {
  THead head;
  std::string why;
  switch (LoadHead(path, head, &why)) {
    case THeadLoad::Loaded:
      break;
    case THeadLoad::Missing:
      head = THead{};
      break;
    case THeadLoad::Unreadable:
      throw EIniFileException("Unable to write to " + path + ": " + why);
  }
  return head;
}

void StoreHead(const std::string& path, const THead& head) {
  std::string why;
  if (!WriteFileAtomically(path, head.text, &why, head.truncated ? &head.cut : nullptr))
    throw EIniFileException("Unable to write to " + path + ": " + why);
}

// One key's write, made in the text.
void EditHead(THead& head, const std::string& section, const std::string& ident, const std::string& value) {
  std::string& text = head.text;
  const std::vector<TLine> lines = SplitLines(text);
  const TLocation where = Locate(text, lines, section, ident);
  const std::string eol = LineBreakOf(text);

  if (where.key_found) {
    const TLine& line = lines[where.key_line];
    const std::string key = text.substr(where.key.name_begin, where.key.name_end - where.key.name_begin);
    text.replace(line.begin, line.end - line.begin, key + "=" + ValueForFile(value));
  } else if (where.section_found) {
    const TLine& last = lines[where.last_line];
    const bool has_break = last.next > last.end;
    text.insert(last.next, (has_break ? "" : eol) + ident + "=" + ValueForFile(value) + eol);
  } else if (head.truncated) {
    // Past the read limit a new section at the end would be out of sight of
    // every read; in such a file it goes first.
    const std::size_t start = TextStart(text);
    text.insert(start, "[" + section + "]" + eol + ident + "=" + ValueForFile(value) + eol);
  } else {
    const bool needs_break = text.size() > TextStart(text) && text.back() != '\r' && text.back() != '\n';
    text += (needs_break ? eol : "") + "[" + section + "]" + eol + ident + "=" + ValueForFile(value) + eol;
  }
}

}  // namespace

TIniFile::TUpdate::TUpdate(TIniFile& ini) : ini_(ini) {
  if (ini_.update_) {
    joined_ = true;
    return;
  }
  pending_ = std::make_unique<TPending>();
  ini_.update_ = this;
}

TIniFile::TUpdate::~TUpdate() {
  if (!joined_ && ini_.update_ == this) ini_.update_ = nullptr;
}

void TIniFile::TUpdate::Commit() {
  if (joined_ || ini_.update_ != this) return;
  ini_.update_ = nullptr;
  if (pending_->loaded) StoreHead(ini_.file_name_, pending_->head);
}

std::string TIniFile::ReadString(const std::string& section, const std::string& ident,
                                 const std::string& default_value) const {
  THead loaded;
  const bool pending = update_ && update_->pending_->loaded;
  if (!pending && LoadHead(file_name_, loaded) != THeadLoad::Loaded) return default_value;
  const THead& head = pending ? update_->pending_->head : loaded;
  const std::vector<TLine> lines = SplitLines(head.text);
  const TLocation where = Locate(head.text, lines, section, ident);
  if (!where.key_found) return default_value;
  std::size_t b = where.key.value_begin, e = where.key.value_end;
  if (e - b >= 2 && IsQuote(head.text[b]) && head.text[b] == head.text[e - 1]) {
    ++b;
    --e;
  }
  std::string value = head.text.substr(b, e - b);
  value.resize(std::min(value.size(), value.find('\0')));
  LimitLength(value);
  return value;
}

bool ParseProfileInteger(const std::string& text, int& value) {
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    if (text.size() - 2 > 8) return false;
    std::uint32_t v = 0;
    for (std::size_t i = 2; i < text.size(); ++i) {
      const char c = text[i];
      unsigned digit;
      if (c >= '0' && c <= '9')
        digit = static_cast<unsigned>(c - '0');
      else if (LowerAscii(c) >= 'a' && LowerAscii(c) <= 'f')
        digit = static_cast<unsigned>(LowerAscii(c) - 'a' + 10);
      else
        return false;
      v = v * 16 + digit;
    }
    value = static_cast<int>(static_cast<std::int32_t>(v));
    return true;
  }
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  std::int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
    if (v > 2147483648LL) return false;
  }
  if (negative) v = -v;
  if (v > 2147483647LL) return false;
  value = static_cast<int>(v);
  return true;
}

int TIniFile::ReadInteger(const std::string& section, const std::string& ident, int default_value) const {
  int value = 0;
  return ParseProfileInteger(ReadString(section, ident, ""), value) ? value : default_value;
}

bool TIniFile::ReadBool(const std::string& section, const std::string& ident, bool default_value) const {
  return ReadInteger(section, ident, default_value ? 1 : 0) != 0;
}

void TIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
  if (!update_) {
    THead head = HeadForWrite(file_name_);
    EditHead(head, section, ident, value);
    StoreHead(file_name_, head);
    return;
  }
  TUpdate::TPending& pending = *update_->pending_;
  if (!pending.loaded) {
    pending.head = HeadForWrite(file_name_);
    pending.loaded = true;
  }
  EditHead(pending.head, section, ident, value);
}

void TIniFile::WriteInteger(const std::string& section, const std::string& ident, int value) {
  WriteString(section, ident, std::to_string(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

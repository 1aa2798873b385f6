/*
 * Turns a jar of NTS sessions into lines of text and back, and ties that text to a file for the
 * length of a run. A TKeptNtsCookies fills the jar when it is made and writes it out when it is
 * destroyed, so the jar, held by reference, must outlive it. Reading goes from the size check to
 * the header check and then line by line, and sessions are gathered apart before they replace the
 * jar's. Names, keys and cookies go through Hex and Unhex, so no byte in them can be taken for a
 * space or a line break.
 */
#include "timekeeping/ntscookies.h"

#include <charconv>
#include <sstream>
#include <vector>

#include "platform/atomicfile.h"
#include "platform/paths.h"

namespace {

// The first line; a file of another form is not read.
constexpr const char* kHeader = "orvale-nts-cookies 1";
// Every line: key, c2s, s2c, host, port, kind of the key exchange's
// address, then the cookies; all but port and kind in hexadecimal.
constexpr std::size_t kFixedFields = 6;
// Each cookie takes two digits a byte and a space; 2048 more a session leaves room for the fixed
// fields, and 64 for the header.
constexpr std::size_t kReadLimit =
    kNtsKeptSessions * (kNtsMaxCookies * (2 * kNtsMaxCookieSize + 1) + std::size_t{2048}) + 64;

std::string Hex(const std::uint8_t* data, std::size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * size);
  for (std::size_t i = 0; i < size; ++i) {
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 15];
  }
  return out;
}

std::string Hex(const std::string& text) {
  return Hex(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// An empty text succeeds with no bytes, so callers that need a value also test for empty. On
// false, `out` may hold the bytes decoded so far.
bool Unhex(const std::string& text, std::vector<std::uint8_t>& out) {
  if (text.size() % 2 != 0) return false;
  out.clear();
  for (std::size_t i = 0; i < text.size(); i += 2) {
    unsigned value = 0;
    const auto [ptr, ec] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
    // A pair such as "1g" parses as 1 without an error but stops one character early; the pointer
    // test rejects it.
    if (ec != std::errc() || ptr != text.data() + i + 2) return false;
    out.push_back(static_cast<std::uint8_t>(value));
  }
  return true;
}

bool UnhexKey(const std::string& text, TNtsKey& key) {
  std::vector<std::uint8_t> bytes;
  if (!Unhex(text, bytes) || bytes.size() != key.size()) return false;
  std::copy(bytes.begin(), bytes.end(), key.begin());
  return true;
}

// On false, `key` and `session` may be partly filled, so the caller passes fresh ones for each
// line and drops them on failure.
bool ReadLine(const std::string& line, std::string& key, TNtsSession& session) {
  std::istringstream in(line);
  std::vector<std::string> fields;
  for (std::string word; in >> word;) fields.push_back(word);
  if (fields.size() < kFixedFields + 1 || fields.size() > kFixedFields + kNtsMaxCookies) return false;
  std::vector<std::uint8_t> bytes;
  if (!Unhex(fields[0], bytes) || bytes.empty()) return false;
  key.assign(bytes.begin(), bytes.end());
  if (!UnhexKey(fields[1], session.C2S) || !UnhexKey(fields[2], session.S2C)) return false;
  if (!Unhex(fields[3], bytes) || bytes.empty() || bytes.size() > kNtsKeMaxServerName) return false;
  session.NtpHost.assign(bytes.begin(), bytes.end());
  unsigned port = 0, kind = 0;
  if (std::from_chars(fields[4].data(), fields[4].data() + fields[4].size(), port).ec != std::errc() || port == 0 ||
      port > 65535)
    return false;
  // The number is checked before the cast below, so a line cannot bring in a kind above Public, or
  // Unusable.
  if (std::from_chars(fields[5].data(), fields[5].data() + fields[5].size(), kind).ec != std::errc() ||
      kind > static_cast<unsigned>(TAddressKind::Public) || kind == static_cast<unsigned>(TAddressKind::Unusable))
    return false;
  session.NtpPort = static_cast<std::uint16_t>(port);
  session.KeKind = static_cast<TAddressKind>(kind);
  for (std::size_t i = kFixedFields; i < fields.size(); ++i) {
    if (!Unhex(fields[i], bytes) || bytes.empty() || bytes.size() > kNtsMaxCookieSize) return false;
    session.Cookies.push_back(bytes);
  }
  return true;
}

}  // namespace

std::string NtsCookiesText(const TNtsCookieJar& jar) {
  std::string text = std::string(kHeader) + "\n";
  std::size_t kept = 0;
  for (const auto& [key, session] : jar.Sessions()) {
    // A session without cookies would give a line ReadLine refuses, having no seventh field;
    // skipped before the count, it takes no place from the others.
    if (session.Cookies.empty() || kept == kNtsKeptSessions) continue;
    ++kept;
    text += Hex(key) + " " + Hex(session.C2S.data(), session.C2S.size()) + " " +
            Hex(session.S2C.data(), session.S2C.size()) + " " + Hex(session.NtpHost) + " " +
            std::to_string(session.NtpPort) + " " + std::to_string(static_cast<unsigned>(session.KeKind));
    for (const auto& cookie : session.Cookies) text += " " + Hex(cookie.data(), cookie.size());
    text += "\n";
  }
  return text;
}

void ReadNtsCookiesText(const std::string& text, TNtsCookieJar& jar) {
  std::map<std::string, TNtsSession> sessions;
  std::istringstream in(text);
  std::string line;
  // A wrong or missing first line empties the jar rather than leaving it alone, and LoadNtsCookies
  // still returns true.
  if (!std::getline(in, line) || line != kHeader) {
    jar.Restore({});
    return;
  }
  while (std::getline(in, line) && sessions.size() < kNtsKeptSessions) {
    std::string key;
    TNtsSession session;
    // Of two lines with the same key the later wins, and they count once towards the limit.
    if (ReadLine(line, key, session)) sessions[key] = std::move(session);
  }
  jar.Restore(std::move(sessions));
}

bool LoadNtsCookies(const std::string& path, TNtsCookieJar& jar) {
  std::string text;
  std::size_t size = 0;
  if (!ReadFileHead(path, kReadLimit, text, &size)) return false;
  // Tested before parsing, so a text cut at the limit never reaches the jar.
  if (size > kReadLimit) return false;
  ReadNtsCookiesText(text, jar);
  return true;
}

std::string NtsCookiesPath(const std::string& directory, const std::string& runtime_directory) {
  // The name is appended as it is, so `directory` must end with its separator.
  if (runtime_directory.empty()) return directory + kNtsCookiesFileName;
  // FNV-1a of the place's path: a short name for any place.
  std::uint64_t hash = 14695981039346656037ULL;
  std::string place = CanonicalPath(directory);
  for (const char c : place) {
    // Without the cast, a byte from 0x80 up would be sign-extended where char is signed, changing
    // the hash's upper bits too.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  std::uint8_t bytes[8];
  // Highest byte first: shifts of 56, 48 and so on down to 0, giving 16 digits that don't depend
  // on the machine's byte order.
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(hash >> (56 - 8 * i));
  return runtime_directory + "/orvale-NtsCookies-" + Hex(bytes, sizeof bytes) + ".txt";
}

TKeptNtsCookies::TKeptNtsCookies(const std::string& directory, bool may_write, TNtsCookieJar& jar,
                                 const std::string& runtime_directory)
    : path_(NtsCookiesPath(directory, runtime_directory)),
      may_write_(may_write || !runtime_directory.empty()),
      jar_(jar) {
  const std::string place_file = directory + kNtsCookiesFileName;
  if (!LoadNtsCookies(path_, jar_) && path_ != place_file) LoadNtsCookies(place_file, jar_);
  // This tests the parameter, not the member: a runtime directory makes may_write_ true but gives
  // no leave to remove a file from the place.
  if (path_ != place_file && may_write) place_path_ = place_file;
}

TKeptNtsCookies::~TKeptNtsCookies() {
  // The place's file goes only after a successful save, so a failed write leaves it for the next
  // run. An empty jar writes nothing and leaves both files; one whose sessions have all run out of
  // cookies writes the header alone.
  if (!may_write_ || jar_.Sessions().empty() || !SaveNtsCookies(path_, jar_)) return;
  if (!place_path_.empty()) RemoveOwnFile(place_path_);
}

bool SaveNtsCookies(const std::string& path, const TNtsCookieJar& jar, std::string* error) {
  // A cache: lost, it costs one key exchange, so no waiting for the disk.
  return WriteFileAtomically(path, NtsCookiesText(jar), error, nullptr, {TFileAccess::OwnerOnly, false});
}

#include "timekeeping/serverlist.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>

#include "platform/atomicfile.h"
#include "platform/texts.h"
#include "timekeeping/timesource.h"

const char* const kForbiddenServerNameMessage =
    QT_TRANSLATE_NOOP("ServerList",
                      "Server names cannot contain any of the following characters:\r"
                      "                                    - ] [ ");

std::vector<std::string> DefaultServerList() {
  return {
      // Authenticated time first: Network Time Security servers.
      MakeServerItem("Cloudflare NTS", "nts://time.cloudflare.com"),
      MakeServerItem("Netnod NTS", "nts://nts.netnod.se"),
      MakeServerItem("PTB NTS", "nts://ptbtime1.ptb.de"),
      MakeServerItem("NTP Pool", "ntp://pool.ntp.org"),
      MakeServerItem("NIST Gaithersburg", "time-a-g.nist.gov"),
      MakeServerItem("NIST Gaithersburg 2", "time-b-g.nist.gov"),
      MakeServerItem("NIST Boulder", "time-a-b.nist.gov"),
      MakeServerItem("PTB Braunschweig", "ptbtime1.ptb.de"),
      MakeServerItem("This computer", "127.0.0.1"),
  };
}

namespace {

// Each line of the text, cut out whole, NUL bytes taken out: `take` gets
// it and says whether to go on. False when it said stop.
template <class F>
bool ForEachLine(const std::string& text, F take) {
  const char* const end = text.data() + text.size();
  const char* line = text.data();
  while (line < end) {
    const char* stop = line;
    while (stop < end && *stop != '\r' && *stop != '\n') ++stop;
    std::string entry(line, stop);
    if (entry.find('\0') != std::string::npos) std::erase(entry, '\0');
    // A last line without a line break is an entry too, unless nothing is
    // left of it; a final break adds none.
    const bool broken = stop < end;
    if ((broken || !entry.empty()) && !take(std::move(entry))) return false;
    if (broken && *stop == '\r' && stop + 1 < end && stop[1] == '\n') ++stop;
    line = stop + 1;
  }
  return true;
}

// The entries, or false as soon as there would be more than `limit`.
bool SplitEntries(const std::string& text, std::size_t limit, std::vector<std::string>& entries) {
  entries.clear();
  return ForEachLine(text, [&](std::string&& entry) {
    if (entries.size() == limit) return false;
    entries.push_back(std::move(entry));
    return true;
  });
}

// Whether the text splits into exactly these entries.
bool SplitsInto(const std::string& text, const std::vector<std::string>& entries) {
  std::size_t i = 0;
  return ForEachLine(text, [&](std::string&& entry) { return i < entries.size() && entries[i++] == entry; }) &&
         i == entries.size();
}

std::string MiB(std::size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

}  // namespace

std::vector<std::string> SplitServerList(const std::string& text) {
  std::vector<std::string> entries;
  SplitEntries(text, SIZE_MAX, entries);
  return entries;
}

namespace {

// Nothing there to keep: no such file, or a part of its path is no folder.
bool Missing(int error) { return error == ENOENT || error == ENOTDIR; }

}  // namespace

TServerListLoad ReadServerList(const std::string& path) {
  TServerListLoad load;
  std::string text, why;
  std::size_t size = 0;
  if (!ReadFileHead(path, kServerListReadLimit, text, &size, &why)) {
    if (Missing(errno)) {
      load.Entries = DefaultServerList();
    } else {
      load.Kept = "it could not be read (" + why + ")";
    }
    return load;
  }
  if (size > text.size()) {
    load.Kept = "it is larger than " + MiB(kServerListReadLimit);
    return load;
  }
  if (!SplitEntries(text, kServerListEntryLimit, load.Entries)) {
    load.Entries.clear();
    load.Kept = "it has more than " + std::to_string(kServerListEntryLimit) + " entries";
    return load;
  }
  load.FromFile = true;
  load.Text = std::move(text);
  return load;
}

std::vector<std::string> LoadServerList(const std::string& path) { return ReadServerList(path).Entries; }

void SaveServerList(const std::string& path, const std::vector<std::string>& entries, const TServerListLoad& load) {
  const auto refuse = [&path](const std::string& why) {
    return EServerListError("Unable to write to " + path + ": " + why);
  };
  if (!load.Kept.empty()) throw refuse(load.Kept + ", so it is kept as it is");
  // Rewritten, a list read as it is would lose what it keeps beyond its
  // entries (its line ends, NUL bytes).
  if (load.FromFile && SplitsInto(load.Text, entries)) return;
  // What the next start would refuse to load is not written.
  if (entries.size() > kServerListEntryLimit)
    throw refuse("it would have more than " + std::to_string(kServerListEntryLimit) + " entries");
  // A file that is there but cannot be read (made unreadable since the
  // load, or a directory) is not replaced.
  std::string probe, why;
  if (!ReadFileHead(path, 0, probe, nullptr, &why) && !Missing(errno)) throw refuse(why);
  std::string text;
  for (const std::string& entry : entries) {
    // An entry is one line: a line break inside would split it at the next
    // load.
    for (char c : entry)
      if (c != '\r' && c != '\n' && c != '\0') text += c;
    text += "\r\n";
  }
  if (text.size() > kServerListReadLimit) throw refuse("it would be larger than " + MiB(kServerListReadLimit));
  if (!WriteFileAtomically(path, text, &why)) throw refuse(why);
}

void ParseServerItem(const std::string& item, std::string& server_name, std::string& host_name) {
  // p counts from 1; without "- " it is 0 and one character is dropped.
  const auto dash = item.find("- ");
  const std::size_t p = dash == std::string::npos ? 0 : dash + 1;
  host_name = item.size() > p + 1 ? item.substr(p + 1) : std::string();
  // From the third character up to two before the first "]" (at q from 1):
  // q - 4 characters.
  const auto bracket = item.find(']');
  server_name.clear();
  if (bracket != std::string::npos) {
    const std::size_t q = bracket + 1;
    if (q > 4) server_name = item.substr(2, q - 4);
  }
}

std::string MakeServerItem(const std::string& server_name, const std::string& host_name) {
  return "[ " + server_name + " ]- " + host_name;
}

std::string AddServerHint(const std::string& server_name, const std::string& host_name) {
  if (host_name.empty()) return Translated("ServerList", "Enter the server's host name");
  // Exactly what Get can ask: the time source's own reading of the host.
  // The fault in the window's language where it is one of the fixed ones;
  // the command line's errors keep the English.
  std::string fault = TimeServerHostFault(host_name);
  if (!fault.empty()) {
    fault = Translated("TimeSource", fault.c_str());
    fault[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(fault[0])));
    return fault;
  }
  if (server_name.empty()) return Translated("ServerList", "Enter a name for the server");
  return {};
}

bool CanAddServer(const std::string& server_name, const std::string& host_name) {
  return AddServerHint(server_name, host_name).empty();
}

std::string CheckServerName(const std::string& server_name) {
  return server_name.find_first_of("[]-") == std::string::npos ? std::string()
                                                               : Translated("ServerList", kForbiddenServerNameMessage);
}

std::string TServerList::Text() const {
  return HasSelection() ? Items[static_cast<std::size_t>(ItemIndex)] : std::string();
}

void TServerList::AddServer(const std::string& server_name, const std::string& host_name, bool edit_mode) {
  if (edit_mode && HasSelection()) Items.erase(Items.begin() + ItemIndex);
  Items.push_back(MakeServerItem(server_name, host_name));
  ItemIndex = static_cast<int>(Items.size()) - 1;
}

void TServerList::DeleteSelected() {
  if (HasSelection()) Items.erase(Items.begin() + ItemIndex);
  ItemIndex = -1;
}

void TServerList::SelectIndex(int index) {
  ItemIndex = (index >= 0 && index < static_cast<int>(Items.size())) ? index : -1;
}

bool HasNtsServer(const std::vector<std::string>& items) {
  return std::any_of(items.begin(), items.end(), [](const std::string& item) {
    std::string name, host;
    ParseServerItem(item, name, host);
    try {
      return ParseTimeServerHost(host).Protocol == TTimeProtocol::Nts;
    } catch (const ETimeServerError&) {
      return false;
    }
  });
}

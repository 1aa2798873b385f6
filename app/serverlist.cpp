/*
 * Turns the server list file into entries and back, and handles the selection shown in the main
 * window. Text read by LoadServerList goes through SplitServerList, and SaveServerList writes
 * entries in a form that splits the same way. Each entry stays one string, which MakeServerItem
 * builds and ParseServerItem takes apart by position, so those two must change together.
 * CanAddServer and CheckServerName guard what may be added through TServerList.
 */
#include "app/serverlist.h"

#include <cerrno>

#include "platform/atomicfile.h"

const char* const kForbiddenServerNameMessage =
    "Server names cannot contain any of the following characters:\r"
    "                                    - ] [ ";

std::vector<std::string> DefaultServerList() {
  return {
      MakeServerItem("NIST Gaithersburg", "time-a-g.nist.gov"),
      MakeServerItem("NIST Gaithersburg 2", "time-b-g.nist.gov"),
      MakeServerItem("NIST Boulder", "time-a-b.nist.gov"),
      MakeServerItem("PTB Braunschweig", "ptbtime1.ptb.de"),
      MakeServerItem("This computer", "127.0.0.1"),
  };
}

std::vector<std::string> SplitServerList(const std::string& text) {
  std::vector<std::string> entries;
  std::string line;
  std::size_t i = 0;
  while (i < text.size() && entries.size() < kServerListMaxEntries) {
    const char c = text[i++];
    if (c == '\r' || c == '\n') {
      // CR LF counts as one break: "a\r\n\r\nb" gives "a", "" and "b", not extra empty entries.
      if (c == '\r' && i < text.size() && text[i] == '\n') ++i;
      entries.push_back(std::move(line));
      // A moved-from string has no specified content, so it is emptied before the next line is
      // collected.
      line.clear();
    } else if (c != '\0') {
      line += c;
    }
  }
  // A last line without a line break is an entry too; a final break adds
  // none.
  if (!line.empty() && entries.size() < kServerListMaxEntries) entries.push_back(std::move(line));
  return entries;
}

std::vector<std::string> LoadServerList(const std::string& path) {
  std::string text;
  if (!ReadFileHead(path, kServerListReadLimit, text)) {
    // errno has to be read straight after the failed read, before another call can change it.
    if (errno == ENOENT) return DefaultServerList();
    return {};
  }
  return SplitServerList(text);
}

void SaveServerList(const std::string& path, const std::vector<std::string>& entries) {
  std::string text;
  for (const std::string& entry : entries) {
    // An entry is one line: a line break inside would split it at the next
    // load.
    for (char c : entry)
      if (c != '\r' && c != '\n' && c != '\0') text += c;
    text += "\r\n";
  }
  if (!WriteFileAtomically(path, text)) throw EServerListError("Unable to write to " + path);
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
    // In the same entry q is 17, giving 13 characters from offset 2. The subtraction is unsigned,
    // so a q below 4 would wrap to a huge length.
    if (q > 4) server_name = item.substr(2, q - 4);
  }
}

std::string MakeServerItem(const std::string& server_name, const std::string& host_name) {
  return "[ " + server_name + " ]- " + host_name;
}

bool CanAddServer(const std::string& server_name, const std::string& host_name) {
  return !server_name.empty() && !host_name.empty() && host_name.find('.') != std::string::npos;
}

std::string CheckServerName(const std::string& server_name) {
  // These characters delimit the parts of an entry; inside a name they could make ParseServerItem
  // cut in the wrong place.
  return server_name.find_first_of("[]-") == std::string::npos ? std::string() : kForbiddenServerNameMessage;
}

std::string TServerList::Text() const {
  return HasSelection() ? Items[static_cast<std::size_t>(ItemIndex)] : std::string();
}

void TServerList::AddServer(const std::string& server_name, const std::string& host_name, bool edit_mode) {
  // Erasing comes first, while ItemIndex still names the old entry. An edited entry therefore
  // moves to the end: editing index 1 of 5 leaves it selected at index 4.
  if (edit_mode && HasSelection()) Items.erase(Items.begin() + ItemIndex);
  Items.push_back(MakeServerItem(server_name, host_name));
  ItemIndex = static_cast<int>(Items.size()) - 1;
}

void TServerList::DeleteSelected() {
  if (HasSelection()) Items.erase(Items.begin() + ItemIndex);
  // Without the reset, the index would select the entry that moved up into the gap.
  ItemIndex = -1;
}

void TServerList::SelectIndex(int index) {
  ItemIndex = (index >= 0 && index < static_cast<int>(Items.size())) ? index : -1;
}

// The server list: entries "[ name ]- host" kept one per line in the server
// list file, the parsing of an entry, and the rules of the New server dialog.
#pragma once

#include <string>
#include <vector>

#include "platform/sysutils.h"

constexpr const char* kServerListFileName = "ServersList.INI";

// A refused save: "Unable to write to <full path>".
class EServerListError : public Exception {
public:
  using Exception::Exception;
};

// Bytes of the file a load looks at, and the most entries it takes; beyond
// that a file is junk, and a save writes only what was loaded.
constexpr std::size_t kServerListReadLimit = 1u << 20;
constexpr std::size_t kServerListMaxEntries = 10000;

// The list shipped with the program, used when the file does not exist.
std::vector<std::string> DefaultServerList();

// Lines end at CR, LF or CR LF; a final line break adds no entry; an empty
// line is an empty entry. NUL bytes are dropped.
std::vector<std::string> SplitServerList(const std::string& text);

// Missing file: the shipped list. A file that exists but cannot be read:
// an empty list. Never throws.
std::vector<std::string> LoadServerList(const std::string& path);

// Every entry followed by CR LF, written atomically. Throws EServerListError.
void SaveServerList(const std::string& path, const std::vector<std::string>& entries);

// host = the entry without its first p + 1 characters, p being the position
// (from 1) of the first "- ", or 0 if none; server name = the characters
// from the third up to two before the first "]". An entry without "]" has
// an empty server name (the edit dialog then asks for one). An empty entry
// gives two empty texts.
void ParseServerItem(const std::string& item, std::string& server_name, std::string& host_name);

// "[ " + server name + " ]- " + host name.
std::string MakeServerItem(const std::string& server_name, const std::string& host_name);

// "Add" is enabled exactly when both are not empty and the host name
// contains ".".
bool CanAddServer(const std::string& server_name, const std::string& host_name);

// Empty if the server name is acceptable, else the message to show
// (information icon, caption "Orvale"): the name contains "[", "]" or "-".
std::string CheckServerName(const std::string& server_name);

// The text of that message: two lines separated by CR alone.
extern const char* const kForbiddenServerNameMessage;

// The list as the main window shows it: its entries and the selected index
// (-1 for none).
struct TServerList {
  std::vector<std::string> Items;
  int ItemIndex = -1;

  // The selected entry, or empty when nothing is selected.
  std::string Text() const;
  bool HasSelection() const { return ItemIndex >= 0 && ItemIndex < static_cast<int>(Items.size()); }

  // The dialog's "Add" once the name passed CheckServerName: in edit mode
  // remove the selected entry (if any); append the new entry; select it.
  void AddServer(const std::string& server_name, const std::string& host_name, bool edit_mode);
  // Remove the selected entry (if any); afterwards nothing is selected.
  void DeleteSelected();
  // The stored index at start-up: selects it if it is inside the list,
  // otherwise nothing.
  void SelectIndex(int index);
};

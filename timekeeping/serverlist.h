// The server list: entries "[ name ]- host" kept one per line in the server
// list file, the parsing of an entry, and the rules of the New server dialog.
#pragma once

#include <string>
#include <vector>

#include "platform/sysutils.h"

constexpr const char* kServerListFileName = "ServersList.INI";

// A refused save: "Unable to write to <full path>: <reason>".
class EServerListError : public Exception {
public:
  using Exception::Exception;
};

// The most of a file a load takes. A list is a few lines a person keeps;
// a bigger file is something else, kept byte for byte and never saved over.
constexpr std::size_t kServerListReadLimit = 64u << 20;
// The most entries a load takes, for the same reason: a file of millions of
// short lines is no list a person keeps, and would take minutes and
// gigabytes to show.
constexpr std::size_t kServerListEntryLimit = 100000;

// The list shipped with the program, used when the file does not exist.
std::vector<std::string> DefaultServerList();

// Lines end at CR, LF or CR LF; a final line break adds no entry; an empty
// line is an empty entry. NUL bytes are dropped.
std::vector<std::string> SplitServerList(const std::string& text);

// What a load found.
struct TServerListLoad {
  std::vector<std::string> Entries;
  // Empty when a save may replace the file (it was read whole, or it is
  // missing); otherwise why it may not, e.g. "it could not be read
  // (Permission denied)": the file is then kept as it is.
  std::string Kept;
  // True when Entries are the file's own, read whole (not the shipped list).
  bool FromFile = false;
  // The file as read, when FromFile: what tells an unchanged list at the
  // save, so that Entries may be taken away (a long list is not kept twice).
  std::string Text;
};

// Missing file: the shipped list. A file that exists but cannot be read, or
// is larger than kServerListReadLimit, or has more than
// kServerListEntryLimit entries: no entries, and Kept says why. Never
// throws.
TServerListLoad ReadServerList(const std::string& path);
// The entries of ReadServerList.
std::vector<std::string> LoadServerList(const std::string& path);

// Every entry followed by CR LF, written atomically; nothing is written
// when `load` read the file and the entries are still the ones its text
// holds (an unchanged list stays byte for byte as it is). Throws
// EServerListError when the system refuses, when the load kept the file
// (load.Kept), when the file exists but cannot be read now (what cannot be
// read is never replaced unseen), and when the list would be one the load
// refuses (over either limit).
void SaveServerList(const std::string& path, const std::vector<std::string>& entries, const TServerListLoad& load = {});

// host = the entry without its first p + 1 characters, p being the position
// (from 1) of the first "- ", or 0 if none; server name = the characters
// from the third up to two before the first "]". An entry without "]" has
// an empty server name (the edit dialog then asks for one). An empty entry
// gives two empty texts.
void ParseServerItem(const std::string& item, std::string& server_name, std::string& host_name);
// The list has an nts:// server: "Only from authenticated servers" is then
// on unless the user says otherwise.
bool HasNtsServer(const std::vector<std::string>& items);

// "[ " + server name + " ]- " + host name.
std::string MakeServerItem(const std::string& server_name, const std::string& host_name);

// "Add" is enabled exactly when both are not empty and the host is one Get
// can ask (TimeServerHostFault): a host name or address without a port (a
// Time Protocol server), or such a host after "ntp://" with an optional
// port (an SNTP server: "ntp://pool.ntp.org", "ntp://[::1]:123").
bool CanAddServer(const std::string& server_name, const std::string& host_name);
// Why "Add" is disabled, as the dialog shows it beside the button (a
// sentence without a full stop), or empty when it is enabled.
std::string AddServerHint(const std::string& server_name, const std::string& host_name);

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

#include "app/serverlist.h"

const char* const kForbiddenServerNameMessage =
    "Server names cannot contain any of the following characters:\r                                    - ] [ ";
std::vector<std::string> DefaultServerList() { return {}; }
std::vector<std::string> SplitServerList(const std::string&) { return {}; }
std::vector<std::string> LoadServerList(const std::string&) { return {}; }
void SaveServerList(const std::string&, const std::vector<std::string>&) {}
void ParseServerItem(const std::string&, std::string& server_name, std::string& host_name) {
  server_name.clear();
  host_name.clear();
}
std::string MakeServerItem(const std::string& server_name, const std::string& host_name) {
  return "[ " + server_name + " ]- " + host_name;
}
bool CanAddServer(const std::string&, const std::string&) { return false; }
std::string CheckServerName(const std::string&) { return {}; }
std::string TServerList::Text() const { return HasSelection() ? Items[static_cast<std::size_t>(ItemIndex)] : std::string(); }
void TServerList::AddServer(const std::string&, const std::string&, bool) {}
void TServerList::DeleteSelected() {}
void TServerList::SelectIndex(int) {}

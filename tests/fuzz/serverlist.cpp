// The server list on any file: load, save unchanged (the file stays as it
// is), parse every entry, save, load again.
#include "timekeeping/serverlist.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_files.h"

#define CHECK(condition) \
  if (!(condition)) __builtin_trap()

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = FuzzScratchFile("ServersList.INI");
  FuzzWriteFile(path, data, size);
  // Saved unchanged, a list read from the file leaves it as it is.
  const TServerListLoad load = ReadServerList(path);
  if (load.FromFile) {
    SaveServerList(path, load.Entries, load);
    const TServerListLoad again = ReadServerList(path);
    CHECK(again.Text.size() == size && (size == 0 || std::memcmp(again.Text.data(), data, size) == 0));
  }
  const std::vector<std::string> list = load.Entries;
  CHECK(list.size() <= size + 1);
  for (const std::string& entry : list) {
    std::string name, host;
    ParseServerItem(entry, name, host);
    CHECK(name.size() <= entry.size() && host.size() <= entry.size());
    CheckServerName(name);
    CanAddServer(name, host);
  }
  TServerList servers{list, static_cast<int>(size % 7) - 1};
  servers.AddServer("fuzz", "a.b", size % 2 == 0);
  servers.DeleteSelected();

  SaveServerList(path, list);
  CHECK(LoadServerList(path) == list);
  return 0;
}

// A scratch file for one fuzz process, on a memory file system where there
// is one (the store syncs every write).
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// One file name per fuzz target; removed with its directory at exit.
inline std::string FuzzScratchFile(const char* name) {
  static std::string dir, file;
  if (dir.empty()) {
    std::string pattern = (::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/orvale-fuzz-XXXXXX");
    if (!::mkdtemp(pattern.data())) std::abort();
    dir = pattern;
    file = dir + "/" + name;
    std::atexit([] {
      std::remove(file.c_str());
      ::rmdir(dir.c_str());
    });
  }
  return file;
}

inline void FuzzWriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

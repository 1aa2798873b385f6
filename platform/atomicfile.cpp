#include "platform/atomicfile.h"

bool WriteFileAtomically(const std::string&, const std::string&, std::string*, const std::size_t*) { return false; }
bool ReadFileHead(const std::string&, std::size_t, std::string&, std::size_t*) { return false; }

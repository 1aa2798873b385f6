#include "platform/autostart.h"

std::string AutostartEntryPath() { return {}; }
std::string AutostartProgramPath() { return {}; }
void SetRunAtStartup(bool, const std::vector<std::string>&, const std::string&) {}
std::string QuoteExecArgument(const std::string& argument) { return argument; }
std::string AutostartEntryText(bool, const std::vector<std::string>&) { return {}; }

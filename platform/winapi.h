// What every Windows half of the platform layer needs: file names and texts
// cross the API as UTF-16, the program's strings are UTF-8.
#pragma once

#ifdef _WIN32
#include <string>

std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& utf16);
// The system's text for an error code (GetLastError's), without the
// trailing line break; "error N" when the system has none.
std::string SystemErrorMessage(unsigned long code);
// True when Wine stands in for Windows (on a Linux machine).
bool RunsUnderWine();
#endif

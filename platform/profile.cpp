#include "platform/profile.h"

std::string TIniFile::ReadString(const std::string&, const std::string&, const std::string& default_value) const {
  return default_value;
}
int TIniFile::ReadInteger(const std::string&, const std::string&, int default_value) const { return default_value; }
bool TIniFile::ReadBool(const std::string&, const std::string&, bool default_value) const { return default_value; }
void TIniFile::WriteString(const std::string&, const std::string&, const std::string&) {}
void TIniFile::WriteInteger(const std::string&, const std::string&, int) {}
void TIniFile::WriteBool(const std::string&, const std::string&, bool) {}
bool ParseProfileInteger(const std::string&, int&) { return false; }

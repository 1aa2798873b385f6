// Where the help file is.
#pragma once

#include <string>

constexpr const char* kHelpFileName = "Orvale.html";

// The help file for a program in `program_directory` (ending in '/'):
// beside the program when it is there (a build tree, a portable copy), else
// where an installation puts it, share/orvale/ next to the program's bin/
// (/usr/bin/orvale: /usr/share/orvale/Orvale.html). When neither exists,
// the path beside the program: a missing help file is not reported. With a
// `language` ("de"), its page (Orvale_de.html) comes first, in either place;
// without one there, the English page.
std::string FindHelpFile(const std::string& program_directory, const std::string& language = {});

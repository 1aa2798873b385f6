// Where the makers of the program can be reached: the About window's two
// mail addresses and its web page.
#pragma once

inline constexpr const char* kContactMailAddresses[] = {"orvale@example.org", "support@example.org"};
inline constexpr const char* kWebPage = "https://orvale.example.org/";

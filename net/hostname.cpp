/*
 * Checks the text of a host before it is looked up. HostNameFault accepts an IPv6 address first
 * and otherwise checks the name as a whole, then label by label; an empty result means no fault.
 */
#include "net/hostname.h"

#include "platform/sockets.h"
#include "platform/texts.h"

namespace {

// Whatever the C locale says about bytes above 127.
bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

bool IsIPv6Text(const std::string& text) {
  // Brackets and a port are refused here, though the Windows parser takes them.
  if (text.find_first_of("[]") != std::string::npos) return false;
  sockets::TSocketAddress v6;
  return sockets::ParseIPv6(text, v6);
}

std::string HostNameFault(std::string name) {
  if (name.empty()) return QT_TRANSLATE_NOOP("TimeSource", "no host");
  if (IsIPv6Text(name)) return {};
  // One closing dot is dropped before the limits apply; a lone "." stays and fails below as an
  // empty part.
  if (name.size() > 1 && name.back() == '.') name.pop_back();
  if (name.size() > kMaxHostNameLength)
    return "too long for a host name (over " + std::to_string(kMaxHostNameLength) + ")";
  for (const char c : name)
    if (!IsAsciiAlnum(c) && c != '-' && c != '_' && c != '.')
      return QT_TRANSLATE_NOOP("TimeSource", "letters, digits, - and . only");
  // For "a..b" the first part has length 1; the second starts at index 2, where the next dot
  // already is, so its length is 0.
  std::size_t label_start = 0;
  for (;;) {
    const std::size_t dot = name.find('.', label_start);
    const std::size_t length = (dot == std::string::npos ? name.size() : dot) - label_start;
    if (length == 0) return QT_TRANSLATE_NOOP("TimeSource", "an empty part between dots");
    if (length > kMaxHostLabelLength)
      return "over " + std::to_string(kMaxHostLabelLength) + " characters between two dots";
    if (dot == std::string::npos) return {};
    label_start = dot + 1;
  }
}

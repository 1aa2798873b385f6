// What a host to ask may look like, for the server entries and for the
// names a server hands on (an NTS server negotiation): one rule for both.
#pragma once

#include <cstddef>
#include <string>

// A DNS name's limits, without the closing dot: the whole name, one label.
constexpr std::size_t kMaxHostNameLength = 253;
constexpr std::size_t kMaxHostLabelLength = 63;

// A bare IPv6 address ("::1", "fe80::1%2"): no brackets, no port.
bool IsIPv6Text(const std::string& text);

// Why `name` (no brackets, no port) is no host the resolver can look up, or
// empty: an IPv6 address, or a name whose labels are letters, digits, "-"
// and "_", 1 to 63 long, 253 characters at most without a closing dot
// (dotted IPv4 addresses are such names). Lower case, no full stop.
std::string HostNameFault(std::string name);

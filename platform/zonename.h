// The name of this machine's time zone in the zone database
// ("Europe/Berlin"): from TZ, else /etc/timezone, else the link
// /etc/localtime. Empty where none is known (a TZ rule string, Windows).
#pragma once

#include <string>

std::string SystemZoneName();
// The name that a TZ value, the text of /etc/timezone or the target of the
// /etc/localtime link gives; empty for anything that is not a zone name.
std::string ZoneNameFromTz(const std::string& tz);
std::string ZoneNameFromLinkTarget(const std::string& target);

// The zone that TZ names when the zone files lack it ("Europe/Nowhere",
// under TZDIR, else /usr/share/zoneinfo): the C library then keeps UTC,
// whatever the name says. Empty otherwise (TZ unset, a rule string, a zone
// the files have, UTC itself, Windows).
std::string UnknownTzZone();

// Whether a time service of the system keeps the PC clock: a program of its
// own that the tray program must not fight by stepping the clock too.
#pragma once

#include <string>

// The name of a running time daemon (chronyd, ntpd, systemd-timesyncd), or
// empty for none. `proc` is the process table's folder (tests give their
// own). Always empty where the system has no such table.
std::string RunningTimeService(const std::string& proc = "/proc");

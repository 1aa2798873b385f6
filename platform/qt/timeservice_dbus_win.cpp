#include "platform/qt/timeservice_dbus.h"

// No systemd here.
std::optional<bool> TimedatedKeepsClock(int) { return std::nullopt; }

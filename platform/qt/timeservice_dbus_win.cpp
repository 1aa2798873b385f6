#include "platform/qt/timeservice_dbus.h"

// No systemd here.
std::optional<bool> TimedatedSynchronized(int) { return std::nullopt; }

#include "platform/timeservice.h"

// The Windows Time service sets the clock only on request: nothing keeps
// it the way a Linux daemon does.
std::string RunningTimeService(const std::string&) { return {}; }

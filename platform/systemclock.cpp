#include "platform/systemclock.h"

TSystemClock::~TSystemClock() = default;
std::int64_t LocalDateTimeToUnixMicroseconds(int, int, int, int, int, int, int) { return 0; }
bool ProcessMaySetClock() { return false; }
void SetClockDirectly(std::int64_t) { throw ESystemClockError("not implemented"); }

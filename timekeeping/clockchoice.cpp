/*
 * Turns the environment's choice into a clock; ChosenClock returns the real one for an unknown
 * value too, so ClockChoiceKnown must be asked first.
 */
#include "timekeeping/clockchoice.h"

#include <cstdlib>
#include <cstring>

#include "platform/texts.h"

namespace {

bool ReadOnlyChosen() {
  const char* choice = std::getenv("ORVALE_CLOCK");
  return choice && std::strcmp(choice, "readonly") == 0;
}

}  // namespace

bool ClockChoiceKnown(std::string* refusal) {
  const char* choice = std::getenv("ORVALE_CLOCK");
  if (!choice || !*choice || ReadOnlyChosen()) return true;
  std::string shown;
  // Without the cast, non-ASCII bytes would be negative where char is signed and become '?' like
  // the control characters.
  for (const char* c = choice; *c; ++c) shown += static_cast<unsigned char>(*c) < 0x20 ? '?' : *c;
  *refusal = "orvale: ORVALE_CLOCK may be \"readonly\" or empty, not \"" + shown + "\"";
  return false;
}

std::unique_ptr<TSystemClock> ChosenClock(std::unique_ptr<TSystemClock> real) {
  if (ReadOnlyChosen())
    return std::make_unique<TReadOnlyClock>(
        Translated("TReadOnlyClock", "Setting the clock is switched off (ORVALE_CLOCK=readonly)."));
  return real;
}

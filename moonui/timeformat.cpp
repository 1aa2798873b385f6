/*
 * Writes instants as text without converting them, so FormatEventTime's "UTC" holds only if the
 * caller passes universal time.
 */
#include "moonui/timeformat.h"

std::string FormatEventTime(TDateTime t, const TFormatSettings& settings) {
  return FormatDateTime("hh:nn", t, settings) + " UTC " + FormatDateTime("d mmmm yyyy", t, settings);
}

std::string FormatClockTime(TDateTime t, const TFormatSettings& settings) {
  return FormatDateTime("hh:nn:ss d mmmm yyyy", t, settings);
}

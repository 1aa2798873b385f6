/*
 * Builds the text through one helper that puts a newline only between non-empty lines, so none
 * leads or trails.
 */
#include "app/traytooltip.h"

#include "app/alarm.h"
#include "platform/texts.h"

std::string TrayTooltip(const TAlarm& alarm, const std::string& moon, const std::string& check) {
  std::string text;
  const auto add = [&text](const std::string& line) {
    if (line.empty()) return;
    if (!text.empty()) text += '\n';
    text += line;
  };
  if (alarm.AlarmRinging()) add(Translated("Alarm", TAlarm::kRingingMessage) + " (" + alarm.RingingTime() + ")");
  // The check goes above the moon, the reverse of the parameter order.
  add(check);
  add(moon);
  return text;
}

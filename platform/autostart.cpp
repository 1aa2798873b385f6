/*
 * Adds the settings folder to the command only when one is given.
 */
#include "platform/autostart.h"

std::vector<std::string> AutostartCommand(const std::string& program, const std::string& config_dir) {
  if (config_dir.empty()) return {program};
  return {program, "--config-dir", config_dir};
}

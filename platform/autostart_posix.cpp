#include "platform/atomicfile.h"
#include "platform/autostart.h"
#include "platform/paths.h"

std::string AutostartEntryPath() { return XdgConfigHome() + "/autostart/orvale.desktop"; }

std::string AutostartProgramPath() { return ProgramDirectory() + "orvale"; }

std::string QuoteExecArgument(const std::string& argument) {
  // Exec quoting: inside double quotes, '"', '`', '$' and '\' are escaped
  // with a backslash; '%' is always doubled (field codes).
  std::string quoted = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  // The string-value escapes come on top (a reader undoes them first).
  std::string value;
  for (char c : quoted) {
    switch (c) {
      case '\\':
        value += "\\\\";
        break;
      case '\n':
        value += "\\n";
        break;
      case '\r':
        value += "\\r";
        break;
      case '\t':
        value += "\\t";
        break;
      default:
        value += c;
    }
  }
  return value;
}

std::string AutostartEntryText(bool on, const std::vector<std::string>& command) {
  std::vector<std::string> launched = command;
  // GLib checks that the first word names a program before it turns "%%"
  // back into "%", so a program path with '%' would never start there. Such
  // a path goes to a fixed shell line as an argument instead ($0), never
  // into the line itself.
  if (!launched.empty() && launched.front().find('%') != std::string::npos)
    launched.insert(launched.begin(), {"/bin/sh", "-c", "exec \"$0\" \"$@\""});
  std::string exec;
  for (const std::string& argument : launched) {
    if (!exec.empty()) exec += ' ';
    exec += QuoteExecArgument(argument);
  }
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Orvale\n"
         "Comment=Sets the clock from time servers; clock, alarm, moon and sun data\n"
         "Exec=" +
         exec +
         "\n"
         "Terminal=false\n"
         "Hidden=" +
         (on ? "false" : "true") + "\n";
}

void SetRunAtStartup(bool on, const std::vector<std::string>& command, const std::string& entry_path) {
  const auto slash = entry_path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : entry_path.substr(0, slash);
  if (!dir.empty() && !MakeDirectories(dir)) throw EAutostartError("Failed to create key " + dir);
  if (!WriteFileAtomically(entry_path, AutostartEntryText(on, command)))
    throw EAutostartError("Failed to set data for '" + entry_path + "'");
}

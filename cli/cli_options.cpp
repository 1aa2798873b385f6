/*
 * Turns a subcommand's argument list into calls of the handlers it registered. Value, Flag and
 * Operands are chained first to fill the table; Parse then walks the arguments once and hands each
 * to its handler. A non-empty answer from a handler ends the walk through Fail, which prints it
 * and gives the usage status. Handlers run during the walk, so those ahead of an error have
 * already taken effect. OptionNumber uses none of this state.
 */
#include "cli/cli_options.h"

#include <charconv>
#include <cmath>
#include <iostream>

#include "app/traymodule.h"
#include "platform/sysutils.h"

std::optional<double> OptionNumber(std::string_view text, double min, double max, bool decimals) {
  // One sign at most; from_chars takes a minus only.
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  const std::size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
  std::size_t digits = 0, points = 0;
  for (std::size_t i = start; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9')
      ++digits;
    else if (text[i] == '.' && decimals)
      ++points;
    else
      return std::nullopt;
  }
  // Refuses "", "-" and ".", which have no digit, and "1.2.3"; ".5" and "5." pass.
  if (digits == 0 || points > 1) return std::nullopt;
  // from_chars reads the point whatever LC_NUMERIC says; strtod would not.
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  // Both bounds are inclusive. Digits too many for a double come back as an error code and are
  // refused too.
  if (ec != std::errc() || ptr != end || !std::isfinite(value) || value < min || value > max) return std::nullopt;
  return value;
}

TCliOptions::TCliOptions(std::string command, std::string hint)
    : command_(std::move(command)), hint_(std::move(hint)) {}

TCliOptions& TCliOptions::Value(std::string name, std::string what_value, TTake take) {
  options_.push_back({std::move(name), std::move(what_value), std::move(take)});
  return *this;
}

TCliOptions& TCliOptions::Flag(std::string name, std::function<void()> take) {
  // Wrapped to look like a value handler that never fails, so one table serves both kinds. The
  // empty second field marks the flag, so Value must be given a non-empty what_value.
  options_.push_back({std::move(name), {}, [take = std::move(take)](const std::string&) {
                        take();
                        return std::string();
                      }});
  return *this;
}

TCliOptions& TCliOptions::Operands(TTake take) {
  operands_ = std::move(take);
  return *this;
}

int TCliOptions::Fail(const std::string& message) const {
  // The message may quote what was typed, so it is made printable before it reaches the terminal.
  std::cerr << "orvale" << (command_.empty() ? "" : " ") << command_ << ": " << PrintableText(message) << " (" << hint_
            << ")\n";
  return kExitUsage;
}

std::optional<int> TCliOptions::Parse(const std::vector<std::string>& args) const {
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string error;
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      if (!operands_)
        return Fail(command_.empty() ? "unknown option or command '" + arg + "'" : "unexpected argument '" + arg + "'");
      error = operands_(arg);
    } else if (arg == "--") {
      options_ended = true;
      continue;
    } else {
      // Only double-dash names carry a value after '='; the single-dash
      // names (the toolkit's -platform) are matched whole.
      const std::size_t eq = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
      const std::string name = arg.substr(0, eq);
      const TOption* option = nullptr;
      for (const TOption& candidate : options_)
        if (candidate.Name == name) option = &candidate;
      if (!option) return Fail("unknown option '" + name + "'");
      if (option->WhatValue.empty()) {
        if (eq != std::string::npos) return Fail(name + " takes no value");
        error = option->Take({});
      } else if (eq != std::string::npos) {
        error = option->Take(arg.substr(eq + 1));
      } else if (i + 1 < args.size()) {
        // Steps over the next word whatever it looks like, so even "--" is taken as the value
        // here.
        error = option->Take(args[++i]);
      } else {
        return Fail(name + " needs " + option->WhatValue);
      }
    }
    if (!error.empty()) return Fail(error);
  }
  return std::nullopt;
}

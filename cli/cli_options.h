// The subcommands' options, all spelt by one set of rules, as GNU programs
// spell theirs:
//   --name VALUE and --name=VALUE  an option with a value (the value may
//                                  begin with a dash: --lon -5)
//   --name                         a flag; --name=VALUE is an error
//   --                             ends the options: what follows is operands
//   -                              an operand, as is every word without a dash
// The last of a repeated option wins. Names are matched whole, never by
// abbreviation. Errors are one line on the error stream and exit status 2.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A number as an option spells it in every locale (a script's command line
// must not mean another number under another LANG): an optional sign,
// digits and, where `decimals`, a point and more digits ("52.9"; "52,9",
// "1e3", "inf" and the like are refused). Nothing when the text is no such
// number or lies outside min..max.
std::optional<double> OptionNumber(std::string_view text, double min, double max, bool decimals = true);

class TCliOptions {
public:
  // What an option or operand handler returns: empty when it took the value,
  // else the message of the usage error.
  using TTake = std::function<std::string(const std::string& value)>;

  // command: the subcommand ("more"; empty for the tray program's options),
  // named in every message. hint: what the message ends with in brackets.
  explicit TCliOptions(std::string command, std::string hint = "see orvale --help");

  // An option with a value. what_value says what it needs ("an instant,
  // YYYY-MM-DDTHH:MM:SSZ") when the value is missing.
  TCliOptions& Value(std::string name, std::string what_value, TTake take);
  TCliOptions& Flag(std::string name, std::function<void()> take);
  // Words that are not options; without this they are usage errors.
  TCliOptions& Operands(TTake take);

  // Hands every option and operand to its handler in command-line order;
  // stops at the first error, prints it and returns kExitUsage. Nothing when
  // every argument was taken.
  std::optional<int> Parse(const std::vector<std::string>& args) const;

  // A usage error found after parsing (a missing operand, options that
  // conflict), printed like the parser's own: returns kExitUsage.
  int Fail(const std::string& message) const;

private:
  struct TOption {
    std::string Name;
    std::string WhatValue;  // empty for a flag
    TTake Take;
  };
  std::string command_, hint_;
  std::vector<TOption> options_;
  TTake operands_;
};

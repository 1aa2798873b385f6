// The subcommands' one option parser: both spellings of a value, flags,
// operands, "--", and its usage errors.
#include "cli/cli_options.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "cli/cli.h"
#include "fixtures/private_locales.h"
#include "support/cli_run.h"

namespace {

// What one parse did. An empty status means the parser found no error and the command may go on; a
// value is the exit status to end with.
struct TOutcome {
  std::string taken;  // "name=value;" per handler call, in order
  std::string err;
  std::optional<int> status;
};

// A command with a value option, a flag and operands; "--at bad" is refused
// by its handler.
TOutcome Parse(const std::vector<std::string>& args, bool operands = true) {
  // The handlers below hold this by reference, so they may run only while this function does;
  // Parse calls them before it returns.
  TOutcome outcome;
  TCliOptions options("demo");
  // A handler answers with an empty string to accept the value, or with the error text, which the
  // parser sets between "orvale demo: " and the hint at --help. "bad" returns before anything is
  // added to taken.
  options.Value("--at", "an instant", [&](const std::string& value) -> std::string {
    if (value == "bad") return "--at takes an instant, not 'bad'";
    outcome.taken += "at=" + value + ";";
    return {};
  });
  options.Flag("--all", [&] { outcome.taken += "all;"; });
  // A name with a single dash: its value comes as the next word only, and "-platform=x" is an
  // unknown option.
  options.Value("-platform", "a name", [&](const std::string& value) -> std::string {
    outcome.taken += "platform=" + value + ";";
    return {};
  });
  // With no operand handler a bare word is a usage error, which the "word" row below relies on.
  if (operands)
    options.Operands([&](const std::string& word) -> std::string {
      outcome.taken += "word=" + word + ";";
      return {};
    });
  std::ostringstream err;
  // The parser's errors go to std::cerr, so its buffer is swapped for the call. It must be put
  // back before err is destroyed, or std::cerr would write into a dead buffer.
  auto* old_err = std::cerr.rdbuf(err.rdbuf());
  outcome.status = options.Parse(args);
  std::cerr.rdbuf(old_err);
  outcome.err = err.str();
  return outcome;
}

TEST(CliOptions, TakesEverySpellingInOrder) {
  // In the "--" row that word itself reaches no handler; it only turns what follows into operands,
  // even "--all" and "--at=x".
  const struct {
    std::vector<std::string> args;
    std::string taken;
  } rows[] = {
      {{}, ""},
      {{"--at", "x"}, "at=x;"},
      {{"--at=x"}, "at=x;"},
      {{"--at=a=b"}, "at=a=b;"},                // only the first '=' splits
      {{"--at", "-5"}, "at=-5;"},               // a value may begin with a dash
      {{"--at="}, "at=;"},                      // an empty value is the handler's to judge
      {{"--at", "1", "--at=2"}, "at=1;at=2;"},  // repeated: each in turn, the last wins
      {{"h1", "--all", "h2"}, "word=h1;all;word=h2;"},
      {{"-"}, "word=-;"},
      {{"--", "--all", "--at=x"}, "word=--all;word=--at=x;"},
      {{"-platform", "offscreen"}, "platform=offscreen;"},
  };
  for (const auto& row : rows) {
    const TOutcome outcome = Parse(row.args);
    EXPECT_EQ(outcome.status, std::nullopt) << outcome.err;
    EXPECT_EQ(outcome.taken, row.taken);
    EXPECT_EQ(outcome.err, "");
  }
}

TEST(CliOptions, UsageErrorsAreOneLineAndStatus2) {
  // An unknown "--bogus=1" is named without its value, as the '=' splits words with two dashes,
  // while "-platform=x" is quoted whole. In the row with "bad" the second --at is never reached,
  // so taken stays empty.
  const struct {
    std::vector<std::string> args;
    bool operands;
    std::string err;
  } rows[] = {
      {{"--at"}, true, "orvale demo: --at needs an instant (see orvale --help)\n"},
      {{"--all=yes"}, true, "orvale demo: --all takes no value (see orvale --help)\n"},
      {{"--bogus"}, true, "orvale demo: unknown option '--bogus' (see orvale --help)\n"},
      {{"--bogus=1"}, true, "orvale demo: unknown option '--bogus' (see orvale --help)\n"},
      {{"--a"}, true, "orvale demo: unknown option '--a' (see orvale --help)\n"},  // no abbreviations
      {{"-platform=x"}, true, "orvale demo: unknown option '-platform=x' (see orvale --help)\n"},
      {{"--at", "bad", "--at", "x"}, true, "orvale demo: --at takes an instant, not 'bad' (see orvale --help)\n"},
      {{"word"}, false, "orvale demo: unexpected argument 'word' (see orvale --help)\n"},
  };
  for (const auto& row : rows) {
    const TOutcome outcome = Parse(row.args, row.operands);
    EXPECT_EQ(outcome.status, kExitUsage) << row.err;
    EXPECT_EQ(outcome.err, row.err);
    EXPECT_EQ(outcome.taken, "") << "nothing after the error is taken";
  }
}

// The subcommands share the rules: both spellings give the same lines.
TEST(CliOptions, EverySubcommandTakesBothSpellingsAlike) {
  using orvale_test::RunCli;
  // Each row fixes --at, so its two runs describe the same instant and their output can be
  // compared byte for byte.
  const struct {
    int (*command)(const std::vector<std::string>&);
    std::vector<std::string> spaced, joined;
  } rows[] = {
      {RunMoonCommand, {"--at", "2024-01-01T00:00:00Z"}, {"--at=2024-01-01T00:00:00Z"}},
      {RunMoreCommand,
       {"--at", "2024-01-01T00:00:00Z", "--lat", "-5", "--lon", "10"},
       {"--at=2024-01-01T00:00:00Z", "--lat=-5", "--lon=10"}},
  };
  for (const auto& row : rows) {
    const orvale_test::TRun spaced = RunCli(row.command, row.spaced);
    const orvale_test::TRun joined = RunCli(row.command, row.joined);
    // The spaced run is the yardstick, so it must have succeeded before the joined one is held
    // against it.
    ASSERT_EQ(spaced.status, kExitOk) << spaced.err;
    EXPECT_EQ(joined.status, kExitOk) << joined.err;
    EXPECT_EQ(joined.out, spaced.out);
    // Keeps two empty outputs from passing as equal.
    EXPECT_NE(spaced.out, "");
  }
}

// A number means the same in every locale: a point for decimals, whatever
// the locale's decimal sign (strtod under de_DE read "52.9" as 52).
TEST(CliOptions, NumbersReadAlikeInEveryLocale) {
#ifdef _WIN32
  GTEST_SKIP() << "the locales are built with localedef, which Windows does not have";
#endif
  const fixtures::TPrivateLocales locales({"de_DE", "fr_FR"});
  const std::optional<double> none;
  // 90 is inside the range and 90.5 is outside. "52.9" without decimals is refused, not cut to 52,
  // and "007" is 7, not octal. The row for "-0" does not check the sign, since -0.0 equals 0.0.
  const struct {
    const char* text;
    bool decimals;
    std::optional<double> value;  // within -90..90
  } rows[] = {
      {"52.9", true, 52.9},  {"-13.25", true, -13.25}, {"+5", true, 5.0},   {"90", true, 90.0},   {".5", true, 0.5},
      {"5.", true, 5.0},     {"-0", true, -0.0},       {"007", false, 7.0}, {"52,9", true, none}, {"1e3", true, none},
      {"1.2.3", true, none}, {"90.5", true, none},     {"inf", true, none}, {"nan", true, none},  {"", true, none},
      {".", true, none},     {"-", true, none},        {"+-5", true, none}, {" 5", true, none},   {"0x10", true, none},
      {"52.9", false, none}, {"٥", true, none},
  };
  for (const char* locale : {"C", "de_DE", "fr_FR"}) {
    const std::string name = locales.Name(locale);
    // A locale that is missing fails the test, but the others are still tried.
    if (name.empty()) {
      ADD_FAILURE() << locale << " could not be built (localedef) or is not there";
      continue;
    }
    // LC_NUMERIC is the category that gives strtod its decimal sign. The object lives for one turn
    // of the loop, so it is gone before the next locale is set.
    const fixtures::TScopedLocale numeric(LC_NUMERIC, name);
    // Without this check the rows could pass under a locale whose decimal sign is a point, and
    // prove nothing.
    ASSERT_TRUE(numeric.Set()) << name;
    // Optionals are compared exactly: both empty, or both holding equal numbers, with no
    // tolerance.
    for (const auto& row : rows)
      EXPECT_EQ(OptionNumber(row.text, -90, 90, row.decimals), row.value) << locale << " '" << row.text << "'";
  }
}

}  // namespace

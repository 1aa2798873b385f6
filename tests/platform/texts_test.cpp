#include "platform/texts.h"

#include <gtest/gtest.h>

#include <string>

TEST(WithArgs, FillsEachNumberOnceAndLeavesTheRest) {
  struct Case {
    const char* pattern;
    std::initializer_list<std::string_view> args;
    const char* expected;
  };
  const Case cases[] = {
      {"%1 of %2 servers agree: %3", {"2", "3", "your clock is right"}, "2 of 3 servers agree: your clock is right"},
      // A translation may put the arguments in another order.
      {"%2 sur %1", {"3", "2"}, "2 sur 3"},
      // A percent sign of the text itself stays.
      {"%1% (0% = New, 100% = Full)", {"96"}, "96% (0% = New, 100% = Full)"},
      // An argument's own "%2" is not filled again.
      {"%1 and %2", {"a%2", "b"}, "a%2 and b"},
      // A number without an argument, and a lone percent at the end.
      {"%1 %3 %", {"x"}, "x %3 %"},
      {"", {"x"}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(WithArgs(c.pattern, c.args), c.expected) << c.pattern;
}

TEST(Translated, IsTheEnglishUntilATranslatorIsSet) {
  EXPECT_EQ(Translated("Compare", "No server answered"), "No server answered");
  SetTranslator([](const char* context, const char* english) { return std::string(context) + ":" + english; });
  EXPECT_EQ(Translated("Compare", "No server answered"), "Compare:No server answered");
  SetTranslator(nullptr);
  EXPECT_EQ(Translated("Compare", "No server answered"), "No server answered");
}

// A count's text in English is its one or other form; a translation's
// forms come through the seam with the count (three of them in Polish),
// and where it has none the English stands.
TEST(TranslatedN, TheFormOfTheCountInEnglishAndThroughTheTranslator) {
  const struct {
    long long n;
    const char* english;
  } rows[] = {{0, "0 servers of 5"},  {1, "1 server of 5"},    {2, "2 servers of 5"},
              {-1, "-1 server of 5"}, {11, "11 servers of 5"}, {21, "21 servers of 5"}};
  for (const auto& row : rows)
    EXPECT_EQ(WithArgs(TranslatedN("Demo", "%n servers of %1", "%n server of %1", row.n), {"5"}), row.english) << row.n;
  // Polish: 1 serwer, 2-4 (not 12-14) serwery, else serwerów.
  SetTranslator([](const char*, const char* english) { return std::string(english); },
                [](const char* context, const char* other, const char* one, long long n) -> std::string {
                  if (std::string(context) != "Demo" || std::string(other) != "%n servers of %1" ||
                      std::string(one) != "%n server of %1")
                    return {};
                  if (n == 1) return "%n serwer z %1";
                  if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14)) return "%n serwery z %1";
                  return "%n serwerów z %1";
                });
  const struct {
    long long n;
    const char* polish;
  } polish[] = {{1, "1 serwer z 5"},     {3, "3 serwery z 5"},   {5, "5 serwerów z 5"},
                {12, "12 serwerów z 5"}, {22, "22 serwery z 5"}, {-3, "-3 serwery z 5"}};
  for (const auto& row : polish)
    EXPECT_EQ(WithArgs(TranslatedN("Demo", "%n servers of %1", "%n server of %1", row.n), {"5"}), row.polish) << row.n;
  EXPECT_EQ(TranslatedN("Other", "%n days", "%n day", 1), "1 day") << "no translation: the English";
  SetTranslator(nullptr);
  EXPECT_EQ(TranslatedN("Demo", "%n servers of %1", "%n server of %1", 3), "3 servers of %1");
}

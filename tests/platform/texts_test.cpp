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

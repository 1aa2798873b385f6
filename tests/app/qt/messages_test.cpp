// The standard error box: its text rule and the guard around handlers.
#include "app/qt/messages.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "recorder.h"

TEST(StandardErrorText, AddsAFullStopOnlyAfterCharactersThatSortAfterIt) {
  const struct {
    const char* message;
    const char* shown;
  } rows[] = {
      {"Unable to write to /x/OV_INI.ini", "Unable to write to /x/OV_INI.ini."},
      {"Failed to create key /home/u/.config/autostart", "Failed to create key /home/u/.config/autostart."},
      {"Error 7", "Error 7."},
      {"Ends with a stop.", "Ends with a stop."},
      {"Careful!", "Careful!"},
      {"(in brackets)", "(in brackets)"},
      {"Failed to set data for '/x/orvale.desktop'", "Failed to set data for '/x/orvale.desktop'"},
      {"Trailing blank ", "Trailing blank "},
      {"slash/", "slash/."},
      {"", ""},
  };
  for (const auto& row : rows)
    EXPECT_EQ(StandardErrorText(QString::fromUtf8(row.message)).toStdString(), row.shown) << row.message;
}

TEST(Guarded, AnExceptionEndsOnlyTheHandlerAndShowsTheErrorBox) {
  TRecordingPresenter boxes;
  TScopedPresenter scoped(boxes);
  int runs = 0;
  auto handler = Guarded([&runs](int n) {
    ++runs;
    if (n == 1) throw std::runtime_error("Invalid floating point operation");
  });
  handler(1);
  handler(2);
  EXPECT_EQ(runs, 2);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].Kind, TMessageKind::Error);
  EXPECT_EQ(boxes.shown[0].Text, QStringLiteral("Invalid floating point operation."));
}

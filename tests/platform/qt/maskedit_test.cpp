/*
 * Drives a masked line edit with real focus changes, key presses and clicks, and checks the text
 * it holds, its change signal and when it refuses to give up the focus. The fixture puts two
 * masked boxes and a plain line edit into one active window and collects refusal messages in a
 * list. The focus cases share a path: set or type a text, move the focus, then compare the text,
 * the focus widget and the message count. The last case needs no window, as it only looks at how a
 * mask shapes the text.
 */
#include "platform/qt/maskedit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

namespace {

// A window with the alarm's two boxes and a button, as the alarm panel has.
struct MaskEditTest : ::testing::Test {
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  TMaskEdit* date = new TMaskEdit(window.get());
  TMaskEdit* time = new TMaskEdit(window.get());
  QLineEdit* other = new QLineEdit(window.get());
  QStringList messages;

  void SetUp() override {
    auto* layout = new QVBoxLayout(window.get());
    layout->addWidget(date);
    layout->addWidget(time);
    layout->addWidget(other);
    date->setEditMask("!00.00.0000;1; ");
    time->setEditMask("!00:00:00;1; ");
    time->setText("00:00:00");
    for (TMaskEdit* box : {date, time})
      box->setErrorPresenter([this](QWidget*, const QString& message) { messages << message; });
    window->show();
    window->activateWindow();
    // Keyboard focus needs an active window; a failure here is fatal, so the test body does not
    // run.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  void Focus(QWidget* w) {
    w->setFocus(Qt::TabFocusReason);
    // Runs events still queued by the focus change before the caller checks who has the focus.
    QCoreApplication::processEvents();
  }
};

TEST_F(MaskEditTest, TextIsTheWholePatternWithSpaces) {
  EXPECT_EQ(date->maskedText(), "  .  .    ");
  EXPECT_EQ(date->maxLength(), 10);
  EXPECT_EQ(time->maskedText(), "00:00:00");
  EXPECT_EQ(time->maxLength(), 8);
  time->setMaskedText("");
  EXPECT_EQ(time->maskedText(), "  :  :  ");
}

TEST_F(MaskEditTest, SettingATextPutsItThroughTheMaskPositionByPosition) {
  struct Case {
    TMaskEdit* box;
    const char* in;
    const char* out;
  } cases[] = {
      {date, "23.10.1998", "23.10.1998"}, {date, "00.00.0000", "00.00.0000"},
      {date, "  .  .    ", "  .  .    "}, {date, " 1.02.1999", " 1.02.1999"},  // an empty position stays where it is
      {date, "x1.02.1999", " 1.02.1999"},  // so does a character the position does not take
      {date, "23/10/1998", "23.10.1998"},  // literals are the mask's
      {date, "23.10.19", "23.10.19  "},   {date, "23.10.1998 and more", "23.10.1998"},
      {time, "14:30:00", "14:30:00"},     {time, "14.30.00", "14:30:00"},  // a clock text with another separator
      {time, "1 :3 :  ", "1 :3 :  "},
  };
  // The boxes keep their text from case to case, so "23.10.19" after a full date also shows that
  // the old "98" does not remain.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    c.box->setMaskedText(c.in);
    EXPECT_EQ(c.box->maskedText(), c.out);
    // A text set from code is no user change.
    EXPECT_FALSE(c.box->isModified());
  }
}

TEST_F(MaskEditTest, TypedDigitsFillThePositionsAndTheChangeSignalCarriesTheWholeText) {
  QSignalSpy changed(date, &TMaskEdit::maskedTextChanged);
  Focus(date);
  date->setCursorPosition(0);
  // The digits land at positions 0, 1, 3 and 4; the dot at 2 is passed over.
  QTest::keyClicks(date, "2412");
  EXPECT_EQ(date->maskedText(), "24.12.    ");
  EXPECT_TRUE(date->isModified());
  ASSERT_FALSE(changed.isEmpty());
  EXPECT_EQ(changed.last().at(0).toString(), "24.12.    ");
}

TEST_F(MaskEditTest, LeavingAnIncompleteChangeIsRefusedUntilEscape) {
  Focus(date);
  date->setCursorPosition(0);
  QTest::keyClicks(date, "2412");

  Focus(time);  // Tab to the next box
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages.at(0), "Invalid input value.  Use escape key to abandon changes");
  EXPECT_EQ(QApplication::focusWidget(), date);
  // Positions 0 to 5 hold "24.12.", so the first blank is 6.
  EXPECT_EQ(date->cursorPosition(), 6);  // at the first empty position

  QTest::mouseClick(other, Qt::LeftButton);  // nor by a click elsewhere
  EXPECT_EQ(messages.size(), 2);
  EXPECT_EQ(QApplication::focusWidget(), date);
  EXPECT_EQ(date->maskedText(), "24.12.    ");

  QTest::keyClick(date, Qt::Key_Escape);
  EXPECT_EQ(date->maskedText(), "  .  .    ");
  EXPECT_FALSE(date->isModified());
  Focus(time);
  // The date is still incomplete, but Escape cleared the change, so no third message comes.
  EXPECT_EQ(messages.size(), 2);
  EXPECT_EQ(QApplication::focusWidget(), time);
}

TEST_F(MaskEditTest, EscapeRestoresTheTextBeforeTheChange) {
  date->setMaskedText("24.12.1999");
  Focus(date);
  date->setCursorPosition(0);
  // Typing overwrites: "31" replaces "24" and the rest stays.
  QTest::keyClicks(date, "31");
  EXPECT_EQ(date->maskedText(), "31.12.1999");
  QTest::keyClick(date, Qt::Key_Escape);
  EXPECT_EQ(date->maskedText(), "24.12.1999");
}

TEST_F(MaskEditTest, LeavingIsAllowedWhenCompleteOrUnchanged) {
  // Complete after the change.
  Focus(time);
  time->setCursorPosition(0);
  // Only the first four digits are replaced; the seconds keep their "00", which makes the text
  // complete.
  QTest::keyClicks(time, "0730");
  EXPECT_EQ(time->maskedText(), "07:30:00");
  Focus(other);
  EXPECT_EQ(QApplication::focusWidget(), other);
  // Incomplete, but not changed by the user.
  date->setMaskedText("24.12.    ");
  Focus(date);
  Focus(other);
  EXPECT_EQ(QApplication::focusWidget(), other);
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(MaskEditTest, KeyDownComesBeforeTheBoxsOwnHandling) {
  // The alarm boxes fill in today's date on Home; the cursor then goes home.
  QObject::connect(date, &TMaskEdit::keyDown, date, [this](int key) {
    if (key == Qt::Key_Home) date->setMaskedText("24.12.1999");
  });
  Focus(date);
  // Starts away from 0, so that the final position shows a move.
  date->setCursorPosition(5);
  QTest::keyClick(date, Qt::Key_Home);
  EXPECT_EQ(date->maskedText(), "24.12.1999");
  EXPECT_EQ(date->cursorPosition(), 0);
  Focus(other);
  EXPECT_TRUE(messages.isEmpty());
}

TEST(MaskEditMask, OptionalPositionsAndLiteralsLeftOutOfTheText) {
  TMaskEdit box;
  // The dash is a literal, and the 0 field keeps it out of maskedText(), which leaves four
  // characters, blank as "_".
  box.setEditMask("99\\-00;0;_");
  EXPECT_EQ(box.maskedText(), "____");
  EXPECT_FALSE(box.isComplete());
  // The two spaces leave the 9s blank, and "12" fills the required 0s.
  box.setMaskedText("  12");
  EXPECT_EQ(box.displayText(), "__-12");
  EXPECT_TRUE(box.isComplete());  // the 9s may stay empty
}

}  // namespace

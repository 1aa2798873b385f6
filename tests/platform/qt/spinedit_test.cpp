// The integer spin field: value reading, the change notice on every text,
// typed values kept until the focus leaves, the steps of keys and buttons.
#include "platform/qt/spinedit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>
#include <memory>

namespace {

struct SpinEditTest : ::testing::Test {
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  TSpinEdit* spin = new TSpinEdit(window.get());
  QLineEdit* other = new QLineEdit(window.get());

  void SetUp() override {
    auto* layout = new QVBoxLayout(window.get());
    layout->addWidget(spin);
    layout->addWidget(other);
    spin->setMinValue(-90);
    spin->setMaxValue(90);
    spin->setValue(0);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    spin->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
  }

  // Replaces the text as typing does.
  void Type(const char* keys) {
    spin->selectAll();
    QTest::keyClick(spin, Qt::Key_Delete);
    QTest::keyClicks(spin, QString::fromLatin1(keys));
  }
};

TEST_F(SpinEditTest, TheTextReadsAsItsIntegerOrTheMinimum) {
  const struct {
    const char* text;
    int value;
  } cases[] = {
      {"45", 45},           {"-45", -45},   {"+7", 7},   {"007", 7}, {"", -90},
      {"-", -90},           {"+", -90},     {"4-", -90},  // not integers
      {"120", 120},         {"-400", -400},               // out of range: as typed
      {"99999999999", -90},                               // beyond any integer
  };
  for (const auto& c : cases) {
    spin->setText(QString::fromLatin1(c.text));
    EXPECT_EQ(spin->value(), c.value) << '"' << c.text << '"';
  }
}

TEST_F(SpinEditTest, OnlySignsAndAsciiDigitsAreTaken) {
  const struct {
    const char16_t* text;
    bool taken;
  } cases[] = {
      {u"", true},
      {u"-45", true},
      {u"+-0", true},
      {u"4-", true},  // an integer or not: taken
      {u"12a", false},
      {u"1 2", false},
      {u"1.5", false},
      {u"1e3", false},
      {u"\u0663", false /* an Arabic-Indic three */},
      {u"\uff13", false /* a full-width three */},
  };
  for (const auto& c : cases) {
    QString text = QString::fromUtf16(c.text);
    int position = 0;
    EXPECT_EQ(spin->validator()->validate(text, position) == QValidator::Acceptable, c.taken) << text.toStdString();
  }
}

TEST_F(SpinEditTest, EveryTypedCharacterAnnouncesTheChangeAtOnce) {
  QSignalSpy changed(spin, &TSpinEdit::changed);
  std::vector<int> seen;
  QObject::connect(spin, &TSpinEdit::changed, [&] { seen.push_back(spin->value()); });
  Type("-45");
  // The delete of "0", then "-", "-4", "-45".
  EXPECT_EQ(seen, (std::vector<int>{-90, -90, -4, -45}));
  // Letters and other marks are not taken.
  QTest::keyClicks(spin, "x. ");
  EXPECT_EQ(spin->text(), "-45");
  EXPECT_EQ(changed.count(), 4);
}

TEST_F(SpinEditTest, ATypedValueOutOfRangeCountsUntilTheFocusLeaves) {
  Type("120");
  EXPECT_EQ(spin->value(), 120);
  // Another window taking the focus does not end the typing...
  QFocusEvent deactivate(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(spin, &deactivate);
  EXPECT_EQ(spin->text(), "120");
  // ...leaving for another field does.
  spin->setFocus(Qt::TabFocusReason);
  QSignalSpy changed(spin, &TSpinEdit::changed);
  QTest::keyClick(window.get(), Qt::Key_Tab);
  EXPECT_TRUE(other->hasFocus());
  EXPECT_EQ(spin->text(), "90");
  EXPECT_EQ(changed.count(), 1);

  // Text that is no number reads as the minimum while it is typed, and
  // shows as the minimum once the focus leaves: what is computed is what
  // the field shows.
  for (const char* typed : {"-", "", "+", "-+5", "99999999999", "007"}) {
    SCOPED_TRACE(typed);
    spin->setFocus(Qt::TabFocusReason);
    Type(typed);
    EXPECT_EQ(spin->text(), typed);
    const int used = spin->value();
    other->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(spin->text(), QString::number(used));
    EXPECT_EQ(spin->value(), used);
  }
  EXPECT_EQ(spin->text(), "7");
}

TEST_F(SpinEditTest, SettingAValueClampsIt) {
  QSignalSpy changed(spin, &TSpinEdit::changed);
  const struct {
    int set;
    const char* text;
  } cases[] = {{45, "45"}, {91, "90"}, {-1000, "-90"}, {-90, "-90"}};
  for (const auto& c : cases) {
    spin->setValue(c.set);
    EXPECT_EQ(spin->text(), c.text) << c.set;
  }
  // The last value changed no text: no notice.
  EXPECT_EQ(changed.count(), 3);
}

TEST_F(SpinEditTest, UpDownAndTheButtonsStepWithinTheRange) {
  const struct {
    const char* text;
    int key;
    const char* after;
  } cases[] = {
      {"10", Qt::Key_Up, "11"},     {"10", Qt::Key_Down, "9"},   {"90", Qt::Key_Up, "90"},
      {"-90", Qt::Key_Down, "-90"}, {"120", Qt::Key_Down, "90"},  // from as typed, clamped
      {"", Qt::Key_Up, "-89"},      {"-", Qt::Key_Down, "-90"},   // from the minimum
  };
  for (const auto& c : cases) {
    spin->setText(QString::fromLatin1(c.text));
    QTest::keyClick(spin, Qt::Key(c.key));
    EXPECT_EQ(spin->text(), c.after) << '"' << c.text << "\" " << c.key;
  }
  spin->setValue(0);
  QTest::mouseClick(spin->upButton(), Qt::LeftButton);
  EXPECT_EQ(spin->value(), 1);
  QTest::mouseClick(spin->downButton(), Qt::LeftButton);
  QTest::mouseClick(spin->downButton(), Qt::LeftButton);
  EXPECT_EQ(spin->value(), -1);
  // The buttons leave the focus where it is.
  EXPECT_TRUE(spin->hasFocus());
}

}  // namespace

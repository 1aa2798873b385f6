// The About window: its form and title font, the tray icon at its creation,
// the mail and web links by mouse and keyboard, the modal show that only
// hides on closing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <vector>

#include "app/qt/Unit2.h"
#include "platform/qt/digitalfont.h"
#include "platform/qt/linklabel.h"

namespace {

// Gives each test its own About window, whose links report into a list instead of starting a mail
// program or browser.
class AboutWindow : public ::testing::Test {
protected:
  void SetUp() override {
    TForm2::TServices services;
    services.OpenUrl = [this](const QUrl& url) { opened.push_back(url); };
    form = std::make_unique<TForm2>(services);
  }

  // Finds a child by object name and type. The default suits plain labels; a test that needs the
  // link class asks for TLinkLabel, and a child of another type then counts as missing.
  template <typename T = QLabel>
  T* Child(const char* name) const {
    T* child = form->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }

  // The two mails, in this order, then nothing else.
  void ExpectTwoMails(const std::vector<QUrl>& urls) const {
    // A fatal check, because the lines below index both entries. It leaves just this helper, so
    // the calling test runs on after a failure.
    ASSERT_EQ(urls.size(), 2u);
    for (const QUrl& url : urls) {
      EXPECT_EQ(url.scheme(), "mailto") << url.toString().toStdString();
      EXPECT_TRUE(url.path().endsWith("@example.org")) << url.toString().toStdString();
    }
    EXPECT_NE(urls[0], urls[1]);
  }

  std::vector<QUrl> opened;
  // Declared after the list, so it is destroyed first and the callback it was given never outlives
  // the list that callback writes to.
  std::unique_ptr<TForm2> form;
};

TEST_F(AboutWindow, TheFormAndItsDigitalTitle) {
  EXPECT_EQ(form->objectName(), "Form2");
  EXPECT_EQ(form->windowTitle(), "About");
  EXPECT_EQ(form->size(), QSize(295, 138));
  const Qt::WindowFlags flags = form->windowFlags();
  // Window types share bits in Qt, and Qt::Tool contains those of other types. Masking and
  // comparing the whole value is therefore needed, where testing a single bit would accept other
  // windows.
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

  // The faces are set and fitted when the window first shows.
  form->show();
  QLabel* title = Child("Label8");
  EXPECT_EQ(title->text(), "ORVALE 2.0");
  // Without the digital font the family and size comparisons below would say nothing about it, so
  // the test stops here.
  ASSERT_TRUE(DigitalFontAvailable());
  EXPECT_EQ(title->font().family(), DigitalLetterFont(43).family());
  EXPECT_EQ(title->font().pixelSize(), DigitalLetterFont(43).pixelSize());
  EXPECT_EQ(title->height(), 49);
  EXPECT_TRUE(title->alignment() & Qt::AlignHCenter);
  // The whole title fits its label.
  EXPECT_LE(QFontMetrics(title->font()).horizontalAdvance(title->text()), title->width());

  QLabel* notice = Child("Label9");
  EXPECT_EQ(notice->geometry(), QRect(7, 56, 281, 13));
  EXPECT_FALSE(notice->text().isEmpty());
  EXPECT_LE(QFontMetrics(notice->font()).horizontalAdvance(notice->text()), notice->width());

  const struct {
    const char* name;
    const char* text;
    QPoint place;
  } links[] = {
      {"Label6", "E-mail us", QPoint(32, 120)},
      {"Label11", "Don't forget to visit Orvale on Web", QPoint(87, 120)},
  };
  for (const auto& l : links) {
    auto* link = Child<TLinkLabel>(l.name);
    EXPECT_EQ(link->text(), l.text);
    EXPECT_EQ(link->pos(), l.place) << l.name;  // in the group box
    EXPECT_TRUE(link->font().underline());
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_LE(QFontMetrics(link->font()).horizontalAdvance(link->text()), link->width()) << l.name;
  }
  EXPECT_EQ(Child("Label11")->width(), 178);
  // The web link's text, right-aligned, keeps clear of the mail link.
  const QLabel* mail = Child("Label6");
  const QLabel* web = Child("Label11");
  // The text is right-aligned, so its left edge is the label's right edge less the text width.
  // With the label at 87 and 178 wide the right edge is 265; a text 170 wide would start at 95.
  // The labels' boxes may overlap, as the gap is measured between the texts.
  const int web_text_left = web->x() + web->width() - QFontMetrics(web->font()).horizontalAdvance(web->text());
  EXPECT_GE(web_text_left - (mail->x() + QFontMetrics(mail->font()).horizontalAdvance(mail->text())), 10);
  EXPECT_TRUE(Child("Label11")->alignment() & Qt::AlignRight);
}

TEST_F(AboutWindow, EMailUsOpensTwoMessagesOneAfterTheOtherAndTheWebLinkThePage) {
  form->show();
  // One click must deliver both mails, in one go.
  QTest::mouseClick(Child("Label6"), Qt::LeftButton);
  ExpectTwoMails(opened);

  opened.clear();
  QTest::mouseClick(Child("Label11"), Qt::LeftButton);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].scheme(), "https");
  EXPECT_TRUE(opened[0].host().endsWith("example.org")) << opened[0].toString().toStdString();

  // A press that leaves the label before the release is no click.
  opened.clear();
  QTest::mousePress(Child("Label6"), Qt::LeftButton);
  // The position is relative to the label, so (-5, -5) lies outside its top left corner.
  QTest::mouseRelease(Child("Label6"), Qt::LeftButton, {}, QPoint(-5, -5));
  EXPECT_TRUE(opened.empty());
}

TEST_F(AboutWindow, TheLinksWorkFromTheKeyboard) {
  form->show();
  form->activateWindow();
  // Qt gives keyboard focus to a widget in the active window. Until the window is active
  // focusWidget() may be null, and the key presses would have no target.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  Child("Label6")->setFocus(Qt::TabFocusReason);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ExpectTwoMails(opened);
  // Tab must lead straight from the mail link to the web link. Return is tried on the first and
  // Space on the second, so both keys are covered.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), Child("Label11"));
  opened.clear();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].scheme(), "https");
}

TEST_F(AboutWindow, ShownModallyTwiceItIsTheSameWindowAndClosingOnlyHidesIt) {
  for (int i = 0; i < 2; ++i) {
    bool was_modal = false;
    // ShowModal blocks in its own event loop, so the check and the close are queued beforehand and
    // run once that loop starts. Without the close the test would hang.
    QTimer::singleShot(0, form.get(), [&] {
      was_modal = QApplication::activeModalWidget() == form.get();
      form->close();
    });
    form->ShowModal();
    EXPECT_TRUE(was_modal) << i;
    // The fixture owns the window, so closing must hide it and not delete it. The second round
    // shows the same object again and would fail if the first close had destroyed it.
    EXPECT_TRUE(form->isHidden());
  }
}

}  // namespace

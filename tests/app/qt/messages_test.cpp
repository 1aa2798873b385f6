// The standard error box: its text rule and the guard around handlers.
#include "platform/qt/messages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <stdexcept>

#include "fixtures/qt/recorder.h"

// Checks the error box's text rule, the wrapper that catches a handler's exception, the modal call
// that restores focus, and the switch that ends dialogs. The exception test records boxes instead
// of showing them. The last two tests block in ExecModal, so whatever must happen meanwhile is
// queued on a timer beforehand.
TEST(StandardErrorText, AddsAFullStopOnlyAfterCharactersThatSortAfterIt) {
  // The last character is compared with '.' (0x2E) by code: '/' is 0x2F and gets a stop, while '!'
  // (0x21), ')' (0x29), the quote (0x27) and the blank (0x20) sort before it and get none. Empty
  // text stays empty.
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
    // Counted before the throw, so the failed call counts too and two calls give 2.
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

// Window managers leave the keyboard focus on nothing once a transient
// window closes; the window and the widget that had it get it back.
TEST(ExecModal, GivesTheFocusBackToTheWidgetThatHadIt) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* first = new QLineEdit(&window);
  auto* second = new QLineEdit(&window);
  layout->addWidget(first);
  layout->addWidget(second);
  window.show();
  window.activateWindow();
  // Qt reports a focus widget only in an active window, so the focus check below needs this wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  second->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), second);

  QDialog dialog(&window);
  auto* field = new QLineEdit(&dialog);
  // Fires inside ExecModal's event loop and takes the focus into the dialog, so that there is
  // something to give back.
  QTimer::singleShot(50, &dialog, [&] {
    field->setFocus();
    dialog.accept();
  });
  EXPECT_EQ(ExecModal(dialog), QDialog::Accepted);
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == second; }, 2000))
      << "the focus is on " << (QApplication::focusWidget() ? "another widget" : "nothing");
  EXPECT_EQ(QApplication::activeWindow(), &window);
}

// The program is ending: what is on screen closes, and nothing new waits.
TEST(EndDialogs, ClosesTheBoxOnScreenAndLetsNoneWaitAfterIt) {
  QMessageBox box(QMessageBox::Warning, "Orvale", "text", QMessageBox::Ok);
  QTimer::singleShot(50, [] { EndDialogs(); });
  QTimer fallback;
  fallback.setSingleShot(true);
  // Keeps a failure from hanging the test; its Ok result differs from the Rejected expected below.
  QObject::connect(&fallback, &QTimer::timeout, &box, [&box] { box.done(QMessageBox::Ok); });
  fallback.start(10000);
  EXPECT_EQ(ExecModal(box), QDialog::Rejected);
  // A single-shot timer still active has not fired, so EndDialogs closed the box.
  EXPECT_TRUE(fallback.isActive()) << "the box stayed until the fallback closed it";
  EXPECT_TRUE(DialogsEnded());
  // The program's own boxes come up no more: these return at once.
  Messages().Show(nullptr, TMessageKind::Warning, "after the end");
  EXPECT_FALSE(Messages().Ask(nullptr, "Do you really want to delete selected server from list?"));
}

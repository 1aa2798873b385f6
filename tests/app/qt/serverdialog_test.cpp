// The server list through the New server dialog and the three menu
// commands.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "mainwindow_fixture.h"

namespace {

// The whole text of the refusal box. It is compared for equality, so the carriage return and the
// run of spaces after it count as much as the words.
constexpr const char* kForbidden =
    "Server names cannot contain any of the following characters:\r                                    - ] [ ";

}  // namespace

// Drives the dialog as a user would, by keys and clicks, and reads the outcome from the main
// window's list, the recorded boxes and the saved file. A test writes its list file before
// Create(), since the window made there already shows the entries.
class ServerDialogTest : public MainWindowTest {
protected:
  // Looked up by object name at each call; a renamed widget gives null here. This Edit1 is the
  // dialog's name field, not the main window's server list that Edit1() returns.
  QLineEdit* Name() const { return dialog->findChild<QLineEdit*>(QStringLiteral("Edit1")); }
  QLineEdit* Host() const { return dialog->findChild<QLineEdit*>(QStringLiteral("Edit2")); }
  QPushButton* Add() const { return dialog->findChild<QPushButton*>(QStringLiteral("IEButton1")); }
  QPushButton* Cancel() const { return dialog->findChild<QPushButton*>(QStringLiteral("IEButton2")); }

  // Runs a menu command that opens the dialog modally, and `in_dialog`
  // while it is open. The dialog must be closed when `in_dialog` ends.
  void WithDialog(QAction* command, const std::function<void()>& in_dialog) {
    // Set from inside the callback, which captures this frame by reference. That works because
    // trigger() returns only after the modal dialog has closed.
    bool ran = false;
    // Queued before the command is triggered, because trigger() blocks in the dialog's own event
    // loop. The zero timer fires inside that loop, with the dialog already up.
    QTimer::singleShot(0, dialog, [&] {
      ran = true;
      EXPECT_TRUE(dialog->isVisible());
      EXPECT_TRUE(dialog->isModal());
      in_dialog();
      // A dialog still open would keep trigger() from returning and hang the run, so it is
      // reported as a failure and closed here.
      if (dialog->isVisible()) {
        ADD_FAILURE() << "dialog left open";
        dialog->reject();
      }
    });
    command->trigger();
    // Without this, a command that opened no dialog would skip the checks in the callback and the
    // test would still pass.
    EXPECT_TRUE(ran);
  }

  // The list's rows in display order, as std::string so that a failed comparison prints readable
  // text.
  std::vector<std::string> Entries() const {
    std::vector<std::string> entries;
    entries.reserve(static_cast<std::size_t>(Edit1()->count()));
    for (int i = 0; i < Edit1()->count(); ++i) entries.push_back(Edit1()->itemText(i).toStdString());
    return entries;
  }
};

TEST_F(ServerDialogTest, TheDialogIsAFixedToolWindowOnTop) {
  Create();
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("New server"));
  EXPECT_EQ(dialog->size(), QSize(258, 149));
  EXPECT_TRUE(dialog->windowFlags() & Qt::Tool);
  EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(Add()->text(), QStringLiteral("Add"));
  EXPECT_EQ(Cancel()->text(), QStringLiteral("Cancel"));
  EXPECT_EQ(Add()->geometry(), QRect(8, 120, 113, 25));
  EXPECT_EQ(Cancel()->geometry(), QRect(136, 120, 113, 25));
}

// Add takes what Get can ask; where it is greyed out the dialog says why,
// beside the button and in its tooltip.
TEST_F(ServerDialogTest, AddIsEnabledExactlyWhenBothFieldsAreUsableAndSaysWhyNot) {
  Create();
  const QString no_port = QStringLiteral("Only ntp:// and nts:// take a port");
  const QString bad_port = QStringLiteral("The port must be from 1 to 65535");
  const struct {
    const char* name;
    QString host;
    QString hint;  // empty: enabled
  } rows[] = {
      {"", "", "Enter the server's host name"},
      {"Lab", "", "Enter the server's host name"},
      {"", "10.0.0.5", "Enter a name for the server"},
      {"Lab", "localhost", ""},
      {"Lab", "127.0.0.1", ""},
      {"Lab", "a.", ""},
      {"time-a", "x.y", ""},  // the name is checked when "Add" is pressed
      {"Pool", "ntp://pool.ntp.org", ""},
      {"Lab", "ntp://[::1]:123", ""},
      {"Lab", "ntp://a.b:0", bad_port},
      {"Lab", "ntp://127.0.0.1:99999", bad_port},
      {"Lab", "127.0.0.1:37060", no_port},
      {"Lab", "[::1]:123", no_port},
      {"Lab", QString(4998, QLatin1Char('a')), "Too long for a host name (over 253)"},
  };
  // The host box says what it takes.
  EXPECT_TRUE(Host()->toolTip().contains(QStringLiteral("ntp://"))) << Host()->toolTip().toStdString();
  auto* hint = dialog->findChild<QLabel*>(QStringLiteral("AddHint"));
  ASSERT_TRUE(hint);
  // Between the fields and the buttons, inside the dialog.
  EXPECT_TRUE(dialog->rect().contains(hint->geometry()));
  EXPECT_LE(hint->geometry().bottom(), Add()->geometry().top());
  WithDialog(form->Addservertothelis1, [&] {
    for (const auto& row : rows) {
      // The host is cut to 40 characters so that the row of 4998 does not flood the failure
      // output.
      SCOPED_TRACE(std::string(row.name) + " / " + row.host.left(40).toStdString());
      Name()->clear();
      Host()->clear();
      QTest::keyClicks(Name(), QString::fromLatin1(row.name));
      // Typing sends a press and a release for each character, nearly ten thousand events for the
      // longest host; insert() puts it in as a single change.
      if (row.host.size() < 100)
        QTest::keyClicks(Host(), row.host);
      else
        Host()->insert(row.host);  // pasted
      EXPECT_EQ(Add()->isEnabled(), row.hint.isEmpty());
      // The tooltip gives the reason even when both fields are empty, but the label beside the
      // button then stays blank. In the first row the tooltip reads "Enter the server's host name"
      // while `said` is false.
      EXPECT_EQ(Add()->toolTip(), row.hint);
      // An empty dialog asks nothing of the user yet.
      const bool said = !row.hint.isEmpty() && !(Name()->text().isEmpty() && Host()->text().isEmpty());
      EXPECT_EQ(!hint->text().isEmpty(), said) << hint->text().toStdString();
      EXPECT_EQ(hint->toolTip(), said ? row.hint : QString());
      // Short enough to be read whole beside the button.
      EXPECT_EQ(hint->text(), said ? row.hint : QString());
    }
    QTest::mouseClick(Cancel(), Qt::LeftButton);
  });
  EXPECT_EQ(Entries().size(), DefaultServerList().size()) << "Cancel adds nothing";
}

TEST_F(ServerDialogTest, AForbiddenNameIsRefusedAndTheDialogKeepsItsInput) {
  WriteFiveServers();
  Create();
  // One name for each forbidden character: the hyphen and the two brackets.
  for (const char* name : {"time-a", "[x", "x]"}) {
    boxes.shown.clear();
    WithDialog(form->Addservertothelis1, [&] {
      QTest::keyClicks(Name(), QString::fromLatin1(name));
      QTest::keyClicks(Host(), QStringLiteral("10.0.0.5"));
      QTest::mouseClick(Add(), Qt::LeftButton);
      EXPECT_TRUE(dialog->isVisible());
      // The fields are not cleared between passes, so this also shows that the cancelled input is
      // gone on reopening; otherwise the second pass would read "time-a[x".
      EXPECT_EQ(Name()->text(), QString::fromLatin1(name));
      EXPECT_EQ(Host()->text(), QStringLiteral("10.0.0.5"));
      QTest::mouseClick(Cancel(), Qt::LeftButton);
    });
    ASSERT_EQ(Texts(TMessageKind::Information), std::vector<QString>{QString::fromLatin1(kForbidden)}) << name;
    EXPECT_EQ(Entries().size(), 5u);
  }
}

TEST_F(ServerDialogTest, AddAppendsTheEntrySelectsItAndEmptiesTheDialog) {
  WriteFiveServers();
  Create();
  // Another entry is selected first, so the empty name field below shows that adding does not
  // start from the selection, and index 5 afterwards shows that the selection moved.
  UserSelects(1);
  WithDialog(form->Addservertothelis1, [&] {
    EXPECT_EQ(Name()->text(), QString());
    QTest::keyClicks(Name(), QStringLiteral("time a"));
    QTest::keyClicks(Host(), QStringLiteral("127.0.0.1"));
    QTest::mouseClick(Add(), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
  });
  EXPECT_EQ(Entries().back(), "[ time a ]- 127.0.0.1");
  EXPECT_EQ(Entries().size(), 6u);
  EXPECT_EQ(Edit1()->currentIndex(), 5);
  EXPECT_EQ(Name()->text(), QString());
  EXPECT_EQ(Host()->text(), QString());
}

TEST_F(ServerDialogTest, EditingTheThirdOfFiveMovesItToTheEndSelected) {
  WriteFiveServers();
  Create();
  UserSelects(2);
  WithDialog(form->Editselectedhost1, [&] {
    EXPECT_EQ(Name()->text(), QStringLiteral("C"));
    EXPECT_EQ(Host()->text(), QStringLiteral("c.example"));
    // Typing replaces the selected text; without this the new host would be added to the old one.
    Host()->selectAll();
    QTest::keyClicks(Host(), QStringLiteral("c2.example"));
    QTest::mouseClick(Add(), Qt::LeftButton);
  });
  EXPECT_EQ(Entries(), (std::vector<std::string>{"[ A ]- a.example", "[ B ]- b.example", "[ D ]- d.example",
                                                 "[ E ]- e.example", "[ C ]- c2.example"}));
  // The edited entry leaves index 2 and is appended, so D and E move up and C ends at index 4, the
  // last of five.
  EXPECT_EQ(Edit1()->currentIndex(), 4);

  // "Add" after an edit adds and leaves the selected entry in place.
  WithDialog(form->Addservertothelis1, [&] {
    QTest::keyClicks(Name(), QStringLiteral("F"));
    QTest::keyClicks(Host(), QStringLiteral("f.example"));
    QTest::mouseClick(Add(), Qt::LeftButton);
  });
  // Had the dialog still been in its editing state, the selected C would have been replaced and
  // the count would have stayed at five.
  EXPECT_EQ(Entries().size(), 6u);
  EXPECT_EQ(Entries()[4], "[ C ]- c2.example");

  // Saved at close in display order, CR LF after every entry.
  program->FormCloseQuery(false);
  EXPECT_EQ(ReadFile(paths.ServerListFile),
            "[ A ]- a.example\r\n[ B ]- b.example\r\n[ D ]- d.example\r\n[ E ]- e.example\r\n"
            "[ C ]- c2.example\r\n[ F ]- f.example\r\n");
}

TEST_F(ServerDialogTest, DeleteAsksAndRemovesOnlyTheSelectedEntry) {
  WriteFiveServers();
  Create();
  // The rows share one list, so their order matters. Answering no keeps all five, yes on index 1
  // removes B and leaves four, and yes with nothing selected (-1) still asks but removes nothing.
  const struct {
    int selected;
    bool yes;
    std::size_t left;
  } rows[] = {{1, false, 5}, {1, true, 4}, {-1, true, 4}};
  for (const auto& row : rows) {
    boxes.shown.clear();
    boxes.answer = row.yes;
    UserSelects(row.selected);
    form->Deleteserverfromlist1->trigger();
    // Stops the test unless exactly one box was recorded, as the next lines index shown[0].
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].Question);
    EXPECT_EQ(boxes.shown[0].Text, QStringLiteral("Do you really want to delete selected server from list?"));
    EXPECT_EQ(Entries().size(), row.left);
    if (row.yes) {
      EXPECT_EQ(Edit1()->currentIndex(), -1);
    }
  }
  EXPECT_EQ(Entries(),
            (std::vector<std::string>{"[ A ]- a.example", "[ C ]- c.example", "[ D ]- d.example", "[ E ]- e.example"}));
}

TEST_F(ServerDialogTest, AnEmptyLineIsAnEntryThatAsksForAHost) {
  // Bare LF and no line end after the last entry, unlike the CR LF the program writes after every
  // entry, so a rewrite at close would show in the final comparison.
  WriteFile(paths.ServerListFile, "[ A ]- a.example\n\n[ B ]- b.example");
  Create();
  ASSERT_EQ(Entries(), (std::vector<std::string>{"[ A ]- a.example", "", "[ B ]- b.example"}));
  UserSelects(1);
  form->Button1Click();
  WaitForGet();
  EXPECT_EQ(Texts(TMessageKind::Information), std::vector<QString>{QStringLiteral("Please select the host!")});
  program->FormCloseQuery(false);
  // Unchanged, the list is not rewritten: its own line ends stay.
  EXPECT_EQ(ReadFile(paths.ServerListFile), "[ A ]- a.example\n\n[ B ]- b.example");
}

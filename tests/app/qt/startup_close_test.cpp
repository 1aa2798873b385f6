// The main window's start-up (server list, settings, selection, start-up
// get-and-set) and its close (server list, then every setting).
#include <QAction>
#include <QFileInfo>
#include <QRegularExpression>

#include "mainwindow_fixture.h"

namespace {

// Starts the main window on prepared files, uses it, closes it and checks both the window and what
// is left on disk. Tests write the server list and settings before Create(), since start-up reads
// them there, and then look at the form, the recorded message boxes, the time requests and the
// clock calls. A close through FormCloseQuery or the form itself writes the files, which are read
// back as raw text where order counts and through TIniFile where values count. Tests that start
// the program several times reset it at the end of each round.
std::vector<std::string> Sections(const std::string& ini) {
  std::vector<std::string> sections;
  // MultilineOption lets ^ match at the start of each line; without it only a heading at the very
  // beginning of the text would be found. The group holds what stands between the brackets, so
  // "[Form]" gives "Form", and a section written twice appears twice.
  const QRegularExpression header(QStringLiteral("^\\[([^\\]]*)\\]"), QRegularExpression::MultilineOption);
  auto it = header.globalMatch(QString::fromStdString(ini));
  while (it.hasNext()) sections.push_back(it.next().captured(1).toStdString());
  return sections;
}

// A literal with its NUL bytes.
template <std::size_t N>
std::string Bytes(const char (&text)[N]) {
  // N counts the literal's closing NUL, so N - 1 drops just that one. Passing the pointer alone
  // would end the string at the first embedded NUL.
  return std::string(text, N - 1);
}

}  // namespace

TEST_F(MainWindowTest, WithoutFilesStartsWithTheDesignValuesAndTheShippedList) {
  Create();
  EXPECT_EQ(form->pos(), QPoint(258, 130));
  EXPECT_EQ(form->size(), QSize(242, 98));
  for (QAction* item : {form->a1, form->R1, form->Save1, form->Gettimeonstartup1, form->Minimizetotry1})
    EXPECT_FALSE(item->isChecked()) << item->objectName().toStdString();
  EXPECT_EQ(Edit1()->count(), int(DefaultServerList().size()));
  // -1 is Qt's index for no selection: the list is filled, but no entry is chosen for the user.
  EXPECT_EQ(Edit1()->currentIndex(), -1);
  EXPECT_EQ(Label2(), QString());
  EXPECT_FALSE(SetEnabled());
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_FALSE(form->isVisible());
}

TEST_F(MainWindowTest, CloseWritesTheListThenEveryKeyInItsOrder) {
  Create();
  program->FormCloseQuery(false);
  EXPECT_EQ(quits, 1);

  // Every entry ends in CR LF, the last one too, whatever the platform's own line end is.
  std::string list;
  for (const std::string& entry : DefaultServerList()) list += entry + "\r\n";
  EXPECT_EQ(ReadFile(paths.ServerListFile), list);

  const std::string ini = ReadFile(paths.SettingsFile);
  // Comparing the whole vector pins the order and also rules out any further section. "Calendar"
  // is pinned only here, as the table below reads no key from it.
  EXPECT_EQ(Sections(ini),
            (std::vector<std::string>{"Form", "Edit2", "Edit1", "Edit3", "StayOnTop", "Clock", "Run", "Timer", "Sound",
                                      "Host", "Try", "Form5", "View", "Calendar", "Check", "Nts"}));
  TIniFile settings(paths.SettingsFile);
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } keys[] = {
      {"Form", "Left", "258"},
      {"Form", "Top", "130"},
      {"Edit2", "Text", "  .  .    "},
      {"Edit1", "Text", "-1"},
      {"Edit3", "Text", "00:00:00"},
      {"StayOnTop", "Checked", "0"},
      {"Clock", "Checked", "0"},
      {"Run", "Checked", "0"},
      {"Timer", "On", "0"},
      {"Sound", "PC", "0"},
      {"Sound", "W", "1"},
      {"Host", "S", "0"},
      {"Host", "G", "0"},
      {"Try", "Y", "0"},
      {"Form5", "Top", "204"},
      {"Form5", "Left", "215"},
      {"View", "Southern", "0"},
      {"Check", "Every", "0"},
      {"Check", "Keep", "0"},
      {"Check", "Compare", "0"},
      // The shipped list has nts:// servers: set only from them.
      {"Check", "Authenticated", "1"},
      {"Nts", "CaFile", ""},
  };
  // The default "<missing>" tells an absent key from an empty value, which matters for CaFile,
  // whose expected value is empty.
  for (const auto& k : keys)
    EXPECT_EQ(settings.ReadString(k.section, k.key, "<missing>"), k.value) << k.section << " " << k.key;
  // Keys within a section in the order written.
  const auto at = [&ini](const std::string& section, const std::string& key) {
    // The search starts at the section's heading because names such as Top, Left and Text occur in
    // several sections. An absent key gives npos, larger than any position, so the comparisons
    // below rely on the table above having found the keys.
    return ini.find(key + "=", ini.find("[" + section + "]"));
  };
  EXPECT_LT(at("Form", "Left"), at("Form", "Top"));
  EXPECT_LT(at("Sound", "PC"), at("Sound", "W"));
  EXPECT_LT(at("Host", "S"), at("Host", "G"));
  EXPECT_LT(at("Form5", "Top"), at("Form5", "Left"));
}

// Of the keys whose defaults the test above pins, all those stored here except Host G hold another
// value, so a key that is ignored or reset to its default shows up.
TEST_F(MainWindowTest, StoredSettingsComeBackAndKeysOfLaterWindowsSurviveTheClose) {
  WriteFiveServers();
  WriteFile(paths.SettingsFile,
            "[Form]\nLeft=300\nTop=210\n[StayOnTop]\nChecked=1\n[Clock]\nChecked=1\n[Run]\nChecked=1\n"
            "[Timer]\nOn=1\n[Sound]\nPC=1\nW=0\n[Host]\nS=1\nG=0\n[Try]\nY=1\n"
            "[Edit2]\nText=24.12.1999\n[Edit3]\nText=18:00:00\n[Edit1]\nText=2\n"
            "[Form5]\nTop=50\nLeft=60\n[Location]\nName=Lab\nLongitude=-8\nLatitude=47\n");
  Create();
  CreateClockWindow();
  EXPECT_EQ(form->pos(), QPoint(300, 210));
  EXPECT_TRUE(form->a1->isChecked());
  EXPECT_TRUE(form->R1->isChecked());
  EXPECT_TRUE(form->Save1->isChecked());
  EXPECT_TRUE(form->Minimizetotry1->isChecked());
  EXPECT_FALSE(form->Gettimeonstartup1->isChecked());
  // The index counts from 0, so 2 is the third entry. It is restored because Host S is 1.
  EXPECT_EQ(Edit1()->currentIndex(), 2);
  EXPECT_EQ(Edit1()->currentText(), QStringLiteral("[ C ]- c.example"));
  // The start-up selection is not a change by the user.
  EXPECT_TRUE(autostart.empty()) << "the autostart entry is written only by the command";

  // Triggering toggles the item that the file had checked, and the move leaves the stored place.
  // The close must therefore write the window's present state and not the values it read.
  form->a1->trigger();
  form->move(320, 240);
  program->FormCloseQuery(false);
  TIniFile settings(paths.SettingsFile);
  // Each read below passes a default that differs from the expected value, so a key lost in the
  // close fails the check.
  EXPECT_EQ(settings.ReadInteger("Form", "Left", 0), 320);
  EXPECT_EQ(settings.ReadInteger("Form", "Top", 0), 240);
  EXPECT_FALSE(settings.ReadBool("StayOnTop", "Checked", true));
  EXPECT_EQ(settings.ReadInteger("Edit1", "Text", 0), 2);
  // Owned by windows still to come: written back as they were read.
  EXPECT_TRUE(settings.ReadBool("Clock", "Checked", false));
  EXPECT_TRUE(settings.ReadBool("Timer", "On", false));
  EXPECT_TRUE(settings.ReadBool("Sound", "PC", false));
  EXPECT_FALSE(settings.ReadBool("Sound", "W", true));
  EXPECT_EQ(settings.ReadString("Edit2", "Text", ""), "24.12.1999");
  EXPECT_EQ(settings.ReadString("Edit3", "Text", ""), "18:00:00");
  EXPECT_EQ(settings.ReadInteger("Form5", "Top", 0), 50);
  EXPECT_EQ(settings.ReadInteger("Form5", "Left", 0), 60);
  EXPECT_EQ(settings.ReadString("Location", "Name", ""), "Lab");
}

TEST_F(MainWindowTest, TheSelectionIsRestoredOnlyWhenSaveHostNameIsCheckedAndInsideTheList) {
  const struct {
    const char* host;
    int index;
    int selected;
  } rows[] = {{"0", 3, -1}, {"1", 3, 3}, {"1", 5, -1}, {"1", -7, -1}};
  for (const auto& row : rows) {
    // Both files are written anew for each row, since the close at the end of the previous round
    // has overwritten them.
    WriteFiveServers();
    WriteFile(paths.SettingsFile,
              std::string("[Host]\nS=") + row.host + "\n[Edit1]\nText=" + std::to_string(row.index) + "\n");
    Create();
    // Valid indexes run from 0 to 4: 5 is one past the end and -7 lies below, and both end as no
    // selection. The first row's 3 would fit, but S=0 keeps it from being used.
    EXPECT_EQ(Edit1()->currentIndex(), row.selected) << "S=" << row.host << " index " << row.index;
    // Whatever "Sa&ve host name" says, the selected index is written.
    UserSelects(1);
    program->FormCloseQuery(false);
    // 1 is none of the stored indexes, so it can only come from the selection just made, and 99
    // would show a missing key.
    EXPECT_EQ(TIniFile(paths.SettingsFile).ReadInteger("Edit1", "Text", 99), 1);
    program.reset();
  }
}

TEST_F(MainWindowTest, JunkFilesStartWithWhatCanBeRead) {
  // Split at the line feeds this makes four entries: A, the junk line with its NUL, the empty
  // line, and B, which needs no line end. That is why B is expected at index 3.
  WriteFile(paths.ServerListFile, Bytes("[ A ]- a.example\r\n\0\xff\xfe junk\n\n[ B ]- b.example"));
  // The byte order mark must not hide [Form]. "abc" is no number, so Left falls back to 258, while
  // 0x40 is read as hexadecimal, 64.
  WriteFile(paths.SettingsFile, Bytes("\xef\xbb\xbf[Form]\nLeft=abc\nTop=0x40\n\0\0garbage\n[Try\nY=1"));
  Create();
  EXPECT_EQ(form->pos(), QPoint(258, 64));
  EXPECT_EQ(Edit1()->count(), 4);
  EXPECT_EQ(Edit1()->itemText(3), QStringLiteral("[ B ]- b.example"));
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(MainWindowTest, APlaceOnNoScreenBringsTheWindowBackToItsDesignPlace) {
  // One bad coordinate discards the whole place: Top=5 and Left=300 would fit a screen but are not
  // kept.
  for (const char* place : {"Left=-30000\nTop=5", "Left=100000\nTop=130", "Left=300\nTop=-4000"}) {
    WriteFile(paths.SettingsFile, std::string("[Form]\n") + place + "\n");
    Create();
    EXPECT_EQ(form->pos(), QPoint(258, 130)) << place;
    program.reset();
  }
}

TEST_F(MainWindowTest, StartUpGetAndSetRunsBeforeAnyWindowShows) {
  WriteFiveServers();
  WriteFile(paths.SettingsFile, "[Host]\nS=1\nG=1\n[Edit1]\nText=1\n");
  // Times are counted in days, so 5.0 / 86400 is five seconds ahead of the PC.
  source.answer = [](const std::string&) { return PcTime() + 5.0 / 86400; };
  Create();
  // S=1 restores index 1, the second entry, and G=1 then asks that host, exactly once.
  ASSERT_EQ(source.hosts, std::vector<std::string>{"b.example"});
  ASSERT_EQ(clock.SetCalls().size(), 1u);
  const auto& set = clock.SetCalls()[0];
  EXPECT_EQ((std::vector<int>{set.Year, set.Month, set.Day, set.Hour, set.Minute, set.Second}),
            (std::vector<int>{2024, 3, 10, 12, 0, 5}));
  EXPECT_EQ(Label2(), QString());
  EXPECT_FALSE(SetEnabled());
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(MainWindowTest, StartUpGetAndSetWithoutAServerAsksForOneBeforeAnyWindow) {
  WriteFiveServers();
  // S=0 leaves the stored index unused, so the get and set that G=1 requests finds no server
  // selected.
  WriteFile(paths.SettingsFile, "[Host]\nS=0\nG=1\n[Edit1]\nText=1\n");
  Create();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].Text, QStringLiteral("Please select the host!"));
  EXPECT_EQ(boxes.shown[0].Kind, TMessageKind::Information);
  EXPECT_FALSE(boxes.shown[0].AnyWindowVisible);
  EXPECT_TRUE(source.hosts.empty());
  EXPECT_TRUE(clock.SetCalls().empty());
}

TEST_F(MainWindowTest, TheCloseButtonSavesAndEndsOnce) {
  Create();
  form->show();
  UserSelects(4);
  form->close();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(TIniFile(paths.SettingsFile).ReadInteger("Edit1", "Text", 99), 4);
  // The end of the session after a close saves nothing twice.
  program->FormCloseQuery(false);
  EXPECT_EQ(quits, 1);
}

TEST_F(MainWindowTest, OneFailedSaveDoesNotLoseTheOther) {
  // A path below a regular file cannot be written, not even by root.
  WriteFile(paths.Directory + "plain", "x");
  const std::string blocked = paths.Directory + "plain/file";
  for (bool list_blocked : {true, false}) {
    SCOPED_TRACE(list_blocked ? "server list blocked" : "settings blocked");
    boxes.shown.clear();
    // Both files go first, so that one left by the previous round cannot pass for a successful
    // save.
    QFile::remove(QString::fromStdString(paths.SettingsFile));
    QFile::remove(QString::fromStdString(paths.ServerListFile));
    // The copy is taken before one path is replaced. It locates the file that should still be
    // written and restores the paths for the next round.
    TConfigPaths good = paths;
    (list_blocked ? paths.ServerListFile : paths.SettingsFile) = blocked;
    Create();
    quits = 0;
    program->FormCloseQuery(true);
    // A failed save is reported but does not keep the program from ending.
    EXPECT_EQ(quits, 1);
    const std::vector<QString> errors = Texts(TMessageKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    // With the system's reason.
    EXPECT_EQ(errors[0], QString::fromStdString("Unable to write to " + blocked + ": Not a directory."));
    if (list_blocked) {
      // The list is written before the settings, so its failure must not stop the second save. The
      // default 0 tells a missing file from the stored 258.
      EXPECT_EQ(TIniFile(good.SettingsFile).ReadInteger("Form", "Left", 0), 258);
    } else {
      EXPECT_NE(ReadFile(good.ServerListFile), "<missing>");
    }
    paths = good;
    program.reset();
  }
}

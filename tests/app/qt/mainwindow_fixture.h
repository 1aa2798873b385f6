// The program and its main window in a temporary directory, with a fake
// clock, a scripted time source, recorded alarm sounds and recorded message
// boxes.
#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QUrl>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/alarm.h"
#include "app/qt/Unit5.h"
#include "app/qt/program.h"
#include "app/qt/timemain.h"
#include "fixtures/fake_system_clock.h"
#include "fixtures/qt/recorder.h"
#include "support/fake_check_clock.h"
#include "timekeeping/qt/Unit4.h"

// Answers every fetch through a function of the test; records the hosts.
class TScriptedTimeSource final : public TTimeSource {
public:
  TTimeReading Fetch(const std::string& host, TSystemClock&) override {
    hosts.push_back(host);
    if (!answer) throw Exception("no answer");
    return TTimeReading{answer(host)};
  }
  std::function<TDateTime(const std::string&)> answer;
  std::vector<std::string> hosts;
};

// The alarm's sounds, counted.
class TCountedSounds final : public TAlarmSounds {
public:
  void PlayWave() override {
    ++waves;
    if (on_wave) on_wave();
  }
  void Beep() override { ++beeps; }
  int waves = 0;
  int beeps = 0;
  std::function<void()> on_wave;
};

class MainWindowTest : public ::testing::Test {
protected:
  static TDateTime PcTime() { return EncodeDate(2024, 3, 10) + EncodeTime(12, 0, 0, 0); }

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    paths.Directory = dir.path().toStdString() + "/";
    paths.SettingsFile = paths.Directory + "OV_INI.ini";
    paths.ServerListFile = paths.Directory + "ServersList.INI";
  }

  void TearDown() override { program.reset(); }

  // Builds the program and its main window as RunTrayProgram does, without
  // showing it.
  void Create(bool run_form_create = true) {
    TForm1::TServices services;
    services.TimeSource = time_source ? time_source : &source;
    services.Clock = &clock;
    services.BuildDate = build_date;
    services.Paths = paths;
    services.HelpFile = paths.Directory + "Orvale.html";
    services.RunAtStartup = [this](bool on) {
      autostart.push_back(on);
      if (autostart_error) throw Exception(autostart_error);
    };
    services.OpenUrl = [this](const QUrl& url) { opened.push_back(url); };
    services.TrayAvailable = [this] { return tray; };
    services.Quit = [this] { ++quits; };
    services.Sounds = &sounds;
    services.AlarmNotice = [this](const QString& ringing_time) { notices.push_back(ringing_time); };
    services.PhaseNotice = [this](const QString& text) { phase_notices.push_back(text); };
    services.CheckClock = &check_clock;
    services.CheckTimer = &check_timer;
    services.SystemKeepsClock = [this] { return system_keeps_clock; };
#ifdef _WIN32
    // Never the system's elevation prompt in a test.
    services.RunAsAdministrator = [this](const QStringList& arguments) {
      run_as_administrator_calls.push_back(arguments);
      if (run_as_administrator) return run_as_administrator(arguments);
      TElevatedRun cancelled;
      cancelled.Outcome = TElevatedRun::TOutcome::Cancelled;
      return cancelled;
    };
#endif
    program = std::make_unique<TProgram>(services);
    form = &program->Form1();
    if (give_dialog) {
      dialog = new TForm4(form);
      form->SetServerDialog(dialog);
    }
    if (run_form_create) form->FormCreate();
  }

  // The clock window, as the program makes it; English day names.
  TForm5* CreateClockWindow() {
    program->CreateClockWindow();
    TForm5* clock_window = program->Form5();
    EXPECT_NE(clock_window, nullptr);
    if (clock_window) clock_window->SetFormatSettings(english);
    return clock_window;
  }

  void WriteFile(const std::string& path, const std::string& content) {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content.data(), qint64(content.size()));
  }

  static std::string ReadFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll().toStdString();
  }

  // Get Time and Get and Set time ask on a thread of their own: the loop
  // runs until the answer is shown.
  void WaitForGet() {
    EXPECT_TRUE(QTest::qWaitFor([this] { return !form->GetWaiting(); }, 10000)) << "no answer within 10 s";
  }

  // Five servers, the third being "[ C ]- c.example".
  void WriteFiveServers() {
    WriteFile(paths.ServerListFile,
              "[ A ]- a.example\r\n[ B ]- b.example\r\n[ C ]- c.example\r\n[ D ]- d.example\r\n[ E ]- e.example\r\n");
  }

  template <typename T>
  T* Child(const char* name) const {
    T* child = form->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  QComboBox* Edit1() const { return Child<QComboBox>("Edit1"); }
  // The host panel's label as it reads, also when its time is set smaller.
  QString Label2() const { return ShownText(*Child<QLabel>("Label2")); }
  static QString ShownText(const QLabel& label) {
    if (label.textFormat() != Qt::RichText) return label.text();
    QTextDocument document;
    document.setHtml(label.text());
    return document.toPlainText().replace(QChar::Nbsp, u' ');
  }
  bool SetEnabled() const {
    const bool button = Child<QPushButton>("Button2")->isEnabled();
    EXPECT_EQ(button, form->SetTime1->isEnabled()) << "button and menu item disagree";
    return button;
  }
  // What the user does when picking an entry of the list.
  void UserSelects(int index) { Edit1()->setCurrentIndex(index); }

  std::vector<QString> Texts(TMessageKind kind) const {
    std::vector<QString> texts;
    for (const auto& m : boxes.shown)
      if (m.Kind == kind && !m.Question) texts.push_back(m.Text);
    return texts;
  }

  QTemporaryDir dir;
  TConfigPaths paths;
  TFakeSystemClock clock{PcTime()};
  // The background check's.
  TFakeCheckClock check_clock;
  TFakeCheckTimer check_timer;
  bool system_keeps_clock = false;
  TScriptedTimeSource source;
  TTimeSource* time_source = nullptr;  // another source than `source`
  // Before the fake clock's 2024, so the program of the tests believes it.
  TDateTime build_date = EncodeDate(2020, 1, 1);
  TCountedSounds sounds;
  const TFormatSettings english = TFormatSettings::English();
  TRecordingPresenter boxes;
  TScopedPresenter scoped{boxes};
  std::vector<bool> autostart;
  const char* autostart_error = nullptr;
  std::vector<QUrl> opened;
  bool tray = true;
  int quits = 0;
  std::vector<QString> notices;        // the desktop's notices: a ringing time, or empty for the end
  std::vector<QString> phase_notices;  // "Full moon now, 03:36"
#ifdef _WIN32
  // "Set Time as administrator": the runs asked for; a stand-in of the
  // test's for the run, else the user says no at the prompt.
  std::vector<QStringList> run_as_administrator_calls;
  std::function<TElevatedRun(const QStringList&)> run_as_administrator;
#endif
  std::unique_ptr<TProgram> program;
  TForm1* form = nullptr;  // the program's main window
  // The test's own New server dialog, else the one the window makes.
  bool give_dialog = true;
  TForm4* dialog = nullptr;
};

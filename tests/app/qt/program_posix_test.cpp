// The real tray program under the offscreen platform: signals close it with
// saving, a second start hands over to the first, and of many starts at once
// exactly one keeps running.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/settings.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/qt/singleinstance.h"
#include "timekeeping/serverlist.h"

namespace {

// Whether user 65534 may run the program where it is built.
bool OthersCanRun(const QString& program) {
  QProcess probe;
  probe.start("setpriv", {"--reuid", "65534", "--regid", "65534", "--clear-groups", "test", "-x", program});
  return probe.waitForFinished(5000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

// How soon a signal must end the program, whatever it is doing. Sanitized
// builds check for leaks on the way out.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kPromptlyMs = 3000;
#else
constexpr int kPromptlyMs = 1000;
#endif

// A time server on port 37, the port the tray program asks, that accepts
// and then says nothing. On a loopback address of its own, as others may
// serve 127.0.0.1:37 on the same machine. The port is privileged: without
// the right to bind it the test cannot run.
class TSilentPort37 {
public:
  static constexpr const char* kAddress = "127.37.0.1";
  TSilentPort37() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in sin{};
    sin.sin_family = AF_INET;
    sin.sin_port = htons(37);
    sin.sin_addr.s_addr = htonl(0x7F250001);  // kAddress
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&sin), sizeof sin) != 0 || ::listen(fd_, 4) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~TSilentPort37() {
    for (int fd : accepted_) ::close(fd);
    if (fd_ >= 0) ::close(fd_);
  }
  bool Listening() const { return fd_ >= 0; }
  // True once a client has connected (it is then left waiting).
  bool WaitForClient(int timeout_ms) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, timeout_ms) != 1) return false;
    const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return false;
    accepted_.push_back(fd);
    return true;
  }

private:
  int fd_ = -1;
  std::vector<int> accepted_;
};

class ProgramTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    runtime = home.path() + "/runtime";
    config = home.path() + "/config-dir";
    ASSERT_TRUE(QDir().mkpath(runtime));
    ASSERT_EQ(chmod(QFile::encodeName(runtime).constData(), 0700), 0);
    program = QCoreApplication::applicationDirPath() + "/../orvale";
    ASSERT_TRUE(QFile::exists(program)) << program.toStdString();
  }

  void TearDown() override {
    for (auto& process : processes) {
      if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(5000);
      }
    }
  }

  // What every start of the program runs with: the fixture's home, the
  // runtime folder given.
  QProcessEnvironment Environment(const QString& runtime_dir) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.path() + "/xdg-config");
    env.insert("XDG_RUNTIME_DIR", runtime_dir);
    // Never the machine's clock, even as root.
    env.insert("ORVALE_CLOCK", "readonly");
    return env;
  }

  QProcess* Start(const QString& config_dir) {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(Environment(runtime));
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(program, {"--config-dir", config_dir});
    EXPECT_TRUE(process->waitForStarted(5000));
    processes.push_back(std::move(process));
    return processes.back().get();
  }

  // True once the running instance answers on its socket: its event loop
  // runs, start-up is over.
  bool WaitUntilRunning(int timeout_ms = 15000) { return WaitUntilRunningIn(config, timeout_ms); }

  // The same for the instance that keeps its files in `config_dir`.
  bool WaitUntilRunningIn(const QString& config_dir, int timeout_ms = 15000) {
    const QString name = TSingleInstance::SocketName(QString::fromStdString(CanonicalPath(config_dir.toStdString())));
    QDeadlineTimer deadline(timeout_ms);
    while (!deadline.hasExpired()) {
      QLocalSocket socket;
      socket.connectToServer(runtime + "/" + name);
      if (socket.waitForConnected(200)) {
        socket.write("show\n");
        socket.waitForBytesWritten(500);
        if (socket.waitForReadyRead(1000) && socket.readAll().startsWith("ok")) return true;
      }
      QThread::msleep(50);
    }
    return false;
  }

  struct TFinished {
    bool finished = false;
    int status = -1;
    QString err;
  };

  // Runs the program to its end with the fixture's environment, changed by
  // `changes` (a null value removes the variable), and its error output kept.
  TFinished RunToEnd(const std::vector<std::pair<QString, const char*>>& changes, int timeout_ms = 10000) {
    QProcess process;
    QProcessEnvironment env = Environment(runtime);
    for (const auto& [name, value] : changes) {
      if (value)
        env.insert(name, QString::fromUtf8(value));
      else
        env.remove(name);
    }
    process.setProcessEnvironment(env);
    process.start(program, {"--config-dir", config});
    TFinished result;
    if (!process.waitForStarted(5000)) return result;
    result.finished = process.waitForFinished(timeout_ms);
    if (!result.finished) {
      process.kill();
      process.waitForFinished(5000);
      return result;
    }
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
  }

  static void Signal(QProcess* process, int signo) { ::kill(pid_t(process->processId()), signo); }

  std::string File(const char* name) const {
    QFile file(config + "/" + name);
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll().toStdString();
  }

  QTemporaryDir home;
  QString runtime, config, program;
  std::vector<std::unique_ptr<QProcess>> processes;
};

}  // namespace

TEST_F(ProgramTest, EachTerminationSignalClosesWithSaving) {
  std::string list;
  for (const std::string& entry : DefaultServerList()) list += entry + "\r\n";
  for (int signo : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signo);
    QDir(config).removeRecursively();
    QProcess* orvale = Start(config);
    ASSERT_TRUE(WaitUntilRunning());
    Signal(orvale, signo);
    ASSERT_TRUE(orvale->waitForFinished(10000));
    EXPECT_EQ(orvale->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(orvale->exitCode(), 0);
    EXPECT_EQ(File(kServerListFileName), list);
    TIniFile ini((config + "/" + kSettingsFileName).toStdString());
    EXPECT_EQ(ini.ReadInteger("Form", "Left", 0), 258);
    EXPECT_EQ(ini.ReadString("Form5", "Left", "<missing>"), "215");
  }
}

// The start-up get-and-set runs before the event loop: a signal while it
// waits on a silent server, or while its box is up, still ends the program
// at once, and the files are written whole.
TEST_F(ProgramTest, ASignalDuringTheStartUpGetAndSetEndsItPromptlyWithSaving) {
  struct TCase {
    const char* name;
    bool server_selected;  // else the box "Please select the host!" waits
  };
  for (const TCase& c : {TCase{"silent server", true}, TCase{"box up", false}}) {
    SCOPED_TRACE(c.name);
    TSilentPort37 server;
    if (c.server_selected && !server.Listening())
      GTEST_SKIP() << "cannot listen on " << TSilentPort37::kAddress << ":37 (needs root)";
    QDir(config).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(config));
    const std::string list = std::string("[ Silent ]- ") + TSilentPort37::kAddress + "\r\n";
    {
      QFile file(config + "/" + kServerListFileName);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(list.data(), qint64(list.size()));
    }
    {
      TIniFile ini((config + "/" + kSettingsFileName).toStdString());
      ini.WriteBool("Host", "G", true);
      ini.WriteBool("Host", "S", c.server_selected);
      ini.WriteInteger("Edit1", "Text", c.server_selected ? 0 : -1);
      ini.WriteInteger("Form", "Left", 300);
    }
    QProcess* orvale = Start(config);
    if (c.server_selected)
      ASSERT_TRUE(server.WaitForClient(15000)) << "the start-up fetch never connected";
    else
      ASSERT_TRUE(WaitUntilRunning()) << "the box's loop never ran";
    QThread::msleep(200);
    ASSERT_EQ(orvale->state(), QProcess::Running);
    QElapsedTimer since_signal;
    since_signal.start();
    Signal(orvale, SIGTERM);
    if (!orvale->waitForFinished(kPromptlyMs)) {
      ADD_FAILURE() << "still running after " << kPromptlyMs << " ms";
      ASSERT_TRUE(orvale->waitForFinished(15000));
    }
    EXPECT_LT(since_signal.elapsed(), kPromptlyMs);
    EXPECT_EQ(orvale->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(orvale->exitCode(), 0);
    EXPECT_EQ(File(kServerListFileName), list);
    TIniFile ini((config + "/" + kSettingsFileName).toStdString());
    EXPECT_TRUE(ini.ReadBool("Host", "G", false));
    EXPECT_EQ(ini.ReadInteger("Form", "Left", 0), 300);
    EXPECT_EQ(ini.ReadString("Form5", "Left", "<missing>"), "215") << "the settings were not all written";
  }
}

// Start-up carries no sound library and no sound server client: they are
// loaded when a sound first plays.
TEST_F(ProgramTest, TheRunningProgramHasNoSoundLibraryLoaded) {
  QProcess* orvale = Start(config);
  ASSERT_TRUE(WaitUntilRunning());
  QFile maps(QStringLiteral("/proc/%1/maps").arg(orvale->processId()));
  ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
  const QByteArray mapped = maps.readAll();
  for (const char* library : {"libQt6Multimedia", "libpulse", "liborvale_audio"})
    EXPECT_FALSE(mapped.contains(library)) << library << " is loaded at start";
  Signal(orvale, SIGTERM);
  ASSERT_TRUE(orvale->waitForFinished(10000));
}

TEST_F(ProgramTest, SettingsAndListSurviveARestart) {
  ASSERT_TRUE(QDir().mkpath(config));
  {
    QFile list(config + "/" + kServerListFileName);
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("[ A ]- a.example\r\n[ Lab ]- 10.0.0.5\r\n");
  }
  TIniFile((config + "/" + kSettingsFileName).toStdString()).WriteBool("Host", "S", true);
  TIniFile((config + "/" + kSettingsFileName).toStdString()).WriteInteger("Edit1", "Text", 1);
  TIniFile((config + "/" + kSettingsFileName).toStdString()).WriteInteger("Form", "Left", 345);
  for (int run = 0; run < 2; ++run) {
    QProcess* orvale = Start(config);
    ASSERT_TRUE(WaitUntilRunning());
    Signal(orvale, SIGTERM);
    ASSERT_TRUE(orvale->waitForFinished(10000));
  }
  EXPECT_EQ(File(kServerListFileName), "[ A ]- a.example\r\n[ Lab ]- 10.0.0.5\r\n");
  TIniFile ini((config + "/" + kSettingsFileName).toStdString());
  EXPECT_EQ(ini.ReadInteger("Edit1", "Text", -1), 1);
  EXPECT_TRUE(ini.ReadBool("Host", "S", false));
  EXPECT_EQ(ini.ReadInteger("Form", "Left", 0), 345);
}

TEST_F(ProgramTest, ASecondStartHandsOverAndTouchesNoFile) {
  QProcess* first = Start(config);
  ASSERT_TRUE(WaitUntilRunning());
  const QString list = config + "/" + kServerListFileName;
  ASSERT_TRUE(QFile::exists(config));
  const QDateTime before = QFileInfo(config).lastModified();
  // The same place, spelt another way.
  QProcess* second = Start(home.path() + "/./config-dir/");
  ASSERT_TRUE(second->waitForFinished(10000));
  EXPECT_EQ(second->exitCode(), 0);
  EXPECT_FALSE(QFile::exists(list)) << "the second start saved the server list";
  EXPECT_EQ(QFileInfo(config).lastModified(), before);
  EXPECT_EQ(first->state(), QProcess::Running);
  Signal(first, SIGTERM);
  ASSERT_TRUE(first->waitForFinished(10000));
}

// The same place from another runtime folder (another session of the same
// user): the first is found through its place and brought forward, the
// second ends without a word, as from the same folder.
TEST_F(ProgramTest, ASecondStartFromAnotherRuntimeFolderHandsOverToo) {
  QProcess* first = Start(config);
  ASSERT_TRUE(WaitUntilRunning());
  const QString other_runtime = home.path() + "/runtime-2";
  ASSERT_TRUE(QDir().mkpath(other_runtime));
  ASSERT_EQ(chmod(QFile::encodeName(other_runtime).constData(), 0700), 0);
  QProcess second;
  second.setProcessEnvironment(Environment(other_runtime));
  second.start(program, {"--config-dir", config});
  ASSERT_TRUE(second.waitForStarted(5000));
  ASSERT_TRUE(second.waitForFinished(15000));
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(QString::fromUtf8(second.readAllStandardError()), QString());
  EXPECT_EQ(first->state(), QProcess::Running);
  Signal(first, SIGTERM);
  ASSERT_TRUE(first->waitForFinished(10000));
}

// Another settings place is another instance: it runs on its own files, and
// a start for either place brings up its own.
TEST_F(ProgramTest, EachSettingsPlaceHasItsOwnInstance) {
  const QString other = home.path() + "/second-config";
  QProcess* first = Start(config);
  ASSERT_TRUE(WaitUntilRunningIn(config));
  QProcess* second = Start(other);
  ASSERT_TRUE(WaitUntilRunningIn(other)) << "the start for another place did not run";
  EXPECT_EQ(first->state(), QProcess::Running);
  EXPECT_EQ(second->state(), QProcess::Running);
  QProcess* third = Start(other);
  ASSERT_TRUE(third->waitForFinished(10000));
  EXPECT_EQ(third->exitCode(), 0);
  for (QProcess* p : {first, second}) {
    Signal(p, SIGTERM);
    ASSERT_TRUE(p->waitForFinished(10000));
  }
  EXPECT_TRUE(QFile::exists(config + "/" + kSettingsFileName));
  EXPECT_TRUE(QFile::exists(other + "/" + kSettingsFileName));
}

TEST_F(ProgramTest, TenStartsAtOnceLeaveExactlyOneRunning) {
  std::vector<QProcess*> starts;
  starts.reserve(10);
  for (int i = 0; i < 10; ++i) starts.push_back(Start(config));
  ASSERT_TRUE(WaitUntilRunning());
  QDeadlineTimer deadline(20000);
  auto running = [&] {
    int n = 0;
    for (QProcess* p : starts) n += p->state() == QProcess::Running ? 1 : 0;
    return n;
  };
  while (running() > 1 && !deadline.hasExpired()) {
    for (QProcess* p : starts) p->waitForFinished(50);
  }
  ASSERT_EQ(running(), 1);
  for (QProcess* p : starts) {
    if (p->state() == QProcess::Running) {
      Signal(p, SIGTERM);
      ASSERT_TRUE(p->waitForFinished(10000));
    }
    EXPECT_EQ(p->exitCode(), 0);
  }
}

TEST_F(ProgramTest, AKillDuringTheCloseNeverLeavesAHalfWrittenFile) {
  // Files of a finished run, then runs killed at once after being asked to
  // close: each file is the old one or the new one, never a part.
  QProcess* orvale = Start(config);
  ASSERT_TRUE(WaitUntilRunning());
  Signal(orvale, SIGTERM);
  ASSERT_TRUE(orvale->waitForFinished(10000));
  const std::string list = File(kServerListFileName);
  const std::string settings = File(kSettingsFileName);
  ASSERT_NE(settings, "<missing>");
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    orvale = Start(config);
    ASSERT_TRUE(WaitUntilRunning());
    Signal(orvale, SIGTERM);
    QThread::usleep(static_cast<unsigned long>(round) * 400);
    Signal(orvale, SIGKILL);
    ASSERT_TRUE(orvale->waitForFinished(10000));
    EXPECT_EQ(File(kServerListFileName), list);
    EXPECT_EQ(File(kSettingsFileName), settings);
  }
}

// The settings of a close reach the file in one replacement: a kill at any
// moment of the close leaves it wholly as it was or wholly as the close
// writes it, and the next save removes what the killed ones left behind.
TEST_F(ProgramTest, AKillDuringTheCloseLeavesTheOldSettingsOrTheNew) {
  // Every key holds what the program does not take, so the close rewrites
  // each of them; the comment lines make each rewrite take a while.
  std::string old_file;
  for (int i = 0; i < 40000; ++i) old_file += "; filler line " + std::to_string(i) + "\n";
  for (const auto& key : kSettingsKeys) old_file += std::string("[") + key.Section + "]\n" + key.Key + "=x\n";
  ASSERT_TRUE(QDir().mkpath(config));
  const QString settings = config + "/" + kSettingsFileName;
  const auto write_old = [&] {
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(old_file.data(), qint64(old_file.size()));
  };
  write_old();
  QProcess* orvale = Start(config);
  ASSERT_TRUE(WaitUntilRunning());
  QElapsedTimer close_time;
  close_time.start();
  Signal(orvale, SIGTERM);
  ASSERT_TRUE(orvale->waitForFinished(10000));
  const qint64 close_us = close_time.nsecsElapsed() / 1000;
  const std::string new_file = File(kSettingsFileName);
  ASSERT_NE(new_file, old_file);

  int old_seen = 0, new_seen = 0;
  constexpr int kRounds = 30;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    write_old();
    orvale = Start(config);
    ASSERT_TRUE(WaitUntilRunning());
    Signal(orvale, SIGTERM);
    // From the request to well past the time a whole close takes.
    QThread::usleep(static_cast<unsigned long>(close_us * 2 * round / kRounds));
    Signal(orvale, SIGKILL);
    ASSERT_TRUE(orvale->waitForFinished(10000));
    const std::string result = File(kSettingsFileName);
    EXPECT_TRUE(result == old_file || result == new_file) << "a mix of old and new values";
    (result == old_file ? old_seen : new_seen) += 1;
  }
  orvale = Start(config);
  ASSERT_TRUE(WaitUntilRunning());
  Signal(orvale, SIGTERM);
  ASSERT_TRUE(orvale->waitForFinished(10000));
  // No temporary left: only the two files and the instance's lock.
  EXPECT_EQ(QDir(config).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList({QStringLiteral(".orvale.lock"), QString::fromLatin1(kSettingsFileName),
                         QString::fromLatin1(kServerListFileName)}));
  std::cout << "[          ] killed closes: " << old_seen << " left the old settings, " << new_seen << " the new\n";
}

// A save that fails says why, on stderr, and the program's exit status is 1;
// a server list the user cannot read is one of them: it is kept, never
// replaced by an empty list.
TEST_F(ProgramTest, AFailedSaveSaysWhyAndEndsWithStatusOne) {
  const bool root = ::geteuid() == 0;
  const QString list = config + "/" + kServerListFileName;
  const QString settings = config + "/" + kSettingsFileName;
  const QByteArray mine = "[ Mine ]- my.server\r\n";
  const struct {
    const char* name;
    bool unreadable_list;   // root's 0600 list, the program run by another user
    bool settings_blocked;  // a directory where the settings file goes
    int status;
    std::string message;
  } rows[] = {
      {"both saved", false, false, 0, ""},
      {"unreadable list", true, false, 1,
       "Unable to write to " + list.toStdString() +
           ": it could not be read (Permission denied), so it is kept as it is."},
      {"settings blocked", false, true, 1, "Unable to write to " + settings.toStdString() + ": Is a directory."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    QDir(config).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(config));
    QStringList command = {program, "--config-dir", config};
    QString run_runtime = runtime;
    if (row.unreadable_list && root && !OthersCanRun(program)) {
      // A clone in a private directory (mktemp -d) is closed to the user.
      std::cout << "[  SKIPPED ] " << row.name << ": user 65534 cannot run " << program.toStdString()
                << " (a directory above it is closed to other users)\n";
      continue;
    }
    if (row.unreadable_list) {
      QFile file(list);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(mine);
      file.close();
      ASSERT_EQ(::chmod(QFile::encodeName(list).constData(), root ? 0600 : 0), 0);
      if (root) {
        // As a normal user, in that user's own settings place.
        ASSERT_EQ(::chown(QFile::encodeName(config).constData(), 65534, 65534), 0);
        run_runtime = home.path() + "/runtime-nobody";
        ASSERT_TRUE(QDir().mkpath(run_runtime));
        ASSERT_EQ(::chown(QFile::encodeName(run_runtime).constData(), 65534, 65534), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(run_runtime).constData(), 0700), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(home.path()).constData(), 0755), 0);
        command = QStringList({"--reuid", "65534", "--regid", "65534", "--clear-groups"}) + command;
        command.prepend("setpriv");
      }
    }
    if (row.settings_blocked) {
      ASSERT_TRUE(QDir().mkpath(settings));
    }
    QProcess orvale;
    orvale.setProcessEnvironment(Environment(run_runtime));
    orvale.start(command.takeFirst(), command);
    ASSERT_TRUE(orvale.waitForStarted(5000));
    const QString saved_runtime = runtime;
    runtime = run_runtime;
    const bool running = WaitUntilRunning();
    runtime = saved_runtime;
    ASSERT_TRUE(running) << orvale.readAllStandardError().toStdString();
    ::kill(pid_t(orvale.processId()), SIGTERM);
    ASSERT_TRUE(orvale.waitForFinished(10000));
    const QString err = QString::fromUtf8(orvale.readAllStandardError());
    EXPECT_EQ(orvale.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(orvale.exitCode(), row.status) << err.toStdString();
    if (!row.message.empty()) {
      EXPECT_TRUE(err.contains(QString::fromStdString("orvale: " + row.message))) << err.toStdString();
    }
    if (row.unreadable_list) {
      ASSERT_EQ(::chmod(QFile::encodeName(list).constData(), 0600), 0);
      EXPECT_EQ(File(kServerListFileName), mine.toStdString());
      EXPECT_NE(File(kSettingsFileName), "<missing>") << "the other save was lost";
    }
  }
}

// Root run on a folder another user owns (--config-dir, or sudo with that
// user's HOME) reads it but saves nothing there: the links planted in it
// must not make root's close rewrite root's own files. It says so at the
// start and at the close, and runs meanwhile.
TEST_F(ProgramTest, AnotherUsersPlaceIsReadButNeverWritten) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user's folder needs root to make";
  ASSERT_TRUE(QDir().mkpath(config));
  const QString outside = home.path() + "/roots";
  ASSERT_TRUE(QDir().mkpath(outside));
  const QByteArray secret = "[Secret]\nroot's=1\n";
  for (const char* name : {"settings.ini", "list.txt", ".notes.ini.orvale-save-Ab12Cd"}) {
    QFile file(outside + "/" + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(secret);
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(file.fileName()).constData(), 0440), 0);
  }
  const QString settings = config + "/" + kSettingsFileName, list = config + "/" + kServerListFileName;
  ASSERT_EQ(
      ::symlink(QFile::encodeName(outside + "/settings.ini").constData(), QFile::encodeName(settings).constData()), 0);
  ASSERT_EQ(::symlink(QFile::encodeName(outside + "/list.txt").constData(), QFile::encodeName(list).constData()), 0);
  for (const QString& path : {settings, list, config})
    ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), 65534, 65534), 0);

  QProcess orvale;
  orvale.setProcessEnvironment(Environment(runtime));
  orvale.start(program, {"--config-dir", config});
  ASSERT_TRUE(orvale.waitForStarted(5000));
  ASSERT_TRUE(WaitUntilRunning()) << orvale.readAllStandardError().toStdString();
  ::kill(pid_t(orvale.processId()), SIGTERM);
  ASSERT_TRUE(orvale.waitForFinished(10000));
  const std::string err = orvale.readAllStandardError().toStdString();
  const std::string refused = "the folder " + CanonicalPath(config.toStdString()) + " belongs to another user";
  // At the start, and again at the close.
  const std::string said = "orvale: Nothing is saved in " + config.toStdString() + "/: " + refused;
  const auto first = err.find(said);
  ASSERT_NE(first, std::string::npos) << err;
  EXPECT_NE(err.find(said, first + said.size()), std::string::npos) << err;
  EXPECT_EQ(orvale.exitCode(), 1) << "a close that saved nothing is no success";
  for (const char* name : {"settings.ini", "list.txt", ".notes.ini.orvale-save-Ab12Cd"}) {
    QFile file(outside + "/" + name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), secret) << name;
  }
  EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 3);
  EXPECT_EQ(QDir(config).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList({QString::fromLatin1(kSettingsFileName), QString::fromLatin1(kServerListFileName)}));
}

// A clock choice the program does not know is refused before anything runs:
// a typo must not switch setting the clock back on.
TEST_F(ProgramTest, RefusesAnUnknownClockChoice) {
  for (const char* choice : {"readOnly", "read-only", "readonly ", "0", "fake\nreadonly"}) {
    SCOPED_TRACE(choice);
    const TFinished run = RunToEnd({{"ORVALE_CLOCK", choice}});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.startsWith("orvale: ORVALE_CLOCK")) << run.err.toStdString();
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(config)) << "the refused start made its config directory";
  }
}

// Without a display the tray program says what it needs in one line and
// ends with status 1, instead of aborting in the toolkit.
TEST_F(ProgramTest, WithoutADisplayItSaysWhatItNeeds) {
  const struct {
    const char* name;
    const char* session;
    const char* wayland;
    const char* display;
  } rows[] = {
      {"no display at all", nullptr, nullptr, nullptr},
      {"a Wayland session without XWayland", "wayland", "wayland-0", nullptr},
      {"an X display that is not there", "x11", nullptr, ":9876"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const TFinished run = RunToEnd({{"QT_QPA_PLATFORM", nullptr},
                                    {"XDG_SESSION_TYPE", row.session},
                                    {"WAYLAND_DISPLAY", row.wayland},
                                    {"DISPLAY", row.display}});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 1) << run.err.toStdString();
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("desktop session")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("orvale --help")) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(config)) << "the start without a display made its config directory";
  }
}

// One running instance per user, through its private local socket.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <future>
#include <vector>

#include "fixtures/environment.h"
#include "platform/qt/singleinstance.h"

namespace {

using TRole = TSingleInstance::TRole;

// A later start runs in a thread of its own, so that this thread's event
// loop can answer it as the running instance's would.
TRole ClaimElsewhere(const QString& dir, int wait_ms, const QString& place = {}) {
  auto later = std::async(std::launch::async, [dir, wait_ms, place] {
    TSingleInstance instance(dir, place);
    return instance.Claim(wait_ms);
  });
  while (later.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return later.get();
}

// What a raw client gets back for what it sends, then closes: the answer
// the instance wrote before it hung up.
QByteArray SendRaw(const QString& path, const QByteArray& request) {
  QByteArray answer;
  auto reply = std::async(std::launch::async, [path, request, &answer] {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      (void)send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
      // A request without its line end is complete once the writer is done.
      shutdown(fd, SHUT_WR);
      timeval wait{2, 0};
      setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
      char buffer[64];
      for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, n);
    }
    close(fd);
  });
  while (reply.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  reply.get();
  return answer;
}

// The descriptors this process holds.
int OpenDescriptors() {
  return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot).size());
}

// A client that connects and then sends nothing; -1 when the connection is
// not taken (the queue is full).
int ConnectIdle(const QString& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path - 1);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

class SingleInstanceTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0700), 0);
  }
  QTemporaryDir dir;
};

}  // namespace

TEST_F(SingleInstanceTest, ALaterStartAsksTheFirstToComeForward) {
  TSingleInstance first(dir.path());
  ASSERT_EQ(first.Claim(), TRole::Primary);
  int requests = 0;
  QObject::connect(&first, &TSingleInstance::activationRequested, [&requests] { ++requests; });

  EXPECT_EQ(ClaimElsewhere(dir.path(), 2000), TRole::Secondary);
  EXPECT_EQ(ClaimElsewhere(dir.path(), 2000), TRole::Secondary);
  EXPECT_EQ(requests, 2);
  // Only this user may connect.
  struct stat st {};
  ASSERT_EQ(stat(QFile::encodeName(first.SocketPath()).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u);
}

TEST_F(SingleInstanceTest, OnlyTheShowRequestIsAnsweredAndNothingElseStopsTheInstance) {
  TSingleInstance first(dir.path());
  ASSERT_EQ(first.Claim(), TRole::Primary);
  int requests = 0;
  QObject::connect(&first, &TSingleInstance::activationRequested, [&requests] { ++requests; });
  const struct {
    const char* name;
    QByteArray request;
    QByteArray answer;
  } cases[] = {
      {"the request", "show\n", "ok\n"},
      {"another line", "hide\n", ""},
      {"the request without its line end", "show", ""},
      {"the request with more on its line", "show me\n", ""},
      {"nothing", "", ""},
      {"a long line", QByteArray(200, 'x') + "\n", ""},
      {"the request after a long run", QByteArray(100, 'x') + "show\n", ""},
  };
  int expected = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(SendRaw(first.SocketPath(), c.request), c.answer) << c.name;
    if (!c.answer.isEmpty()) ++expected;
    EXPECT_EQ(requests, expected) << c.name;
  }
  // Still there for the next start.
  EXPECT_EQ(ClaimElsewhere(dir.path(), 2000), TRole::Secondary);
}

TEST_F(SingleInstanceTest, ASocketLeftByACrashDoesNotStopTheNextStart) {
  // What a crashed instance leaves: a bound socket file nobody listens on.
  const QByteArray path = QFile::encodeName(dir.path() + "/orvale-instance");
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(fd);
  ASSERT_TRUE(QFile::exists(QString::fromLocal8Bit(path)));

  TSingleInstance next(dir.path());
  EXPECT_EQ(next.Claim(), TRole::Primary);
  EXPECT_EQ(ClaimElsewhere(dir.path(), 2000), TRole::Secondary);
}

TEST_F(SingleInstanceTest, ALiveInstanceThatDoesNotAnswerKeepsItsSocket) {
  TSingleInstance first(dir.path());
  ASSERT_EQ(first.Claim(), TRole::Primary);
  // This thread's event loop does not run: the first instance is busy.
  TSingleInstance later(dir.path());
  EXPECT_EQ(later.Claim(300), TRole::Busy);
  EXPECT_TRUE(QFile::exists(first.SocketPath()));
  EXPECT_EQ(ClaimElsewhere(dir.path(), 2000), TRole::Secondary) << "the first still answers";
}

TEST_F(SingleInstanceTest, TheEndOfTheFirstLetsTheNextBecomeTheInstance) {
  {
    TSingleInstance first(dir.path());
    ASSERT_EQ(first.Claim(), TRole::Primary);
  }
  TSingleInstance next(dir.path());
  EXPECT_EQ(next.Claim(), TRole::Primary);
}

TEST_F(SingleInstanceTest, ADirectoryOpenToOthersIsRefused) {
  ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
  TSingleInstance instance(dir.path());
  EXPECT_EQ(instance.Claim(), TRole::Failed);
  EXPECT_TRUE(instance.Error().contains(QStringLiteral("open to other users"))) << instance.Error().toStdString();
}

TEST_F(SingleInstanceTest, WithoutARuntimeDirectoryAPrivateOneIsUsed) {
  QString error, chosen;
  {
    const fixtures::TScopedEnv none("XDG_RUNTIME_DIR", nullptr);
    chosen = TSingleInstance::PrivateDirectory(&error);
  }
  ASSERT_FALSE(chosen.isEmpty()) << error.toStdString();
  struct stat st {};
  ASSERT_EQ(lstat(QFile::encodeName(chosen).constData(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_uid, geteuid());
  EXPECT_EQ(st.st_mode & 077, 0u);
}

TEST_F(SingleInstanceTest, EachPlaceHasItsOwnInstance) {
  TSingleInstance first(dir.path(), QStringLiteral("/home/u/.config/Orvale"));
  ASSERT_EQ(first.Claim(), TRole::Primary);
  EXPECT_EQ(ClaimElsewhere(dir.path(), 2000, QStringLiteral("/home/u/.config/Orvale")), TRole::Secondary);
  EXPECT_EQ(ClaimElsewhere(dir.path(), 2000, QStringLiteral("/home/u/portable")), TRole::Primary);
  EXPECT_EQ(ClaimElsewhere(dir.path(), 2000), TRole::Primary);
  // A place of any length gives a socket name that fits.
  EXPECT_LT(TSingleInstance::SocketName(QString(4000, QLatin1Char('x'))).size(), 40);
}

// Idle connections neither pile up nor stay: at most kMostPeers are held,
// each closed when it sends nothing within a second, and a real start still
// gets its answer meanwhile.
TEST_F(SingleInstanceTest, IdleConnectionsAreCappedAndClosed) {
  TSingleInstance first(dir.path());
  ASSERT_EQ(first.Claim(), TRole::Primary);
  const int before = OpenDescriptors();
  std::vector<int> clients;
  for (int i = 0; i < 60; ++i) {
    if (const int fd = ConnectIdle(first.SocketPath()); fd >= 0) clients.push_back(fd);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  const int held = OpenDescriptors() - before - int(clients.size());
  EXPECT_LE(held, TSingleInstance::kMostPeers);

  // Each held one is closed within about a second: the client reads its end.
  QDeadlineTimer deadline(5LL * TSingleInstance::kPeerTimeoutMs);
  int ended = 0;
  std::vector<bool> seen(clients.size(), false);
  while (ended < TSingleInstance::kMostPeers && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    for (std::size_t i = 0; i < clients.size(); ++i) {
      char byte;
      if (!seen[i] && recv(clients[i], &byte, 1, MSG_DONTWAIT) == 0) {
        seen[i] = true;
        ++ended;
      }
    }
  }
  EXPECT_GE(ended, TSingleInstance::kMostPeers) << "idle connections kept open";
  EXPECT_EQ(ClaimElsewhere(dir.path(), 5000), TRole::Secondary);
  for (const int fd : clients) close(fd);
}

// Without a private directory in common (another user made the fallback
// directory first, or the starts have different runtime directories), the
// lock in the settings place still keeps a second instance off it.
TEST_F(SingleInstanceTest, ThePlaceLockKeepsASecondInstanceOffThePlace) {
  QTemporaryDir places, taken;
  ASSERT_EQ(chmod(QFile::encodeName(places.path()).constData(), 0700), 0);
  // A directory others may enter and change: no channel there.
  ASSERT_EQ(chmod(QFile::encodeName(taken.path()).constData(), 0777), 0);
  const QString place = places.path() + "/Orvale", other_place = places.path() + "/other";
  ASSERT_TRUE(QDir().mkpath(place));
  ASSERT_TRUE(QDir().mkpath(other_place));

  TSingleInstance first(taken.path(), place);
  ASSERT_EQ(first.Claim(), TRole::Primary);
  EXPECT_TRUE(first.Error().contains(QStringLiteral("open to other users"))) << first.Error().toStdString();
  EXPECT_EQ(ClaimElsewhere(taken.path(), 300, place), TRole::Busy);
  EXPECT_EQ(ClaimElsewhere(dir.path(), 300, place), TRole::Busy) << "a start with a private directory";
  EXPECT_EQ(ClaimElsewhere(taken.path(), 300, other_place), TRole::Primary);
  struct stat st {};
  ASSERT_EQ(lstat(QFile::encodeName(place + "/.orvale.lock").constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A later start with another runtime folder (a second session of the same
// user, sudo -E, a terminal with its own) finds the place's instance
// through its lock and brings it forward, as one with the same folder does.
TEST_F(SingleInstanceTest, ALaterStartWithAnotherRuntimeFolderFindsTheFirstByItsPlace) {
  QTemporaryDir places, other_runtime;
  ASSERT_EQ(chmod(QFile::encodeName(places.path()).constData(), 0700), 0);
  ASSERT_EQ(chmod(QFile::encodeName(other_runtime.path()).constData(), 0700), 0);
  const QString place = places.path() + "/Orvale";
  ASSERT_TRUE(QDir().mkpath(place));
  TSingleInstance first(dir.path(), place);
  ASSERT_EQ(first.Claim(), TRole::Primary);
  int activations = 0;
  QObject::connect(&first, &TSingleInstance::activationRequested, [&activations] { ++activations; });
  EXPECT_EQ(ClaimElsewhere(other_runtime.path(), 2000, place), TRole::Secondary);
  EXPECT_TRUE(QTest::qWaitFor([&activations] { return activations == 1; }, 2000));
  // A lock that names a socket in a folder open to others is not followed.
  QTemporaryDir open_folder;
  ASSERT_EQ(chmod(QFile::encodeName(open_folder.path()).constData(), 0777), 0);
  {
    QFile lock(place + "/.orvale.lock");
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
    lock.write(QFile::encodeName(open_folder.path() + "/orvale-instance"));
  }
  EXPECT_EQ(ClaimElsewhere(other_runtime.path(), 300, place), TRole::Busy);
}

// One instance per user and place on Windows: the named pipe of the user's
// and the lock in the place.
#include <gtest/gtest.h>
#include <windows.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <future>

#include "platform/qt/singleinstance.h"
#include "platform/winapi.h"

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

// What a raw client gets back for what it sends: the answer the instance
// wrote before the client hung up.
QByteArray SendRaw(const QString& pipe, const QByteArray& request) {
  QByteArray answer;
  auto reply = std::async(std::launch::async, [pipe, request, &answer] {
    const std::wstring path = Widen(QString(pipe).replace(QLatin1Char('/'), QLatin1Char('\\')).toStdString());
    const HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    DWORD moved = 0;
    if (!request.isEmpty()) WriteFile(h, request.constData(), DWORD(request.size()), &moved, nullptr);
    // Up to the line end or the instance's hang-up.
    char buffer[64];
    while (!answer.contains('\n') && ReadFile(h, buffer, sizeof buffer, &moved, nullptr) && moved > 0)
      answer.append(buffer, qsizetype(moved));
    CloseHandle(h);
  });
  while (reply.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  reply.get();
  return answer;
}

class SingleInstanceTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  QTemporaryDir dir;
};

}  // namespace

TEST_F(SingleInstanceTest, ALaterStartAsksTheFirstToComeForward) {
  TSingleInstance first(dir.path());
  ASSERT_EQ(first.Claim(), TRole::Primary) << first.Error().toStdString();
  int requests = 0;
  QObject::connect(&first, &TSingleInstance::activationRequested, [&requests] { ++requests; });
  EXPECT_EQ(ClaimElsewhere(dir.path(), 2000), TRole::Secondary);
  EXPECT_EQ(ClaimElsewhere(dir.path(), 2000), TRole::Secondary);
  EXPECT_EQ(requests, 2);
  EXPECT_TRUE(first.SocketPath().startsWith(QStringLiteral("//./pipe/orvale-instance")))
      << first.SocketPath().toStdString();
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
      {"the request with more on its line", "show me\n", ""},
      {"a long line", QByteArray(200, 'x') + "\n", ""},
      {"the request after a long run", QByteArray(100, 'x') + "show\n", ""},
  };
  int expected = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(SendRaw(first.SocketPath(), c.request), c.answer) << c.name;
    if (!c.answer.isEmpty()) ++expected;
    EXPECT_EQ(requests, expected) << c.name;
  }
  EXPECT_EQ(ClaimElsewhere(dir.path(), 2000), TRole::Secondary);
}

TEST_F(SingleInstanceTest, TheEndOfTheFirstLetsTheNextBecomeTheInstance) {
  {
    TSingleInstance first(dir.path());
    ASSERT_EQ(first.Claim(), TRole::Primary);
  }
  TSingleInstance next(dir.path());
  EXPECT_EQ(next.Claim(), TRole::Primary);
  EXPECT_EQ(ClaimElsewhere(dir.path(), 2000), TRole::Secondary);
}

TEST_F(SingleInstanceTest, ALiveInstanceThatDoesNotAnswerIsBusy) {
  TSingleInstance first(dir.path());
  ASSERT_EQ(first.Claim(), TRole::Primary);
  // This thread's event loop does not run: the first instance is busy.
  TSingleInstance later(dir.path());
  EXPECT_EQ(later.Claim(300), TRole::Busy);
  EXPECT_EQ(ClaimElsewhere(dir.path(), 2000), TRole::Secondary) << "the first still answers";
}

TEST_F(SingleInstanceTest, EachPlaceHasItsOwnInstanceAndItsLock) {
  const QString place = dir.path() + "/Orvale", other = dir.path() + "/other";
  ASSERT_TRUE(QDir().mkpath(place));
  ASSERT_TRUE(QDir().mkpath(other));
  TSingleInstance first(dir.path(), place);
  ASSERT_EQ(first.Claim(), TRole::Primary);
  EXPECT_EQ(ClaimElsewhere(dir.path(), 2000, place), TRole::Secondary);
  EXPECT_EQ(ClaimElsewhere(dir.path(), 2000, other), TRole::Primary);
  // A start that finds no channel in common (another directory) still
  // meets the place's lock.
  QTemporaryDir elsewhere;
  EXPECT_EQ(ClaimElsewhere(elsewhere.path(), 300, place), TRole::Busy);
  EXPECT_TRUE(QFileInfo::exists(place + "/.orvale.lock"));
}

// The D-Bus path of the PC clock against a mock of the time service on a
// private bus. The machine's clock is never set: every clock here is told
// that it may not set the clock directly, or is given a stand-in for
// clock_settime.
#include "platform/qt/systemclock_dbus.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QThread>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "fixtures/child_process.h"
#include "fixtures/scratch_dir.h"

namespace {

const QString kService = QStringLiteral("org.freedesktop.timedate1");
const QString kPath = QStringLiteral("/org/freedesktop/timedate1");
const char* const kPython = "/usr/bin/python3";  // Debian's, which has the dbusmock module

using fixtures::Spawn;
using fixtures::Stop;

// Polls on the calling thread every 20 ms and gives up after 15 seconds. The condition may run
// many times, so it must bear being repeated. The steady clock keeps the limit independent of the
// time of day.
template <typename F>
bool WaitFor(F condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    QThread::msleep(20);
  }
  return false;
}

// One private bus for the whole test program: the process's system bus
// connection is made once and then kept, so its address must be set before
// the first use and never change.
class TPrivateBus : public testing::Environment {
public:
  // Runs once, before the first test. A failure here is only noted in problem, and the fixture
  // turns it into a skip of each of its tests.
  void SetUp() override {
    if (::access("/usr/bin/dbus-daemon", X_OK) != 0) {
      problem = "dbus-daemon is not installed";
      return;
    }
    const std::string socket = dir_.File("system_bus_socket");
    daemon_ = Spawn({"/usr/bin/dbus-daemon", "--config-file=/usr/share/dbus-1/session.conf", "--nofork", "--nopidfile",
                     "--address=unix:path=" + socket});
    // The daemon's process exists before its socket does. Connecting too early would fail, and
    // that failed connection would then be the one the process keeps.
    if (daemon_ <= 0 || !WaitFor([&] { return ::access(socket.c_str(), F_OK) == 0; })) {
      problem = "the private bus did not start";
      return;
    }
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + socket).c_str(), 1);
    // The first use of the system bus in this setup, so the connection is made with the address
    // set on the line above.
    if (!QDBusConnection::systemBus().isConnected()) problem = "cannot connect to the private bus";
  }
  void TearDown() override { Stop(daemon_); }

  // Empty when the bus can be used, otherwise the reason that the tests give for skipping.
  std::string problem;

private:
  TScratchDir dir_;
  pid_t daemon_ = -1;
};

// Registered while globals are initialised, so before the tests run. GoogleTest owns and deletes
// the object; this pointer only lets the fixture read problem.
TPrivateBus* bus_environment = static_cast<TPrivateBus*>(testing::AddGlobalTestEnvironment(new TPrivateBus));

class TimedatedTest : public testing::Test {
protected:
  // The tests pass local times and expect UTC, so the zone must not depend on the machine. Berlin
  // is one hour ahead of UTC in January and two in July, and the tests use both. The C library
  // takes up the changed TZ with tzset.
  void SetUp() override {
    if (!bus_environment->problem.empty()) GTEST_SKIP() << bus_environment->problem;
    if (std::system((std::string(kPython) + " -c 'import dbusmock' 2>/dev/null").c_str()) != 0)
      GTEST_SKIP() << kPython << " has no dbusmock module (python3-dbusmock)";
    // Copied, because the setenv below may invalidate the pointer from getenv. A null pointer,
    // given when TZ is unset, must not reach std::string, so it becomes an empty string.
    old_tz_ = std::getenv("TZ") ? std::getenv("TZ") : "";
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
  }
  void TearDown() override {
    // Each test that needs the service starts a mock of its own, so its log of calls starts empty
    // and a method replaced in one test does not reach the next.
    Stop(mock_);
    ::setenv("TZ", old_tz_.c_str(), 1);
    ::tzset();
  }

  void StartMock() {
    mock_ = Spawn({kPython, "-m", "dbusmock", "--template", "timedated"});
    ASSERT_GT(mock_, 0);
    // Spawn returns before Python has claimed the service name. A call sent in that gap would find
    // no service to answer it.
    ASSERT_TRUE(WaitFor([] { return QDBusConnection::systemBus().interface()->isServiceRegistered(kService).value(); }))
        << "the mock time service did not appear";
  }

  // Waits for the reply. An error also comes back as a message, so callers check its type before
  // they use the arguments.
  QDBusMessage CallMock(const QString& method, const QVariantList& args) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, QStringLiteral("org.freedesktop.DBus.Mock"), method);
    call.setArguments(args);
    return QDBusConnection::systemBus().call(call);
  }

  // The arguments of every SetTime call the mock received.
  std::vector<QVariantList> SetTimeCalls() {
    const QDBusMessage reply = CallMock(QStringLiteral("GetMethodCalls"), {QStringLiteral("SetTime")});
    std::vector<QVariantList> calls;
    // ASSERT macros return without a value and so cannot be used in this function. The failure is
    // recorded and an empty list returned; the check also guards the at(0) below.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
      ADD_FAILURE() << "GetMethodCalls: " << reply.errorMessage().toStdString();
      return calls;
    }
    // The reply is an array of structures, each holding a timestamp and an array of variants. Qt
    // hands such a type over undecoded, so it is read here strictly in the order in which it was
    // sent.
    const QDBusArgument list = reply.arguments().at(0).value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
      list.beginStructure();
      // Not used, but it must be read to get to the arguments that follow it.
      qulonglong timestamp = 0;
      list >> timestamp;
      QVariantList args;
      list.beginArray();
      while (!list.atEnd()) {
        QDBusVariant v;
        list >> v;
        args.push_back(v.variant());
      }
      list.endArray();
      list.endStructure();
      calls.push_back(args);
    }
    list.endArray();
    return calls;
  }

  // A clock that must not touch the machine's clock by itself.
  static TDBusSystemClock ServiceOnlyClock() {
    // The first function answers whether the clock may be set directly. The second should then not
    // be reached; if it is, the test fails, and EPERM stands for a kernel that refuses.
    return TDBusSystemClock([] { return false; },
                            [](std::int64_t) {
                              ADD_FAILURE() << "clock_settime path used";
                              return EPERM;
                            });
  }

  pid_t mock_ = -1;
  std::string old_tz_;
};

TEST_F(TimedatedTest, SetTimeGetsUtcMicrosecondsAbsoluteAndInteractive) {
  StartMock();
  TDBusSystemClock clock = ServiceOnlyClock();
  // 12:00:00.250 in Berlin's summer is 10:00:00.250 UTC.
  clock.SetLocalDateTime(2024, 7, 1, 12, 0, 0, 250);
  const std::vector<QVariantList> calls = SetTimeCalls();
  // Stops the test here if the call is missing, since the lines below index into the list.
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].size(), 3);
  // 10:00:00 UTC on that day is 1719828000 seconds after 1970. Times 1,000,000, plus 250,000 for
  // the 250 ms, gives this number.
  EXPECT_EQ(calls[0][0].toLongLong(), 1719828000250000LL);
  EXPECT_EQ(calls[0][1].toBool(), false);  // relative
  EXPECT_EQ(calls[0][2].toBool(), true);   // interactive
}

TEST_F(TimedatedTest, RefusalCarriesTheServicesReason) {
  StartMock();
  // Replaces the mock's SetTime by one that raises an error. The signature xbb is a 64-bit integer
  // and two booleans, the arguments SetTime takes.
  const QDBusMessage added =
      CallMock(QStringLiteral("AddMethod"),
               {kService, QStringLiteral("SetTime"), QStringLiteral("xbb"), QString(),
                QStringLiteral("raise dbus.exceptions.DBusException('Automatic time synchronization is enabled', "
                               "name='org.freedesktop.timedate1.AutomaticTimeSyncEnabled')")});
  ASSERT_EQ(added.type(), QDBusMessage::ReplyMessage) << added.errorMessage().toStdString();
  TDBusSystemClock clock = ServiceOnlyClock();
  try {
    clock.SetLocalDateTime(2024, 1, 15, 13, 0, 0, 0);
    ADD_FAILURE() << "no exception";
  } catch (const ESystemClockError& e) {
    EXPECT_EQ(e.Name(), "org.freedesktop.timedate1.AutomaticTimeSyncEnabled");
    EXPECT_EQ(e.Message(), "Automatic time synchronization is enabled");
  }
  // The call was made, and refused.
  ASSERT_EQ(SetTimeCalls().size(), 1u);
  // 13:00 in Berlin's winter is 12:00 UTC, which is 1705320000 seconds after 1970.
  EXPECT_EQ(SetTimeCalls()[0][0].toLongLong(), 1705320000000000LL);
}

// No mock is started, so nobody owns the service name and the error does not come from the
// service. Only the prefix of its name is checked: rfind from position 0 returns 0 just when the
// name starts with it.
TEST_F(TimedatedTest, NoServiceIsARefusalWithTheBusReason) {
  TDBusSystemClock clock = ServiceOnlyClock();
  try {
    clock.SetLocalDateTime(2024, 1, 15, 13, 0, 0, 0);
    ADD_FAILURE() << "no exception";
  } catch (const ESystemClockError& e) {
    EXPECT_EQ(e.Name().rfind("org.freedesktop.DBus.Error.", 0), 0u) << e.Name();
    EXPECT_FALSE(e.Message().empty());
  }
}

TEST_F(TimedatedTest, DirectSettingIsUsedWhereAllowedAndFallsBackOnEperm) {
  StartMock();
  std::vector<std::int64_t> direct;
  // Captured by reference, so each assignment below changes what the next direct attempt returns.
  int answer = 0;
  TDBusSystemClock clock([] { return true; },
                         [&](std::int64_t usec) {
                           direct.push_back(usec);  // a stand-in: nothing is set
                           return answer;
                         });
  clock.SetLocalDateTime(2024, 7, 1, 12, 0, 0, 0);
  EXPECT_EQ(direct, std::vector<std::int64_t>{1719828000000000LL});
  EXPECT_TRUE(SetTimeCalls().empty());

  // The kernel still says no (a container without the capability): ask the
  // service instead.
  answer = EPERM;
  clock.SetLocalDateTime(2024, 7, 1, 12, 0, 0, 0);
  // The log is not cleared between the steps. This is the first call in it, and the count must
  // still be one after the EINVAL case.
  EXPECT_EQ(SetTimeCalls().size(), 1u);

  // Any other failure is the reason itself.
  answer = EINVAL;
  try {
    clock.SetLocalDateTime(2024, 7, 1, 12, 0, 0, 0);
    ADD_FAILURE() << "no exception";
  } catch (const ESystemClockError& e) {
    EXPECT_EQ(e.Message(), "Invalid argument");
  }
  EXPECT_EQ(SetTimeCalls().size(), 1u);
}

TEST_F(TimedatedTest, BadFieldsAreRefusedBeforeAnyCall) {
  StartMock();
  TDBusSystemClock clock = ServiceOnlyClock();
  EXPECT_THROW(clock.SetLocalDateTime(2023, 2, 29, 0, 0, 0, 0), ESystemClockError);
  EXPECT_TRUE(SetTimeCalls().empty());
}

}  // namespace

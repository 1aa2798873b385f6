// The D-Bus path of the PC clock against a mock of the time service on a
// private bus. The machine's clock is never set: every clock here is told
// that it may not set the clock directly, or is given a stand-in for
// clock_settime.
#include <gtest/gtest.h>

#include <QDBusMessage>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/child_process.h"
#include "fixtures/qt/private_bus.h"
#include "fixtures/scoped_time_zone.h"
#include "platform/qt/systemclock_dbus.h"
#include "platform/qt/timeservice_dbus.h"

namespace {

const QString kService = QStringLiteral("org.freedesktop.timedate1");
const QString kPath = QStringLiteral("/org/freedesktop/timedate1");

using fixtures::TPrivateBus;

// One private system bus for the whole test program.
TPrivateBus* bus_environment = TPrivateBus::Add(TPrivateBus::TKind::System);

class TimedatedTest : public testing::Test {
protected:
  void SetUp() override {
    if (!bus_environment->Problem().empty()) GTEST_SKIP() << bus_environment->Problem();
    if (const std::string problem = fixtures::DbusmockProblem(); !problem.empty()) GTEST_SKIP() << problem;
    zone_.emplace("Europe/Berlin");
  }
  void TearDown() override {
    fixtures::Stop(mock_);
    zone_.reset();
  }

  void StartMock() { bus_environment->StartMock(mock_, "timedated", kService); }

  QDBusMessage CallMock(const QString& method, const QVariantList& args) {
    return bus_environment->CallMock(kService, kPath, method, args);
  }

  // The arguments of every SetTime call the mock received.
  std::vector<QVariantList> SetTimeCalls() {
    return bus_environment->MockCalls(kService, kPath, QStringLiteral("SetTime"));
  }

  // A clock that must not touch the machine's clock by itself; it reads
  // the stand-in's time.
  static TDBusSystemClock ServiceOnlyClock() {
    return TDBusSystemClock([] { return false; }, {[] { return kReading; },
                                                   [](std::int64_t) {
                                                     ADD_FAILURE() << "clock_settime path used";
                                                     return EPERM;
                                                   }});
  }

  // 2024-07-01T10:00:00.250Z, 12:00:00.250 in Berlin's summer.
  static constexpr std::int64_t kReading = 1'719'828'000'250'000'000;

  pid_t mock_ = -1;
  std::optional<fixtures::TScopedTimeZone> zone_;
};

TEST_F(TimedatedTest, SetTimeGetsTheOffsetInMicrosecondsRelativeAndInteractive) {
  StartMock();
  TDBusSystemClock clock = ServiceOnlyClock();
  EXPECT_EQ(DateTimeToUnixMs(clock.Now()), 1'719'835'200'250);  // local: two hours on
  clock.Step(-2'500'400);
  clock.Step(1'999'999'500);
  const std::vector<QVariantList> calls = SetTimeCalls();
  ASSERT_EQ(calls.size(), 2u);
  ASSERT_EQ(calls[0].size(), 3);
  EXPECT_EQ(calls[0][0].toLongLong(), -2'500);  // to the nearest microsecond
  EXPECT_EQ(calls[0][1].toBool(), true);        // relative
  EXPECT_EQ(calls[0][2].toBool(), true);        // interactive
  EXPECT_EQ(calls[1][0].toLongLong(), 2'000'000);
}

// A set nobody asked for asks the service not to ask the user.
TEST_F(TimedatedTest, ASetThatMayNotAskIsNotInteractive) {
  StartMock();
  TDBusSystemClock clock = ServiceOnlyClock();
  clock.SetMayAsk(false);
  clock.Step(1'000'000);
  clock.SetMayAsk(true);
  clock.Step(1'000'000);
  const std::vector<QVariantList> calls = SetTimeCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0][2].toBool(), false);
  EXPECT_EQ(calls[1][2].toBool(), true);
}

TEST_F(TimedatedTest, RefusalCarriesTheServicesReasonAndTellsNoListener) {
  StartMock();
  const QDBusMessage added =
      CallMock(QStringLiteral("AddMethod"),
               {kService, QStringLiteral("SetTime"), QStringLiteral("xbb"), QString(),
                QStringLiteral("raise dbus.exceptions.DBusException('Automatic time synchronization is enabled', "
                               "name='org.freedesktop.timedate1.AutomaticTimeSyncEnabled')")});
  ASSERT_EQ(added.type(), QDBusMessage::ReplyMessage) << added.errorMessage().toStdString();
  TDBusSystemClock clock = ServiceOnlyClock();
  int told = 0;
  const auto listening = clock.OnStep([&told](std::int64_t) { ++told; });
  try {
    clock.Step(3'000'000'000);
    ADD_FAILURE() << "no exception";
  } catch (const ESystemClockError& e) {
    EXPECT_EQ(e.Name(), "org.freedesktop.timedate1.AutomaticTimeSyncEnabled");
    EXPECT_EQ(e.Message(), "Automatic time synchronization is enabled");
  }
  // The call was made, and refused.
  ASSERT_EQ(SetTimeCalls().size(), 1u);
  EXPECT_EQ(SetTimeCalls()[0][0].toLongLong(), 3'000'000);
  EXPECT_EQ(told, 0);
}

TEST_F(TimedatedTest, NoServiceIsARefusalWithTheBusReason) {
  TDBusSystemClock clock = ServiceOnlyClock();
  try {
    clock.Step(1'000'000);
    ADD_FAILURE() << "no exception";
  } catch (const ESystemClockError& e) {
    EXPECT_EQ(e.Name().rfind("org.freedesktop.DBus.Error.", 0), 0u) << e.Name();
    EXPECT_FALSE(e.Message().empty());
  }
}

TEST_F(TimedatedTest, DirectSettingIsUsedWhereAllowedAndFallsBackOnEperm) {
  StartMock();
  std::vector<std::int64_t> direct;
  int answer = 0;
  TDBusSystemClock clock([] { return true; }, {[] { return kReading; },
                                               [&](std::int64_t unix_ns) {
                                                 direct.push_back(unix_ns);  // a stand-in: nothing is set
                                                 return answer;
                                               }});
  clock.Step(-250'000'000);
  EXPECT_EQ(direct, std::vector<std::int64_t>{kReading - 250'000'000});
  EXPECT_TRUE(SetTimeCalls().empty());

  // The kernel still says no (a container without the capability): ask the
  // service instead.
  answer = EPERM;
  clock.Step(-250'000'000);
  EXPECT_EQ(SetTimeCalls().size(), 1u);

  // Any other failure is the reason itself.
  answer = EINVAL;
  try {
    clock.Step(-250'000'000);
    ADD_FAILURE() << "no exception";
  } catch (const ESystemClockError& e) {
    EXPECT_EQ(e.Message(), "Invalid argument");
  }
  EXPECT_EQ(SetTimeCalls().size(), 1u);
}

TEST_F(TimedatedTest, AStepOutOfRangeIsRefusedBeforeAnyCall) {
  StartMock();
  TDBusSystemClock clock = ServiceOnlyClock();
  EXPECT_THROW(clock.Step(kMaxStepNs + 1), ESystemClockError);
  EXPECT_TRUE(SetTimeCalls().empty());
}

}  // namespace

// Whether the service says the clock is synchronised: NTPSynchronized alone
// (NTP only says a daemon is switched on); no service says nothing.
TEST_F(TimedatedTest, TellsWhetherTheServiceSaysTheClockIsSynchronised) {
  EXPECT_EQ(TimedatedSynchronized(), std::nullopt);
  StartMock();
  const struct { bool ntp, synchronized; } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const auto& c : cases) {
    const QDBusMessage updated = CallMock(
        QStringLiteral("UpdateProperties"),
        {kService, QVariantMap{{QStringLiteral("NTP"), c.ntp}, {QStringLiteral("NTPSynchronized"), c.synchronized}}});
    ASSERT_EQ(updated.type(), QDBusMessage::ReplyMessage) << updated.errorMessage().toStdString();
    EXPECT_EQ(TimedatedSynchronized(), c.synchronized) << c.ntp << " " << c.synchronized;
  }
}

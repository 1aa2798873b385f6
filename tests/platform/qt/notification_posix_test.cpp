// Desktop notifications against a mock notification service on a private
// session bus, and with no service at all.
#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QTest>
#include <string>
#include <vector>

#include "fixtures/child_process.h"
#include "fixtures/qt/private_bus.h"
#include "platform/qt/notification.h"

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

using fixtures::TPrivateBus;

// One private session bus for the test program.
TPrivateBus* session_bus = TPrivateBus::Add(TPrivateBus::TKind::Session);

class NotificationTest : public testing::Test {
protected:
  void SetUp() override {
    if (!session_bus->Problem().empty()) GTEST_SKIP() << session_bus->Problem();
    if (!QDBusConnection::sessionBus().isConnected()) GTEST_SKIP() << "cannot connect to the private bus";
  }
  void TearDown() override { fixtures::Stop(mock_); }

  void StartMock() {
    if (const std::string problem = fixtures::DbusmockProblem(); !problem.empty()) GTEST_SKIP() << problem;
    session_bus->StartMock(mock_, "notification_daemon", kService);
  }

  // The arguments of every call of `method` the mock received.
  std::vector<QVariantList> Calls(const QString& method) { return session_bus->MockCalls(kService, kPath, method); }

  pid_t mock_ = -1;
};

TEST_F(NotificationTest, OneNoticeWithItsTextsUntilClosed) {
  StartMock();
  TDesktopNotification notice(QStringLiteral("Orvale"));
  notice.Show(QStringLiteral("Your alarm clock is ringing"), QStringLiteral("07:30:00"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return notice.Id() != 0; }, 5000)) << "no answer from the service";
  const std::vector<QVariantList> notifies = Calls(QStringLiteral("Notify"));
  ASSERT_EQ(notifies.size(), 1u);
  ASSERT_EQ(notifies[0].size(), 8);
  EXPECT_EQ(notifies[0][0].toString(), "Orvale");
  EXPECT_EQ(notifies[0][1].toUInt(), 0u);  // a new notice, replacing none
  EXPECT_EQ(notifies[0][3].toString(), "Your alarm clock is ringing");
  EXPECT_EQ(notifies[0][4].toString(), "07:30:00");
  EXPECT_EQ(notifies[0][7].toInt(), 0);  // stays until closed

  const uint id = notice.Id();
  notice.Close();
  EXPECT_EQ(notice.Id(), 0u);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Calls(QStringLiteral("CloseNotification")).size() == 1; }, 5000));
  EXPECT_EQ(Calls(QStringLiteral("CloseNotification"))[0][0].toUInt(), id);
  // Nothing more to close. The mock takes one connection's calls in order,
  // so once a later notice has come, a second close would have come before.
  notice.Close();
  notice.Show(QStringLiteral("Later"), QString());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Calls(QStringLiteral("Notify")).size() == 2; }, 5000));
  EXPECT_EQ(Calls(QStringLiteral("CloseNotification")).size(), 1u);
}

// An alarm is critical and stays; a notice (a new or full moon) is of
// normal urgency and goes after the desktop's own time-out.
TEST_F(NotificationTest, AnAlarmIsCriticalAndStaysANoticeIsNormalAndExpires) {
  StartMock();
  TDesktopNotification alarm(QStringLiteral("Orvale"), TNoticeKind::Alarm);
  TDesktopNotification phase(QStringLiteral("Orvale"), TNoticeKind::Notice);
  alarm.Show(QStringLiteral("Your alarm clock is ringing"), QStringLiteral("07:30:00"));
  phase.Show(QStringLiteral("Full moon now, 01:36"), QString());
  ASSERT_TRUE(QTest::qWaitFor([&] { return alarm.Id() != 0 && phase.Id() != 0; }, 5000));
  const std::vector<QVariantList> notifies = Calls(QStringLiteral("Notify"));
  ASSERT_EQ(notifies.size(), 2u);
  const struct {
    const char* summary;
    int urgency;
    int expires;
  } rows[] = {{"Your alarm clock is ringing", 2, 0}, {"Full moon now, 01:36", 1, -1}};
  for (std::size_t i = 0; i < 2; ++i) {
    ASSERT_EQ(notifies[i].size(), 8);
    EXPECT_EQ(notifies[i][3].toString(), rows[i].summary);
    const QVariantMap hints = qdbus_cast<QVariantMap>(notifies[i][6]);
    EXPECT_EQ(hints.value(QStringLiteral("urgency")).toInt(), rows[i].urgency) << rows[i].summary;
    EXPECT_EQ(notifies[i][7].toInt(), rows[i].expires) << rows[i].summary;
  }
}

TEST_F(NotificationTest, AClosedBeforeTheServiceAnsweredIsClosedWhenItDoes) {
  StartMock();
  TDesktopNotification notice(QStringLiteral("Orvale"));
  notice.Show(QStringLiteral("Your alarm clock is ringing"), QStringLiteral("07:30:00"));
  notice.Close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Calls(QStringLiteral("CloseNotification")).size() == 1; }, 5000))
      << "the notice stays on screen";
  EXPECT_EQ(notice.Id(), 0u);
}

TEST_F(NotificationTest, WithoutAServiceNothingHappensAndNothingFails) {
  TDesktopNotification notice(QStringLiteral("Orvale"));
  notice.Show(QStringLiteral("Your alarm clock is ringing"), QStringLiteral("07:30:00"));
  // The bus answers in order: when the answer to a later call of ours has
  // been delivered, the refusal of the notice has been too.
  bool later_answered = false;
  QDBusPendingCallWatcher later(QDBusConnection::sessionBus().asyncCall(
      QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("GetServerInformation"))));
  QObject::connect(&later, &QDBusPendingCallWatcher::finished, [&] { later_answered = true; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return later_answered; }, 5000));
  EXPECT_TRUE(later.isError());
  EXPECT_EQ(notice.Id(), 0u);
  notice.Close();
  notice.Show(QStringLiteral("Again"), QString());  // a refused notice leaves nothing pending
  notice.Close();
}

}  // namespace

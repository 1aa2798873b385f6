// Desktop notifications against a mock notification service on a private
// session bus, and with no service at all.
#include "platform/qt/notification.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QTest>
#include <cstdlib>
#include <string>
#include <vector>

#include "fixtures/child_process.h"
#include "fixtures/scratch_dir.h"

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const char* const kPython = "/usr/bin/python3";  // Debian's, which has the dbusmock module

using fixtures::Spawn;
using fixtures::Stop;

// One private session bus for the test program. The bus library reads the
// addresses of all buses once, at the first connection to any of them, so
// this one is set when the test program loads, before any test connects.
class TPrivateSessionBus : public testing::Environment {
public:
  // dir_ is declared before socket_ and so exists when the path is taken from it. The final 1 in
  // setenv replaces an inherited address, which keeps the tests off the desktop's real bus.
  TPrivateSessionBus() : socket_(dir_.File("session_bus_socket")) {
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socket_).c_str(), 1);
  }
  void SetUp() override {
    // A missing or silent daemon is only noted in `problem`; the fixture's SetUp then skips each
    // test with that text.
    if (::access("/usr/bin/dbus-daemon", X_OK) != 0) {
      problem = "dbus-daemon is not installed";
      return;
    }
    // With --nofork the daemon stays the process that was spawned, so daemon_ is the one to stop
    // at the end.
    daemon_ = Spawn({"/usr/bin/dbus-daemon", "--config-file=/usr/share/dbus-1/session.conf", "--nofork", "--nopidfile",
                     "--address=unix:path=" + socket_});
    if (daemon_ <= 0 || !QTest::qWaitFor([&] { return ::access(socket_.c_str(), F_OK) == 0; }, 15000))
      problem = "the private bus did not start";
  }
  // Runs even when SetUp gave up early, so Stop can be handed the initial -1.
  void TearDown() override { Stop(daemon_); }

  std::string problem;

private:
  TScratchDir dir_;
  std::string socket_;
  pid_t daemon_ = -1;
};

// Built during static initialisation, before main. GoogleTest owns the environment and deletes it;
// this pointer only lends the fixture access to `problem`.
TPrivateSessionBus* session_bus =
    static_cast<TPrivateSessionBus*>(testing::AddGlobalTestEnvironment(new TPrivateSessionBus));

class NotificationTest : public testing::Test {
protected:
  void SetUp() override {
    if (!session_bus->problem.empty()) GTEST_SKIP() << session_bus->problem;
    // The environment's SetUp has run by now, so the daemon is listening when the first connection
    // is made here.
    if (!QDBusConnection::sessionBus().isConnected()) GTEST_SKIP() << "cannot connect to the private bus";
  }
  void TearDown() override { Stop(mock_); }

  void StartMock() {
    if (std::system((std::string(kPython) + " -c 'import dbusmock' 2>/dev/null").c_str()) != 0)
      GTEST_SKIP() << kPython << " has no dbusmock module (python3-dbusmock)";
    mock_ = Spawn({kPython, "-m", "dbusmock", "--session", "--template", "notification_daemon"});
    ASSERT_GT(mock_, 0);
    // Spawn returns before the mock has claimed its name, and a notice sent in that gap would find
    // no service; so the bus is asked until the name has an owner.
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(kService).value(); }, 15000))
        << "the mock notification service did not appear";
  }

  // The arguments of every call of `method` the mock received.
  std::vector<QVariantList> Calls(const QString& method) {
    // The mock records what it receives and hands it out through an interface of its own, on the
    // same service and path as the notifications.
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, QStringLiteral("org.freedesktop.DBus.Mock"),
                                                       QStringLiteral("GetMethodCalls"));
    call << method;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
    std::vector<QVariantList> calls;
    // A failed query marks the test as failed but doesn't stop it; the caller gets an empty list.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
      ADD_FAILURE() << "GetMethodCalls: " << reply.errorMessage().toStdString();
      return calls;
    }
    // The reply is an array of structures, each a timestamp and an array of variants. It is read
    // as a stream, so the unused timestamp must still be taken out, and atEnd speaks of the
    // innermost container opened.
    const QDBusArgument list = reply.arguments().at(0).value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
      list.beginStructure();
      qulonglong timestamp = 0;
      list >> timestamp;
      QVariantList args;
      list.beginArray();
      while (!list.atEnd()) {
        QDBusVariant v;
        list >> v;
        // Unwrapped here, so that the tests can call toString or toUInt on an argument directly.
        args.push_back(v.variant());
      }
      list.endArray();
      list.endStructure();
      calls.push_back(args);
    }
    list.endArray();
    return calls;
  }

  pid_t mock_ = -1;
};

TEST_F(NotificationTest, OneNoticeWithItsTextsUntilClosed) {
  StartMock();
  TDesktopNotification notice(QStringLiteral("Orvale"));
  notice.Show(QStringLiteral("Your alarm clock is ringing"), QStringLiteral("07:30:00"));
  // Id stays 0 until the service's answer is handled, which needs the event loop that qWaitFor
  // runs.
  ASSERT_TRUE(QTest::qWaitFor([&] { return notice.Id() != 0; }, 5000)) << "no answer from the service";
  const std::vector<QVariantList> notifies = Calls(QStringLiteral("Notify"));
  ASSERT_EQ(notifies.size(), 1u);
  ASSERT_EQ(notifies[0].size(), 8);
  EXPECT_EQ(notifies[0][0].toString(), "Orvale");
  EXPECT_EQ(notifies[0][1].toUInt(), 0u);  // a new notice, replacing none
  EXPECT_EQ(notifies[0][3].toString(), "Your alarm clock is ringing");
  EXPECT_EQ(notifies[0][4].toString(), "07:30:00");
  EXPECT_EQ(notifies[0][7].toInt(), 0);  // stays until closed

  // Kept now because Close resets Id to 0, and the number is needed to check which notice was
  // closed.
  const uint id = notice.Id();
  notice.Close();
  EXPECT_EQ(notice.Id(), 0u);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Calls(QStringLiteral("CloseNotification")).size() == 1; }, 5000));
  EXPECT_EQ(Calls(QStringLiteral("CloseNotification"))[0][0].toUInt(), id);
  // Nothing more to close.
  notice.Close();
  // Polling can't show that a call stays away, so a fixed time passes before the count is checked
  // to be still 1.
  QTest::qWait(100);
  EXPECT_EQ(Calls(QStringLiteral("CloseNotification")).size(), 1u);
}

TEST_F(NotificationTest, AClosedBeforeTheServiceAnsweredIsClosedWhenItDoes) {
  StartMock();
  TDesktopNotification notice(QStringLiteral("Orvale"));
  notice.Show(QStringLiteral("Your alarm clock is ringing"), QStringLiteral("07:30:00"));
  // No event loop runs between Show and Close, so the id isn't known yet; the close can go out
  // only once the answer has brought it.
  notice.Close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Calls(QStringLiteral("CloseNotification")).size() == 1; }, 5000))
      << "the notice stays on screen";
  EXPECT_EQ(notice.Id(), 0u);
}

TEST_F(NotificationTest, WithoutAServiceNothingHappensAndNothingFails) {
  TDesktopNotification notice(QStringLiteral("Orvale"));
  notice.Show(QStringLiteral("Your alarm clock is ringing"), QStringLiteral("07:30:00"));
  // No mock was started here. The wait runs the event loop, so a refusal from the bus can be
  // delivered before Id is checked, and Close is then called with no notice open.
  QTest::qWait(200);
  EXPECT_EQ(notice.Id(), 0u);
  notice.Close();
}

}  // namespace

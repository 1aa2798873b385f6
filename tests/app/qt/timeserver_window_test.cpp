// "Get Time" and "Set Time" with the real time protocol and SNTP clients
// against the scripted loopback servers; the command line beside them.
#include <QPushButton>
#include <QTest>
#include <iostream>
#include <optional>
#include <sstream>

#include "cli/cli.h"
#include "fixtures/scoped_time_zone.h"
#include "fixtures/sntp_server.h"
#include "fixtures/time_server.h"
#include "mainwindow_fixture.h"
#include "timekeeping/builddate.h"
#include "timekeeping/timesource.h"

namespace {

// Fetches time over real loopback sockets from scripted servers, while a fake clock records each
// setting instead of changing the PC's. A test builds the server's answer from a UTC time, points
// time_source at a client, writes a server list with the matching entry and then calls Create().
// The fetch is started by a click or a direct call and awaited with WaitForGet, or it runs as part
// of start-up. The label, the message boxes and the recorded clock calls show the outcome, and one
// test holds the label against the command line's output.
constexpr std::uint32_t kSecondsFrom1900To1970 = 2208988800u;

// Gives the 32-bit count of seconds since 1900 that the time protocol sends. The division drops
// the milliseconds, and the cast keeps the low 32 bits, which start again from 0 in February 2036.
// For 2024-03-10 12:00:05 the Unix time 1710072005 becomes 3919060805.
std::uint32_t ProtocolSeconds(TDateTime utc) {
  return static_cast<std::uint32_t>(DateTimeToUnixMs(utc) / 1000 + kSecondsFrom1900To1970);
}

}  // namespace

class TimeServerWindowTest : public MainWindowTest {
protected:
  void SetUp() override {
    // GoogleTest calls only the overriding SetUp, so the base class's has to be called here, and
    // before the list is written to the fixture's path.
    MainWindowTest::SetUp();
    // A single entry, so index 0 selects it. It names no port; the tests hand the scripted
    // server's port to the client instead.
    WriteFile(paths.ServerListFile, "[ This computer ]- 127.0.0.1\r\n");
  }
  // POSIX zone strings count hours west of Greenwich as positive, so -1 lies east of it. As a
  // member the zone is in force before SetUp runs and until the test object is destroyed.
  fixtures::TScopedTimeZone zone{"XXX-1"};  // UTC+1 all year
};

TEST_F(TimeServerWindowTest, GetShowsTheServersLocalTimeAndSetMovesTheClockByTheOffset) {
  // The expected local times are an hour ahead of UTC only where the process really takes its zone
  // from TZ.
  ORVALE_SKIP_UNLESS_ZONE_FOLLOWS_TZ();
  // The server says 12:00:05 UTC, that is 13:00:05 here; the PC says 13:00:00.
  fixtures::TTimeServer server(
      fixtures::TReply::Seconds(ProtocolSeconds(EncodeDate(2024, 3, 10) + EncodeTime(12, 0, 5, 0))));
  TTimeClientSource client(server.Port());
  // Only the address is handed over, so the client has to stay alive for as long as a fetch can
  // use it.
  time_source = &client;
  clock.SetNow(EncodeDate(2024, 3, 10) + EncodeTime(13, 0, 0, 0));
  Create();
  UserSelects(0);
  QTest::mouseClick(Child<QPushButton>("Button1"), Qt::LeftButton);
  WaitForGet();
  EXPECT_EQ(server.Connections(), 1);
  // The number in brackets is server minus PC in seconds: 13:00:05 - 13:00:00 = 5. The time
  // protocol carries whole seconds, so no decimals are shown.
  EXPECT_EQ(Label2(),
            QString::fromLocal8Bit(DateTimeToStr(EncodeDate(2024, 3, 10) + EncodeTime(13, 0, 5, 0))) + " (5)");
  ASSERT_TRUE(SetEnabled());
  QTest::mouseClick(Child<QPushButton>("Button2"), Qt::LeftButton);
  ASSERT_EQ(clock.SetCalls().size(), 1u);
  EXPECT_EQ(clock.SetCalls()[0].Hour, 13);
  EXPECT_EQ(clock.SetCalls()[0].Second, 5);
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(TimeServerWindowTest, ServersThatFailOrAnswerWronglyGiveTheWarningAndNoClockChange) {
  fixtures::TRefusingPort refused;
  // A time protocol answer is exactly four bytes. Three are too few, five too many, and the last
  // server breaks the connection after two.
  fixtures::TTimeServer short_reply(fixtures::TReply::Bytes({0xE9, 0x9B, 0x6D}));
  fixtures::TTimeServer long_reply(fixtures::TReply::Bytes({0xE9, 0x9B, 0x6D, 0x00, 0x01}));
  fixtures::TTimeServer reset(fixtures::TReply::Bytes({0xE9, 0x9B}).Reset());
  for (std::uint16_t port : {refused.Port(), short_reply.Port(), long_reply.Port(), reset.Port()}) {
    SCOPED_TRACE(port);
    TTimeClientSource client(port);
    time_source = &client;
    boxes.shown.clear();
    Create();
    UserSelects(0);
    form->GetSetTime1Click();
    WaitForGet();
    // The size is asserted because the next line reads element 0, which an empty vector does not
    // have.
    ASSERT_EQ(Texts(TMessageKind::Warning).size(), 1u);
    EXPECT_TRUE(Texts(TMessageKind::Warning)[0].startsWith(QStringLiteral("Error occured while trying connect")));
    EXPECT_EQ(Label2(), QString());
    EXPECT_TRUE(clock.SetCalls().empty());
    program.reset();
  }
}

namespace {

// Milliseconds times 1000000 are the nanoseconds the conversion takes, so a fraction such as 250
// ms is kept, unlike in ProtocolSeconds.
TNtpTimestamp NtpAt(TDateTime utc) { return UnixNanosecondsToNtp(DateTimeToUnixMs(utc) * 1000000); }

}  // namespace

TEST_F(TimeServerWindowTest, AnSntpEntryShowsMillisecondsAndSetAppliesThemToTheMillisecond) {
  ORVALE_SKIP_UNLESS_ZONE_FOLLOWS_TZ();
  // The server says 12:00:01.250 UTC, 13:00:01.250 here; the PC 13:00:00.
  const TDateTime utc = EncodeDate(2024, 3, 10) + EncodeTime(12, 0, 1, 250);
  // The receive and the transmit timestamp are the same, so the server seems to spend no time
  // between them and the offset comes out as exactly 1250 ms.
  fixtures::TSntpServer server(fixtures::TSntpReply::At(NtpAt(utc), NtpAt(utc)));
  WriteFile(paths.ServerListFile, "[ Pool ]- ntp://127.0.0.1:" + std::to_string(server.Port()) + "\r\n");
  TTimeClientSource client;
  time_source = &client;
  clock.SetNow(EncodeDate(2024, 3, 10) + EncodeTime(13, 0, 0, 0));
  Create();
  UserSelects(0);
  QTest::mouseClick(Child<QPushButton>("Button1"), Qt::LeftButton);
  WaitForGet();
  EXPECT_EQ(Label2(),
            QString::fromLocal8Bit(DateTimeToStr(EncodeDate(2024, 3, 10) + EncodeTime(13, 0, 1, 250))) + " (1.250)");
  EXPECT_EQ(form->Workflow().TimeOffsetMs(), 1250);
  QTest::mouseClick(Child<QPushButton>("Button2"), Qt::LeftButton);
  ASSERT_EQ(clock.SetCalls().size(), 1u);
  const auto& set = clock.SetCalls()[0];
  EXPECT_EQ((std::vector<int>{set.Year, set.Month, set.Day, set.Hour, set.Minute, set.Second, set.Millisecond}),
            (std::vector<int>{2024, 3, 10, 13, 0, 1, 250}));
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(TimeServerWindowTest, TheWindowAndTheCommandLineShowTheSameLabel) {
  // Both servers say 12:00:05 UTC; the PC is off by halves and odd
  // milliseconds.
  const TDateTime utc = EncodeDate(2024, 3, 10) + EncodeTime(12, 0, 5, 0);
  fixtures::TTimeServer time_server(fixtures::TReply::Seconds(ProtocolSeconds(utc)));
  fixtures::TSntpServer sntp_server(fixtures::TSntpReply::At(NtpAt(utc), NtpAt(utc)));
  const std::string hosts[] = {"127.0.0.1:" + std::to_string(time_server.Port()),
                               "ntp://127.0.0.1:" + std::to_string(sntp_server.Port())};
  // Milliseconds of the PC past 13:00:00, against the server's 5000. The offsets are 1500, 2500,
  // 3500, -2500, -1500, 42 and 0 ms: halves of both signs, above odd and even seconds, where two
  // ways of rounding to whole seconds would part.
  for (const int pc_ms : {3500, 2500, 1500, 7500, 6500, 4958, 5000}) {
    for (const std::string& host : hosts) {
      SCOPED_TRACE(host + " " + std::to_string(pc_ms));
      // rfind with position 0 can match only at the very start, so this tests for the prefix. Any
      // result but 0 means a time protocol host.
      const bool rfc868 = host.rfind("ntp://", 0) != 0;
      const std::string entry_host = rfc868 ? "127.0.0.1" : host;
      clock.SetNow(EncodeDate(2024, 3, 10) + EncodeTime(13, 0, 0, 0) + pc_ms / 86400000.0);

      WriteFile(paths.ServerListFile, "[ Lab ]- " + entry_host + "\r\n");
      TTimeClientSource client(rfc868 ? std::optional<std::uint16_t>(time_server.Port()) : std::nullopt);
      time_source = &client;
      Create();
      UserSelects(0);
      form->Button1Click();
      WaitForGet();
      const std::string shown = Label2().toLocal8Bit().toStdString();
      ASSERT_FALSE(shown.empty());
      // The label has been copied, so the window can go before the command line asks the same
      // server with the same PC time.
      program.reset();

      std::ostringstream out;
      auto* old_out = std::cout.rdbuf(out.rdbuf());
      std::vector<std::string> args{entry_host};
      if (rfc868) args.insert(args.end(), {"--port", std::to_string(time_server.Port())});
      const int status = RunTimeCommand(args, clock, build_date);
      // The old buffer is put back before the checks and before out is destroyed, or std::cout
      // would keep writing into a buffer that no longer exists.
      std::cout.rdbuf(old_out);
      EXPECT_EQ(status, kExitOk);
      // The command line adds the delay and the stratum of an SNTP server.
      EXPECT_EQ(out.str(), shown + (rfc868 ? "" : " delay 0.000 stratum 2") + "\n");
    }
  }
}

TEST_F(TimeServerWindowTest, AtStartUpAnImpossibleOrFarTimeNeverSetsTheClock) {
  ORVALE_SKIP_UNLESS_ZONE_FOLLOWS_TZ();
  // The program as built; the PC a month after its build date at 13:00
  // local, 12:00 UTC.
  build_date = ProgramBuildDate();
  const TDateTime pc = build_date + 30 + EncodeTime(13, 0, 0, 0);
  // One hour as a fraction of a day, matching the fixture's zone of UTC+1.
  const TDateTime utc = pc - 1.0 / 24;
  const double s = 1.0 / 86400;
  fixtures::TTimeServer zeros(fixtures::TReply::Bytes({0, 0, 0, 0}));   // an unset server
  fixtures::TTimeServer one(fixtures::TReply::Bytes({0, 0, 0, 1}));     // 2036-02-07
  fixtures::TTimeServer epoch(fixtures::TReply::Seconds(0x83AA7E80u));  // 1970-01-01
  fixtures::TTimeServer far(fixtures::TReply::Seconds(ProtocolSeconds(utc + 2000 * s)));
  fixtures::TTimeServer near(fixtures::TReply::Seconds(ProtocolSeconds(utc - 600 * s)));
  fixtures::TSntpServer sntp_epoch(fixtures::TSntpReply::At({0x83AA7E80u, 0}, {0x83AA7E80u, 0}));
  // An honest transmit timestamp, a receive timestamp of 1968: the offset
  // would step the clock back decades.
  fixtures::TSntpServer sntp_1968(fixtures::TSntpReply::At({0x80000000u, 0}, NtpAt(utc)));
  // These two lie half a second to either side of 1000 s, one ahead and one behind, so together
  // with their rows they pin the limit and that it counts in both directions.
  const TDateTime far_sntp = utc + 1000.5 * s, near_sntp = utc - 999.5 * s;
  fixtures::TSntpServer sntp_far(fixtures::TSntpReply::At(NtpAt(far_sntp), NtpAt(far_sntp)));
  fixtures::TSntpServer sntp_near(fixtures::TSntpReply::At(NtpAt(near_sntp), NtpAt(near_sntp)));
  // Refused is treated like a failed connection, held shows the time but leaves the setting to the
  // user, and set changes the clock without a window.
  enum TOutcome { kRefused, kHeld, kSet };
  const struct {
    const char* what;
    std::uint16_t tcp_port;  // 0 for an SNTP server
    std::uint16_t udp_port;
    TOutcome outcome;
  } rows[] = {
      {"zeros: no answer", zeros.Port(), 0, kRefused},
      {"one: 2036, far off", one.Port(), 0, kHeld},
      {"1970: before the build", epoch.Port(), 0, kRefused},
      {"2000 s ahead", far.Port(), 0, kHeld},
      {"600 s behind", near.Port(), 0, kSet},
      {"SNTP 1970", 0, sntp_epoch.Port(), kRefused},
      {"SNTP received in 1968", 0, sntp_1968.Port(), kRefused},
      {"SNTP 1000.5 s ahead", 0, sntp_far.Port(), kHeld},
      {"SNTP 999.5 s behind", 0, sntp_near.Port(), kSet},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Held and set rows leave a recorded call and a changed clock behind, so every row begins
    // again from the same PC time and an empty record.
    clock.Reset(pc);
    boxes.shown.clear();
    const std::string host = row.udp_port ? "ntp://127.0.0.1:" + std::to_string(row.udp_port) : "127.0.0.1";
    WriteFile(paths.ServerListFile, "[ Lab ]- " + host + "\r\n");
    WriteFile(paths.SettingsFile, "[Host]\nS=1\nG=1\n[Edit1]\nText=0\n");
    TTimeClientSource client(row.tcp_port ? std::optional<std::uint16_t>(row.tcp_port) : std::nullopt);
    time_source = &client;
    Create();
    QCoreApplication::processEvents();
    switch (row.outcome) {
      case kRefused:
        EXPECT_TRUE(clock.SetCalls().empty());
        EXPECT_EQ(Label2(), QString());
        ASSERT_EQ(Texts(TMessageKind::Warning).size(), 1u);
        EXPECT_TRUE(Texts(TMessageKind::Warning)[0].startsWith(QStringLiteral("Error occured while trying connect")));
        break;
      case kHeld:
        // The window with the time and the offset, the warning over it,
        // and "Set Time" for the user.
        EXPECT_TRUE(clock.SetCalls().empty());
        EXPECT_TRUE(form->isVisible());
        EXPECT_NE(Label2(), QString());
        EXPECT_TRUE(SetEnabled());
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].Kind, TMessageKind::Warning);
        EXPECT_EQ(boxes.shown[0].Text, QString::fromLatin1(kOffsetHeldMessage));
        EXPECT_TRUE(boxes.shown[0].AnyWindowVisible);
        // The limit binds only the automatic setting: once the user clicks, the held time is
        // applied.
        QTest::mouseClick(Child<QPushButton>("Button2"), Qt::LeftButton);
        EXPECT_EQ(clock.SetCalls().size(), 1u);
        break;
      case kSet:
        EXPECT_EQ(clock.SetCalls().size(), 1u);
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_FALSE(form->isVisible());
        break;
    }
    // The program goes before the client it uses, which is destroyed at the end of this round.
    program.reset();
  }
}

// "Get Time" and "Set Time" with the real time protocol client against the
// scripted loopback time server.
#include <QPushButton>
#include <QTest>

#include "app/timesource.h"
#include "fixtures/scoped_time_zone.h"
#include "fixtures/time_server.h"
#include "mainwindow_fixture.h"

namespace {

constexpr std::uint32_t kSecondsFrom1900To1970 = 2208988800u;

std::uint32_t ProtocolSeconds(TDateTime utc) {
  return static_cast<std::uint32_t>(DateTimeToUnixMs(utc) / 1000 + kSecondsFrom1900To1970);
}

}  // namespace

class TimeServerWindowTest : public MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    WriteFile(paths.ServerListFile, "[ This computer ]- 127.0.0.1\r\n");
  }
  fixtures::TScopedTimeZone zone{"XXX-1"};  // UTC+1 all year
};

TEST_F(TimeServerWindowTest, GetShowsTheServersLocalTimeAndSetMovesTheClockByTheOffset) {
  // The server says 12:00:05 UTC, that is 13:00:05 here; the PC says 13:00:00.
  fixtures::TTimeServer server(
      fixtures::TReply::Seconds(ProtocolSeconds(EncodeDate(2024, 3, 10) + EncodeTime(12, 0, 5, 0))));
  TTimeClientSource client(server.Port());
  time_source = &client;
  clock.SetNow(EncodeDate(2024, 3, 10) + EncodeTime(13, 0, 0, 0));
  Create();
  UserSelects(0);
  QTest::mouseClick(Child<QPushButton>("Button1"), Qt::LeftButton);
  EXPECT_EQ(server.Connections(), 1);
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
    ASSERT_EQ(Texts(TMessageKind::Warning).size(), 1u);
    EXPECT_TRUE(Texts(TMessageKind::Warning)[0].startsWith(QStringLiteral("Error occured while trying connect")));
    EXPECT_EQ(Label2(), QString());
    EXPECT_TRUE(clock.SetCalls().empty());
    form.reset();
  }
}

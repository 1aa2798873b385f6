// The Compare servers window: rows filled as the answers come, the verdict,
// "Set Time" by the combined offset, and a close that cancels.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <cmath>

#include "fixtures/fake_system_clock.h"
#include "fixtures/scoped_format_settings.h"
#include "fixtures/sntp_server.h"
#include "support/tab_chain.h"
#include "timekeeping/qt/comparewindow.h"

namespace {

using namespace std::chrono_literals;
using fixtures::TSntpReply;
using fixtures::TSntpServer;

constexpr auto Item = fixtures::ServerItem;
constexpr auto Honest = fixtures::HonestReply;

struct TWindowUnderTest {
  // The main window's Set rules step it; the window itself only reads it.
  TShiftedClock clock;
  std::vector<std::string> items;
  std::vector<std::pair<std::int64_t, std::string>> set_calls;
  std::vector<THistoryRecord> records;
  std::unique_ptr<TCompareWindow> window;

  explicit TWindowUnderTest(std::vector<std::string> list) : items(std::move(list)) {
    TCompareWindow::TServices services;
    services.Clock = &clock;
    services.BuildDate = EncodeDate(2000, 1, 1);
    services.Timeout = 1000ms;
    services.ServerItems = [this] { return items; };
    services.SetTime = [this](std::int64_t ms, const std::string& what) {
      set_calls.emplace_back(ms, what);
      clock.Step(ms * 1'000'000);
      return true;
    };
    services.Record = [this](THistoryRecord r) { records.push_back(std::move(r)); };
    window = std::make_unique<TCompareWindow>(std::move(services));
  }
  QTableWidget* Table() const { return window->findChild<QTableWidget*>(QStringLiteral("CompareTable")); }
  QString Cell(int row, int column) const {
    const QTableWidgetItem* item = Table()->item(row, column);
    return item ? item->text() : QString();
  }
  QString Verdict() const { return window->findChild<QLabel*>(QStringLiteral("CompareVerdict"))->text(); }
  QPushButton* SetTime() const { return window->findChild<QPushButton*>(QStringLiteral("CompareSetTime")); }
};

TEST(CompareWindow, FillsTheRowsNamesTheLiarAndSetsByTheCombinedOffset) {
  TSntpServer a(Honest(0)), b(Honest(1)), liar(Honest(2000)), silent(TSntpReply::Drop());
  TWindowUnderTest t({Item("A", a), Item("B", b), Item("Liar", liar), Item("Silent", silent)});
  const auto start = std::chrono::steady_clock::now();
  t.window->ShowAndCompare();
  // The window answers while it waits: the event loop runs, the rows fill.
  EXPECT_TRUE(t.window->Waiting());
  EXPECT_EQ(t.Table()->rowCount(), 4);
  EXPECT_EQ(t.Cell(0, 0), QStringLiteral("A"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !t.window->Waiting(); }, 5000));
  QTest::qWait(10);                                             // the last queued refresh
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3000ms);  // the time-out once, not per server
  EXPECT_EQ(t.Cell(0, 6), QStringLiteral("agrees"));
  EXPECT_EQ(t.Cell(1, 6), QStringLiteral("agrees"));
  EXPECT_EQ(t.Cell(2, 6), QStringLiteral("disagrees"));
  EXPECT_EQ(t.Cell(2, 2), QStringLiteral("SNTP"));
  EXPECT_EQ(t.Cell(2, 7), QStringLiteral("no"));  // plain SNTP: not authenticated
  EXPECT_EQ(t.Cell(3, 7), QString());             // no answer: nothing to say
  // The liar's 2 s, within half its round trip (and the shown millisecond).
  EXPECT_LE(std::abs(t.Cell(2, 3).toDouble() - 2.0), t.Cell(2, 4).toDouble() / 2 + 0.0015)
      << t.Cell(2, 3).toStdString();
  EXPECT_EQ(t.Cell(2, 5), QStringLiteral("2"));
  EXPECT_EQ(t.Cell(3, 6), QStringLiteral("no answer"));
  EXPECT_TRUE(t.Verdict().startsWith(QStringLiteral("2 of 3 servers agree: your clock is ")))
      << t.Verdict().toStdString();
  ASSERT_EQ(t.records.size(), 1u);
  EXPECT_EQ(t.records[0].Server, "2 of 3 servers");

  ASSERT_TRUE(t.SetTime()->isEnabled());
  QTest::mouseClick(t.SetTime(), Qt::LeftButton);
  ASSERT_EQ(t.set_calls.size(), 1u);
  EXPECT_LE(std::llabs(t.set_calls[0].first), 20);  // the honest ones' offset, nowhere near the liar's
  EXPECT_EQ(t.set_calls[0].second, "2 of 3 servers");
  EXPECT_FALSE(t.SetTime()->isEnabled());
}

// One measurement, one step: a step made anywhere (here the main window's)
// shifts the offsets shown to the clock as it now is, and this window sets
// nothing more until it compares again.
TEST(CompareWindow, AStepMadeElsewhereShiftsTheOffsetsAndSetsNoMore) {
  TSntpServer a(Honest(3000)), b(Honest(3001));
  TWindowUnderTest t({Item("A", a), Item("B", b)});
  t.window->ShowAndCompare();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !t.window->Waiting(); }, 5000));
  QTest::qWait(10);
  ASSERT_TRUE(t.SetTime()->isEnabled());
  // Offsets true within half their round trip (and the shown millisecond).
  const double delay = t.Cell(0, 4).toDouble();
  ASSERT_LE(std::abs(t.Cell(0, 3).toDouble() - 3.0), delay / 2 + 0.0015) << t.Cell(0, 3).toStdString();
  t.clock.Step(3'000'000'000);
  EXPECT_LE(std::abs(t.Cell(0, 3).toDouble()), delay / 2 + 0.0015) << t.Cell(0, 3).toStdString();
  EXPECT_TRUE(t.Verdict().endsWith(QStringLiteral(" (the clock was set)"))) << t.Verdict().toStdString();
  EXPECT_FALSE(t.SetTime()->isEnabled());
  t.window->findChild<QPushButton*>(QStringLiteral("CompareSetTime"))->click();
  EXPECT_TRUE(t.set_calls.empty());
  EXPECT_EQ(t.clock.Steps().size(), 1u);
  // Compared anew, the clock as it now is.
  t.window->Compare();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !t.window->Waiting(); }, 5000));
  QTest::qWait(10);
  EXPECT_TRUE(t.Verdict().startsWith(QStringLiteral("2 of 2 servers agree: your clock is ")))
      << t.Verdict().toStdString();
  EXPECT_FALSE(t.Verdict().endsWith(QStringLiteral(" (the clock was set)")));
  EXPECT_TRUE(t.SetTime()->isEnabled());
}

TEST(CompareWindow, NoMajorityOffersNoSet) {
  TSntpServer a(Honest(0)), b(Honest(3000));
  TWindowUnderTest t({Item("A", a), Item("B", b)});
  t.window->ShowAndCompare();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !t.window->Waiting(); }, 5000));
  QTest::qWait(10);
  EXPECT_EQ(t.Verdict(), QStringLiteral("No majority agrees: at most 1 of 2 servers agree"));
  EXPECT_FALSE(t.SetTime()->isEnabled());
  EXPECT_EQ(t.records.at(0).Outcome, "no majority");
}

TEST(CompareWindow, ClosingCancelsWhatIsStillWaiting) {
  TSntpServer silent(TSntpReply::Drop());
  TWindowUnderTest t({Item("Silent", silent)});
  t.window->ShowAndCompare();
  EXPECT_TRUE(t.window->Waiting());
  const auto start = std::chrono::steady_clock::now();
  t.window->close();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);  // the close does not wait for the server
  EXPECT_FALSE(t.window->Waiting());
  QTest::qWait(1200);
  EXPECT_TRUE(t.records.empty());
  EXPECT_EQ(t.Cell(0, 6), QStringLiteral("waiting"));
}

// The keyboard alone: the table is one stop of the Tab chain (the arrows
// move in it), the order is the screen's, and Escape closes the window,
// cancelling what it still waits for.
TEST(CompareWindow, TabWalksTheWindowInScreenOrderAndEscapeCloses) {
  TSntpServer a(Honest(0)), b(Honest(1)), silent(TSntpReply::Drop());
  TWindowUnderTest t({Item("A", a), Item("B", b)});
  t.window->ShowAndCompare();
  ASSERT_TRUE(QTest::qWaitForWindowActive(t.window.get()));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !t.window->Waiting(); }, 5000));
  QTest::qWait(10);
  ASSERT_TRUE(t.SetTime()->isEnabled());
  t.Table()->setFocus();
  EXPECT_EQ(orvale_test::TabChain(*t.window),
            "CompareTable, CompareForChecks, CompareAgain, CompareSetTime, CompareHistory, CompareClose");
  t.items.push_back(Item("Silent", silent));
  t.window->Compare();
  ASSERT_TRUE(t.window->Waiting());
  t.Table()->setFocus();
  QTest::keyClick(t.Table(), Qt::Key_Escape);
  EXPECT_FALSE(t.window->isVisible());
  EXPECT_FALSE(t.window->Waiting());
}

// One decimal sign in the window: the table's and the verdict's seconds
// take the locale's, as the main window's offset does.
TEST(CompareWindow, TheSecondsTakeTheLocalesDecimalSign) {
  const fixtures::TScopedFormatSettings comma(fixtures::TScopedFormatSettings::Comma());
  TSntpServer a(Honest(3000)), b(Honest(3000));
  TWindowUnderTest t({Item("A", a), Item("B", b)});
  t.window->ShowAndCompare();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !t.window->Waiting(); }, 5000));
  QTest::qWait(10);
  for (const int column : {3, 4}) {
    EXPECT_TRUE(t.Cell(0, column).contains(QRegularExpression(QStringLiteral("^-?\\d+,\\d{3}$"))))
        << t.Cell(0, column).toStdString();
  }
  EXPECT_TRUE(t.Verdict().contains(QRegularExpression(QStringLiteral("your clock is \\d,\\d{3} s slow$"))))
      << t.Verdict().toStdString();
}

}  // namespace

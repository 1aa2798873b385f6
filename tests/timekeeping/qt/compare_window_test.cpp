// The Compare servers window: rows filled as the answers come (a few
// repaints for a long list, not one rebuild per answer), the verdict, "Set
// Time" by the combined offset, a close (or the window's end) that cancels
// and a minimising that does not, the window brought back from an icon and
// kept off the taskbar.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <cmath>

#include "fixtures/fake_system_clock.h"
#include "fixtures/scoped_format_settings.h"
#include "fixtures/sntp_server.h"
#include "fixtures/time_server.h"
#include "platform/qt/windowhints.h"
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
  std::vector<QWidget*> set_over;  // the window each Set's boxes open over
  std::vector<THistoryRecord> records;
  bool skip_taskbar = true;
  std::unique_ptr<TCompareWindow> window;

  explicit TWindowUnderTest(std::vector<std::string> list, std::chrono::milliseconds timeout = 1000ms,
                            std::optional<std::uint16_t> port = {})
      : items(std::move(list)) {
    TCompareWindow::TServices services;
    services.Clock = &clock;
    services.BuildDate = EncodeDate(2000, 1, 1);
    services.Timeout = timeout;
    services.Port = port;
    services.ServerItems = [this] { return items; };
    services.SkipTaskbar = [this] { return skip_taskbar; };
    services.SetTime = [this](std::int64_t ms, const std::string& what, QWidget* over) {
      set_calls.emplace_back(ms, what);
      set_over.push_back(over);
      clock.Step(ms * 1'000'000);
      return true;
    };
    services.Record = [this](THistoryRecord r) { records.push_back(std::move(r)); };
    window = std::make_unique<TCompareWindow>(std::move(services));
  }
  QTableView* Table() const { return window->findChild<QTableView*>(QStringLiteral("CompareTable")); }
  QString Cell(int row, int column, int role = Qt::DisplayRole) const {
    return Table()->model()->index(row, column).data(role).toString();
  }
  int Rows() const { return Table()->model()->rowCount(); }
  bool Finished() {
    if (!QTest::qWaitFor([&] { return !window->Waiting(); }, 10000)) return false;
    QTest::qWait(150);  // the last flush of the rows
    return true;
  }
  QString Verdict() const { return window->findChild<QLabel*>(QStringLiteral("CompareVerdict"))->text(); }
  QPushButton* SetTime() const { return window->findChild<QPushButton*>(QStringLiteral("CompareSetTime")); }
};

TEST(CompareWindow, FillsTheRowsNamesTheLiarAndSetsByTheCombinedOffset) {
  // Off by enough for a step: a clock that is right offers none.
  TSntpServer a(Honest(10)), b(Honest(11)), liar(Honest(2000)), silent(TSntpReply::Drop());
  TWindowUnderTest t({Item("A", a), Item("B", b), Item("Liar", liar), Item("Silent", silent)});
  const auto start = std::chrono::steady_clock::now();
  t.window->ShowAndCompare();
  // The window answers while it waits: the event loop runs, the rows fill.
  EXPECT_TRUE(t.window->Waiting());
  EXPECT_EQ(t.Rows(), 4);
  EXPECT_EQ(t.Cell(0, 0), QStringLiteral("A"));
  ASSERT_TRUE(t.Finished());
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
  EXPECT_LE(std::llabs(t.set_calls[0].first - 10), 20);  // the honest ones' offset, nowhere near the liar's
  EXPECT_EQ(t.set_calls[0].second, "2 of 3 servers");
  EXPECT_EQ(t.set_over.at(0), t.window.get());  // its boxes open over this window
  EXPECT_FALSE(t.SetTime()->isEnabled());
}

// One measurement, one step: a step made anywhere (here the main window's)
// shifts the offsets shown to the clock as it now is, and this window sets
// nothing more until it compares again.
TEST(CompareWindow, AStepMadeElsewhereShiftsTheOffsetsAndSetsNoMore) {
  TSntpServer a(Honest(3000)), b(Honest(3001));
  TWindowUnderTest t({Item("A", a), Item("B", b)});
  t.window->ShowAndCompare();
  ASSERT_TRUE(t.Finished());
  ASSERT_TRUE(t.SetTime()->isEnabled());
  // Offsets true within half their round trip (and the shown millisecond).
  const double delay = t.Cell(0, 4).toDouble();
  ASSERT_LE(std::abs(t.Cell(0, 3).toDouble() - 3.0), delay / 2 + 0.0015) << t.Cell(0, 3).toStdString();
  t.clock.Step(2'000'000'000);
  EXPECT_LE(std::abs(t.Cell(0, 3).toDouble() - 1.0), delay / 2 + 0.0015) << t.Cell(0, 3).toStdString();
  EXPECT_TRUE(t.Verdict().endsWith(QStringLiteral(" (the clock was set)"))) << t.Verdict().toStdString();
  EXPECT_FALSE(t.SetTime()->isEnabled());
  t.window->findChild<QPushButton*>(QStringLiteral("CompareSetTime"))->click();
  EXPECT_TRUE(t.set_calls.empty());
  EXPECT_EQ(t.clock.Steps().size(), 1u);
  // Compared anew, the clock as it now is.
  t.window->Compare();
  ASSERT_TRUE(t.Finished());
  EXPECT_TRUE(t.Verdict().startsWith(QStringLiteral("2 of 2 servers agree: your clock is ")))
      << t.Verdict().toStdString();
  EXPECT_FALSE(t.Verdict().endsWith(QStringLiteral(" (the clock was set)")));
  EXPECT_TRUE(t.SetTime()->isEnabled());
}

TEST(CompareWindow, NoMajorityOffersNoSet) {
  TSntpServer a(Honest(0)), b(Honest(3000));
  TWindowUnderTest t({Item("A", a), Item("B", b)});
  t.window->ShowAndCompare();
  ASSERT_TRUE(t.Finished());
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

// Minimised, the window goes on comparing (its hide is no close): the
// comparison ends and is recorded, and the window comes back from its icon
// when it is opened again, kept off the taskbar.
TEST(CompareWindow, MinimisingLeavesTheComparisonRunningAndOpeningRestores) {
  TSntpServer a(Honest(0)), b(Honest(1)), silent(TSntpReply::Drop());
  TWindowUnderTest t({Item("A", a), Item("B", b), Item("Silent", silent)});
  t.window->ShowAndCompare();
  EXPECT_TRUE(SkipsTaskbar(t.window.get()));
  ASSERT_TRUE(t.window->Waiting());
  t.window->showMinimized();
  // What the window system sends a window it turns into an icon.
  QHideEvent hidden;
  QCoreApplication::sendEvent(t.window.get(), &hidden);
  EXPECT_TRUE(t.window->Waiting());
  ASSERT_TRUE(t.Finished());
  ASSERT_EQ(t.records.size(), 1u);
  EXPECT_EQ(t.records[0].Server, "2 of 2 servers");
  EXPECT_EQ(t.Cell(2, 6), QStringLiteral("no answer"));

  ASSERT_TRUE(t.window->isMinimized());
  t.window->ShowAndCompare();
  EXPECT_FALSE(t.window->isMinimized());
  EXPECT_TRUE(t.window->isVisible());
  // Where there is no tray to find it in, it keeps its taskbar entry.
  t.window->close();
  t.skip_taskbar = false;
  t.window->ShowAndCompare();
  EXPECT_FALSE(SkipsTaskbar(t.window.get()));
}

// The program's end (SIGTERM, the session's end) destroys the window while
// it waits: the comparison is cut short at once, not waited out.
TEST(CompareWindow, ItsEndCutsTheComparisonShort) {
  TSntpServer silent(TSntpReply::Drop());
  fixtures::TTimeServer hanging(fixtures::TReply::Bytes({}).HoldOpen());
  TWindowUnderTest t({Item("Silent", silent), "[ Hanging ]- 127.0.0.1"}, 5000ms, hanging.Port());
  t.window->ShowAndCompare();
  ASSERT_TRUE(QTest::qWaitFor([&] { return silent.Requests() > 0 && hanging.Connections() > 0; }, 5000));
  ASSERT_TRUE(t.window->Waiting());
  const auto start = std::chrono::steady_clock::now();
  t.window.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms);
  EXPECT_TRUE(t.records.empty());
}

// A long list: the answers are gathered into a few repaints, each of the
// rows shown, not a rebuild of every row for each answer; the columns keep
// the widths they were given, a cut outcome reads whole in its tooltip, and
// the verdict counts down.
TEST(CompareWindow, ALongListIsRepaintedAFewTimesNotOnceARow) {
  fixtures::TRefusingPort refusing;
  std::vector<std::string> items(300);
  for (std::size_t i = 0; i < items.size(); ++i) items[i] = "[ Refusing " + std::to_string(i) + " ]- 127.0.0.1";
  TWindowUnderTest t(items, 1000ms, refusing.Port());
  t.window->resize(800, 360);
  t.window->ShowAndCompare();
  std::vector<int> widths(8);
  for (int column = 0; column < 8; ++column) widths[column] = t.Table()->horizontalHeader()->sectionSize(column);
  QSignalSpy changes(t.Table()->model(), &QAbstractItemModel::dataChanged);
  ASSERT_TRUE(t.Finished());
  EXPECT_EQ(t.Rows(), 300);
  EXPECT_LT(changes.count(), 30) << "one repaint an answer or more";
  EXPECT_EQ(t.Verdict(), QStringLiteral("No server answered"));
  const QString outcome = t.Cell(0, 6);
  EXPECT_EQ(outcome, QStringLiteral("Error creating socket (10061)"));
  EXPECT_EQ(t.Cell(0, 6, Qt::ToolTipRole), outcome);
  // One server listed many times: the copies say whose answer they share.
  EXPECT_EQ(t.Cell(299, 6), QStringLiteral("same server as Refusing 0"));
  EXPECT_EQ(t.Cell(299, 0, Qt::ToolTipRole), QStringLiteral("Refusing 299"));
  for (int column = 0; column < 8; ++column)
    if (column != 6) {
      EXPECT_EQ(t.Table()->horizontalHeader()->sectionSize(column), widths[column]) << column;
    }
}

// Long names and hosts never push the outcome out of sight: the columns fit
// the table's width, the outcome keeps room for the verdict's words, and the
// name and host give way (reading whole in their tooltips), also when the
// window is made narrower.
TEST(CompareWindow, LongNamesLeaveTheOutcomeRoom) {
  fixtures::TRefusingPort refusing;
  const std::string name(80, 'N');
  std::vector<std::string> items(3);
  for (std::size_t i = 0; i < items.size(); ++i) items[i] = "[ " + name + std::to_string(i) + " ]- 127.0.0.1";
  TWindowUnderTest t(items, 1000ms, refusing.Port());
  QHeaderView* header = t.Table()->horizontalHeader();
  const int least = t.Table()->fontMetrics().horizontalAdvance(QStringLiteral("no clear majority"));
  for (const int width : {800, 720}) {
    t.window->resize(width, 360);
    if (width == 800) {
      t.window->ShowAndCompare();
      ASSERT_TRUE(t.Finished());
    }
    QTest::qWait(50);
    SCOPED_TRACE(width);
    EXPECT_LE(header->length(), t.Table()->viewport()->width());
    EXPECT_GE(header->sectionSize(6), least);
    EXPECT_LT(header->sectionSize(0), t.Table()->fontMetrics().horizontalAdvance(QString::fromStdString(name)));
    EXPECT_EQ(t.Cell(0, 0, Qt::ToolTipRole), QString::fromStdString(name + "0"));
  }
}

// A window widened for its columns is widened before it first shows: one
// resized while it is being mapped is placed anew by some window managers
// (openbox), over the window it was opened beside; and kept on the screen.
TEST(CompareWindow, IsWidenedBeforeItFirstShows) {
  fixtures::TRefusingPort refusing;
  TWindowUnderTest t({"[ " + std::string(80, 'N') + " ]- 127.0.0.1"}, 1000ms, refusing.Port());
  t.window->resize(600, 360);
  t.window->move(150, 0);
  struct TShowWidth : QObject {
    int width = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::Show && width == 0) width = static_cast<QWidget*>(watched)->width();
      return false;
    }
  } shown;
  t.window->installEventFilter(&shown);
  t.window->ShowAndCompare();
  ASSERT_TRUE(t.Finished());
  EXPECT_GT(t.window->width(), 600);
  EXPECT_EQ(shown.width, t.window->width());
  // Widened to the right, and moved back onto the screen, but for the
  // frame's border, not known before the window first shows.
  constexpr int kBorder = 8;
  EXPECT_LE(t.window->geometry().right(), t.window->screen()->availableGeometry().right() + kBorder);
  t.window->removeEventFilter(&shown);
}

// Nothing to set offers no Set Time: a clock that is right is said to be.
TEST(CompareWindow, ARightClockOffersNoSet) {
  TSntpServer a(Honest(0)), b(Honest(0));
  TWindowUnderTest t({Item("A", a), Item("B", b)});
  const QString right = QStringLiteral("2 of 2 servers agree: your clock is right (0.000 s)");
  t.window->ShowAndCompare();
  ASSERT_TRUE(t.Finished());
  // A loaded machine's round trip may put a true 0 a millisecond off: the
  // window then rightly offers that millisecond. Asked again, the loopback
  // mostly answers within it.
  for (int again = 0; again < 5 && !t.Verdict().startsWith(right); ++again) {
    EXPECT_TRUE(t.SetTime()->isEnabled()) << t.Verdict().toStdString();
    t.window->Compare();
    ASSERT_TRUE(t.Finished());
  }
  if (!t.Verdict().startsWith(right))
    GTEST_SKIP() << "no comparison within the millisecond: " << t.Verdict().toStdString();
  EXPECT_FALSE(t.SetTime()->isEnabled());
  t.SetTime()->click();
  EXPECT_TRUE(t.set_calls.empty());
}

// The keyboard alone: the table is one stop of the Tab chain (the arrows
// move in it), the order is the screen's, and Escape closes the window,
// cancelling what it still waits for.
TEST(CompareWindow, TabWalksTheWindowInScreenOrderAndEscapeCloses) {
  TSntpServer a(Honest(10)), b(Honest(11)), silent(TSntpReply::Drop());
  TWindowUnderTest t({Item("A", a), Item("B", b)});
  t.window->ShowAndCompare();
  ASSERT_TRUE(QTest::qWaitForWindowActive(t.window.get()));
  ASSERT_TRUE(t.Finished());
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
  ASSERT_TRUE(t.Finished());
  for (const int column : {3, 4}) {
    EXPECT_TRUE(t.Cell(0, column).contains(QRegularExpression(QStringLiteral("^-?\\d+,\\d{3}$"))))
        << t.Cell(0, column).toStdString();
  }
  EXPECT_TRUE(t.Verdict().contains(QRegularExpression(QStringLiteral("your clock is \\d,\\d{3} s slow$"))))
      << t.Verdict().toStdString();
}

}  // namespace

// The Moon information window at injected instants: its layout, its texts
// against the text model, the redraw rule, fast mode, Stop and Run, errors
// and the southern view.
#include "moonui/qt/main.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "astro/qt/moonicon.h"
#include "astro/qt/tmoon.h"
#include "fixtures/qt/recorder.h"
#include "moonui/timeformat.h"
#include "support/worked.h"

namespace {

using orvale_test::At;

const TFormatSettings kEnglish = TFormatSettings::English();
constexpr double kSecond = 1.0 / 86400;
constexpr std::int32_t kBias = -60;  // one hour east of Greenwich

struct MainFormTest : ::testing::Test {
  TRecordingPresenter boxes;
  TScopedPresenter scoped{boxes};
  TDateTime now = At(2024, 1, 1, 1);  // local: 00:00 UT
  int now_reads = 0;
  std::vector<QIcon> icons;
  std::vector<QString> tooltips;
  std::unique_ptr<TMainForm> form;

  void Create() {
    TMoonInfoHooks hooks;
    hooks.Now = [this] {
      ++now_reads;
      return now;
    };
    hooks.Bias = [] { return kBias; };
    hooks.BiasAt = [](TDateTime) { return kBias; };
    hooks.IconChanged = [this](const QIcon& icon) { icons.push_back(icon); };
    hooks.TooltipChanged = [this](const QString& text) { tooltips.push_back(text); };
    hooks.Settings = &kEnglish;
    form = std::make_unique<TMainForm>(std::move(hooks));
  }

  QLabel* Label(const char* name) { return form->findChild<QLabel*>(name); }
  QString Value(TMoonInfoLabel label) {
    return Label(kMoonInfoLabels[static_cast<std::size_t>(label)].ValueName)->text();
  }
  // What the text model gives for the local instant: the lines of
  // `orvale moon`.
  static std::vector<QString> ModelLines(TDateTime local) {
    const TMoonInfoTick tick = TMoonInfoModel().Tick(local, kBias, kEnglish);
    std::vector<QString> lines;
    for (const std::string& v : tick.Values) lines.push_back(QString::fromStdString(v));
    return lines;
  }
  std::vector<QString> Shown() {
    std::vector<QString> lines;
    lines.reserve(std::size(kMoonInfoLabels));
    for (const TMoonInfoLabelInfo& info : kMoonInfoLabels) lines.push_back(Label(info.ValueName)->text());
    return lines;
  }
};

TEST_F(MainFormTest, WindowAsDesigned) {
  Create();
  EXPECT_EQ(form->objectName(), "MainForm");
  EXPECT_EQ(form->windowTitle(), "Moon information");
  EXPECT_FALSE(form->isVisible());
  // The face, and with it the window's fixed size, come with the first
  // show.
  form->show();
  EXPECT_EQ(form->centralWidget()->size(), QSize(375, 260));
  EXPECT_EQ(form->minimumSize(), form->maximumSize());
  EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
  const int rows[] = {8, 24, 40, 64, 80, 96, 112, 136, 152, 176, 192, 208, 224, 240, 176, 240};
  for (std::size_t i = 0; i < kMoonInfoLabelCount; ++i) {
    const TMoonInfoLabelInfo& info = kMoonInfoLabels[i];
    QLabel* caption = Label(info.CaptionName);
    QLabel* value = Label(info.ValueName);
    ASSERT_TRUE(caption && value) << info.CaptionName;
    const bool lunation = i >= 14;
    EXPECT_EQ(caption->text(), info.Caption);
    EXPECT_EQ(caption->pos(), QPoint(lunation ? 272 : 8, rows[i])) << info.CaptionName;
    EXPECT_EQ(value->pos(), QPoint(lunation ? 336 : 104, rows[i])) << info.ValueName;
    // Every value fits its label.
    EXPECT_LE(value->sizeHint().width(), value->width()) << info.ValueName << ": " << value->text().toStdString();
    EXPECT_LE(caption->sizeHint().width(), caption->width() + 2) << info.CaptionName;
  }
  EXPECT_EQ(form->Moon->objectName(), "Moon");
  EXPECT_EQ(form->Moon->geometry(), QRect(304, 8, 64, 64));
  EXPECT_EQ(form->Moon->MoonSize(), TMoonSize::ms64);

  QMenu* options = form->menuBar()->findChild<QMenu*>("mnu_options");
  ASSERT_TRUE(options);
  EXPECT_EQ(options->title(), "&Options");
  QStringList names, texts;
  for (QAction* action : options->actions()) {
    names << action->objectName();
    texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
  }
  EXPECT_EQ(names, QStringList(
                       {"mnu_fast", "mnu_stop", "N1", "mnu_more", "mnu_calendar", "N2", "mnu_southern", "mnu_phases"}));
  EXPECT_EQ(texts, QStringList({"&Fast Mode", "&Stop", "-", "&More Data", "Lunar &calendar", "-",
                                "Southern &hemisphere", "&Tell me at new and full moon"}));
  // One key per item: a shared one would only move the highlight, so
  // Alt+O, S would no longer stop.
  QString keys;
  for (QAction* action : options->actions()) {
    if (action->isSeparator()) continue;
    const qsizetype amp = action->text().indexOf('&');
    ASSERT_GE(amp, 0) << action->text().toStdString();
    const QChar key = action->text().at(amp + 1).toLower();
    EXPECT_FALSE(keys.contains(key)) << action->text().toStdString();
    keys += key;
  }
  EXPECT_TRUE(form->mnu_fast->isCheckable());
  EXPECT_FALSE(form->mnu_fast->isChecked());
  EXPECT_TRUE(form->mnu_southern->isCheckable());
  EXPECT_FALSE(form->mnu_southern->isChecked());
}

TEST_F(MainFormTest, LabelsAreTheTextModelsLines) {
  Create();
  EXPECT_EQ(Shown(), ModelLines(now));
  EXPECT_EQ(Value(TMoonInfoLabel::Utc), "00:00:00 1 January 2024");
  EXPECT_EQ(Value(TMoonInfoLabel::NextNew), "11:58 UTC 11 January 2024");
  now += 61 * kSecond;
  form->TimerTimer();
  EXPECT_EQ(Shown(), ModelLines(now));
  EXPECT_EQ(Value(TMoonInfoLabel::Local), "01:01:01 1 January 2024");
  EXPECT_TRUE(boxes.shown.empty());
}

// The first tick draws unless the percentage is 0 (it is compared with 0),
// the second draws in any case (199 by then), later ones only when the
// rounded percentage changes.
TEST_F(MainFormTest, RedrawsAtCreationOnceMoreAndThenOnChange) {
  const struct {
    const char* what;
    TDateTime local;
    std::size_t atCreation;
  } cases[] = {
      {"78%", At(2024, 1, 1, 1), 1},
      {"new moon, 0%", At(2024, 1, 11, 12, 58), 0},
  };
  for (const auto& c : cases) {
    icons.clear();
    now = c.local;
    Create();
    EXPECT_EQ(icons.size(), c.atCreation) << c.what;
    EXPECT_EQ(form->LastPercent(), kNoPercentDrawn) << c.what;
    now += kSecond;
    form->TimerTimer();
    EXPECT_EQ(icons.size(), c.atCreation + 1) << c.what;
    const int percent = form->LastPercent();
    // The same percentage for a while: no redraw.
    for (int i = 0; i < 5; ++i) {
      now += kSecond;
      form->TimerTimer();
    }
    EXPECT_EQ(icons.size(), c.atCreation + 1) << c.what;
    // Until it changes.
    while (form->LastPercent() == percent) {
      now += 600 * kSecond;
      form->TimerTimer();
    }
    EXPECT_EQ(icons.size(), c.atCreation + 2) << c.what;
    // The picture and the program's icon are those of the tick's instant.
    EXPECT_EQ(form->Moon->Date(), now + kBias / 1440.0) << c.what;
    EXPECT_EQ(QApplication::windowIcon().cacheKey(), icons.back().cacheKey()) << c.what;
    EXPECT_EQ(form->PhaseIcon().cacheKey(), icons.back().cacheKey()) << c.what;
  }
}

TEST_F(MainFormTest, TooltipFromTheStartAndWithTheIcon) {
  Create();
  ASSERT_EQ(tooltips.size(), 1u);
  EXPECT_EQ(tooltips[0], "Moon 78%, waning. New moon 12:58 11 January");
  EXPECT_EQ(form->PhaseTooltip(), tooltips[0]);
  // The second tick redraws, with the same text: no new tooltip.
  now += kSecond;
  form->TimerTimer();
  EXPECT_EQ(icons.size(), 2u);
  EXPECT_EQ(tooltips.size(), 1u);
  while (form->LastPercent() == 78) {
    now += 600 * kSecond;
    form->TimerTimer();
  }
  ASSERT_EQ(tooltips.size(), 2u);
  EXPECT_EQ(tooltips[1], "Moon 77%, waning. New moon 12:58 11 January");
}

TEST_F(MainFormTest, FastModeRunsAnHourASecond) {
  Create();
  const TDateTime switched = now;
  form->mnu_fast->trigger();
  EXPECT_TRUE(form->mnu_fast->isChecked());
  now += 10 * kSecond;
  form->TimerTimer();
  // 10 hours and 10 seconds after the universal time of the switch.
  const TDateTime expected = switched + kBias / 1440.0 + (10 * 3600 + 10) * kSecond;
  EXPECT_EQ(Value(TMoonInfoLabel::Utc), QString::fromStdString(FormatClockTime(expected, kEnglish)));
  EXPECT_EQ(Value(TMoonInfoLabel::Utc), "10:00:10 1 January 2024");
  EXPECT_EQ(Value(TMoonInfoLabel::Local), "");
  EXPECT_NEAR(form->Moon->Date(), expected, 1e-9);
  // Off again: real time at the next tick.
  form->mnu_fast->trigger();
  EXPECT_FALSE(form->mnu_fast->isChecked());
  now += kSecond;
  form->TimerTimer();
  EXPECT_EQ(Value(TMoonInfoLabel::Utc), "00:00:11 1 January 2024");
  EXPECT_EQ(Value(TMoonInfoLabel::Local), "01:00:11 1 January 2024");
}

TEST_F(MainFormTest, StopAndRunToggleTheTimerAndTheCaption) {
  Create();
  EXPECT_TRUE(form->TimerEnabled());
  EXPECT_TRUE(form->Timer->isActive());
  EXPECT_LE(form->Timer->remainingTime(), 1005);
  const QString utc = Value(TMoonInfoLabel::Utc);
  const int reads = now_reads;
  form->mnu_stop->trigger();
  EXPECT_EQ(form->mnu_stop->text(), "&Run");
  EXPECT_FALSE(form->TimerEnabled());
  EXPECT_FALSE(form->Timer->isActive());
  // No tick at the moment of switching.
  EXPECT_EQ(Value(TMoonInfoLabel::Utc), utc);
  EXPECT_EQ(now_reads, reads);
  form->mnu_stop->trigger();
  EXPECT_EQ(form->mnu_stop->text(), "&Stop");
  EXPECT_TRUE(form->Timer->isActive());
  EXPECT_EQ(Value(TMoonInfoLabel::Utc), utc);
}

// Following the program's beat, the window's own timer rests; Stop holds
// the beat's ticks too.
TEST_F(MainFormTest, FollowingABeat) {
  Create();
  form->FollowBeat();
  EXPECT_FALSE(form->Timer->isActive());
  EXPECT_TRUE(form->TimerEnabled());
  now += kSecond;
  form->Beat();
  EXPECT_EQ(Value(TMoonInfoLabel::Local), "01:00:01 1 January 2024");
  form->mnu_stop->trigger();
  now += kSecond;
  form->Beat();
  EXPECT_EQ(Value(TMoonInfoLabel::Local), "01:00:01 1 January 2024");
  EXPECT_EQ(form->mnu_stop->text(), "&Run");
  form->mnu_stop->trigger();
  EXPECT_FALSE(form->Timer->isActive());
  form->Beat();
  EXPECT_EQ(Value(TMoonInfoLabel::Local), "01:00:02 1 January 2024");
}

// The timer ticks from creation on, the window hidden.
TEST_F(MainFormTest, TicksEverySecondWhileHidden) {
  Create();
  const int reads = now_reads;
  now += kSecond;
  QTRY_VERIFY_WITH_TIMEOUT(now_reads > reads, 2500);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(Value(TMoonInfoLabel::Local), "01:00:01 1 January 2024");
}

TEST_F(MainFormTest, AnErrorGoesToTheErrorBoxAndTheLabelsKeepTheirTexts) {
  Create();
  const std::vector<QString> before = Shown();
  now = std::numeric_limits<double>::quiet_NaN();
  form->TimerTimer();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].Kind, TMessageKind::Error);
  EXPECT_EQ(boxes.shown[0].Text, "Invalid floating point operation.");
  EXPECT_EQ(Shown(), before);
  // The next tick starts over.
  now = At(2024, 1, 1, 2);
  form->TimerTimer();
  EXPECT_EQ(Shown(), ModelLines(now));
  EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(MainFormTest, ClosingOnlyHides) {
  Create();
  form->ShowInFront();
  ASSERT_TRUE(form->isVisible());
  EXPECT_TRUE(form->close() || !form->isVisible());
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(form->Timer->isActive());
  now += kSecond;
  form->TimerTimer();
  EXPECT_EQ(Value(TMoonInfoLabel::Local), "01:00:01 1 January 2024");
}

TEST_F(MainFormTest, MoreDataOpensWhatIsConnected) {
  Create();
  form->mnu_more->trigger();  // nothing connected: nothing happens
  int opened = 0;
  form->SetMoreDataHandler([&opened] { ++opened; });
  form->mnu_more->trigger();
  EXPECT_EQ(opened, 1);
}

TEST_F(MainFormTest, SouthernHemisphereTurnsPictureAndIcon) {
  Create();
  const QImage north = form->Moon->Picture();
  const std::size_t drawn = icons.size();
  form->mnu_southern->trigger();
  EXPECT_TRUE(form->Southern());
  EXPECT_TRUE(form->Moon->Southern());
  ASSERT_EQ(icons.size(), drawn + 1);
  // The large disc turns about its centre (31.5, 28).
  const QImage& south = form->Moon->Picture();
  for (int y = 2; y <= 54; ++y)
    for (int x = 5; x <= 58; ++x) ASSERT_EQ(south.pixel(x, y), north.pixel(63 - x, 56 - y)) << x << "," << y;
  EXPECT_EQ(icons.back().pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32),
            DrawMoonIcon(16, form->Moon->PhaseAngle(), true));
  // Set from the settings: the mark follows.
  form->SetSouthern(false);
  EXPECT_FALSE(form->mnu_southern->isChecked());
  EXPECT_EQ(form->Moon->Picture(), north);
  EXPECT_EQ(icons.size(), drawn + 2);
}

}  // namespace

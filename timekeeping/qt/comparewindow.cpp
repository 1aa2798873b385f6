#include "timekeeping/qt/comparewindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/qt/accessible.h"
#include "platform/qt/keyboard.h"
#include "platform/qt/messages.h"
#include "platform/texts.h"
#include "timekeeping/qt/postedreports.h"

namespace {

enum TColumn { kName, kHost, kProtocol, kOffset, kDelay, kStratum, kOutcome, kAuthenticated, kColumns };

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

TCompareWindow::TCompareWindow(TServices services, QWidget* parent)
    : QWidget(parent, Qt::Window), services_(std::move(services)) {
  setObjectName(QStringLiteral("CompareWindow"));
  setWindowTitle(tr("Compare servers"));
  table_ = new QTableWidget(0, kColumns, this);
  table_->setObjectName(QStringLiteral("CompareTable"));
  table_->setHorizontalHeaderLabels({tr("Name"), tr("Host"), tr("Protocol"), tr("Offset (s)"), tr("Delay (s)"),
                                     tr("Stratum"), tr("Outcome"), tr("Authenticated")});
  table_->verticalHeader()->hide();
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setWordWrap(false);
  // One stop of the Tab chain: the arrows move inside it.
  table_->setTabKeyNavigation(false);
  verdict_ = new QLabel(this);
  verdict_->setObjectName(QStringLiteral("CompareVerdict"));
  verdict_->setWordWrap(true);
  compare_ = new QPushButton(tr("Compare &again"), this);
  compare_->setObjectName(QStringLiteral("CompareAgain"));
  set_time_ = new QPushButton(tr("&Set Time"), this);
  set_time_->setObjectName(QStringLiteral("CompareSetTime"));
  set_time_->setEnabled(false);
  auto* history = new QPushButton(tr("Clock &history"), this);
  history->setObjectName(QStringLiteral("CompareHistory"));
  auto* close_button = new QPushButton(tr("&Close"), this);
  close_button->setObjectName(QStringLiteral("CompareClose"));

  checks_compare_ = new QCheckBox(tr("Background checks com&pare all servers"), this);
  checks_compare_->setObjectName(QStringLiteral("CompareForChecks"));
  checks_compare_->setToolTip(
      tr("Each check of \"Check the clock\" asks every server of the list, not only the selected one"));
  checks_compare_->setChecked(services_.ChecksCompare && services_.ChecksCompare());

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(compare_);
  buttons->addWidget(set_time_);
  buttons->addWidget(history);
  buttons->addStretch();
  buttons->addWidget(close_button);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table_);
  layout->addWidget(verdict_);
  layout->addWidget(checks_compare_);
  layout->addLayout(buttons);
  // Tab follows the screen: the table, the check box under it, the buttons.
  QWidget::setTabOrder(table_, checks_compare_);
  QWidget::setTabOrder(checks_compare_, compare_);
  QWidget::setTabOrder(compare_, set_time_);
  QWidget::setTabOrder(set_time_, history);
  QWidget::setTabOrder(history, close_button);
  CloseOnEscape(*this);
  resize(800, 360);
  // For a screen reader: the table's cells read their texts.
  SetAccessibleRole(this, QAccessible::Window);
  table_->setAccessibleName(tr("Servers compared"));
  verdict_->setAccessibleDescription(tr("Verdict"));

  connect(compare_, &QPushButton::clicked, this, Guarded([this] { Compare(); }, this));
  connect(set_time_, &QPushButton::clicked, this, Guarded([this] { SetTimeClick(); }, this));
  connect(history, &QPushButton::clicked, this, [this] {
    if (services_.ShowHistory) services_.ShowHistory();
  });
  connect(close_button, &QPushButton::clicked, this, &QWidget::close);
  connect(checks_compare_, &QCheckBox::toggled, this, [this](bool on) {
    if (services_.SetChecksCompare) services_.SetChecksCompare(on);
  });
  // Whoever steps the clock (this window, the main window, the background
  // check), the offsets here are shifted by it.
  clock_steps_ = services_.Clock->OnStep([this](std::int64_t offset_ns) { ClockStepped(offset_ns); });
}

TCompareWindow::~TCompareWindow() = default;

void TCompareWindow::ShowAndCompare() {
  show();
  raise();
  activateWindow();
  Compare();
}

bool TCompareWindow::Waiting() const { return comparison_ && !comparison_->Finished(); }

void TCompareWindow::Compare() {
  Cancel();
  // Those cancelled before whose last fetch has ended can go now.
  retired_.erase(std::remove_if(retired_.begin(), retired_.end(), [](const auto& c) { return !c->Running(); }),
                 retired_.end());
  const std::vector<TCompareEntry> entries =
      CompareEntriesFromList(services_.ServerItems ? services_.ServerItems() : std::vector<std::string>{});
  TServerComparison::TOptions options;
  options.Timeout = services_.Timeout;
  options.BuildDate = services_.BuildDate;
  options.Port = services_.Port;
  comparison_ = std::make_unique<TServerComparison>(entries, *services_.Clock, options);
  recorded_ = false;
  stepped_ = false;
  selection_ = {};
  set_time_->setEnabled(false);
  table_->setRowCount(static_cast<int>(entries.size()));
  Refresh();
  if (entries.empty()) return;
  // Worker threads report; the window refreshes on its own thread. A report
  // for a comparison the window has let go of is dropped.
  comparison_->Start(PostedReports(
      this, [this] { return comparison_.get(); }, [this](const TComparisonReport&) { Refresh(); }));
}

void TCompareWindow::Refresh() {
  const std::vector<TServerAnswer> answers = comparison_ ? comparison_->Answers() : std::vector<TServerAnswer>{};
  selection_ = SelectAnswers(answers);
  const bool finished = comparison_ && comparison_->Finished();
  for (std::size_t i = 0; i < answers.size(); ++i) {
    const TServerAnswer& a = answers[i];
    const int row = static_cast<int>(i);
    QString protocol;
    if (a.Protocol)
      protocol = *a.Protocol == TTimeProtocol::Nts    ? QStringLiteral("NTS")
                 : *a.Protocol == TTimeProtocol::Sntp ? QStringLiteral("SNTP")
                                                      : tr("Time");
    QString offset, delay, stratum, outcome;
    if (a.State == TAnswerState::Waiting) {
      outcome = tr("waiting");
    } else if (a.State == TAnswerState::Answered || !a.Label.empty()) {
      offset = Text(SecondsText(a.OffsetNs, 3));
      delay = Text(SecondsText(a.DelayNs, 3));
      if (a.Reading.Measured) stratum = QString::number(a.Reading.Stratum);
    }
    // The model's fixed outcomes are marked for translation; a reason of the
    // time client's comes through as it is.
    if (a.State == TAnswerState::Failed) outcome = QCoreApplication::translate("Compare", a.Outcome.c_str());
    if (a.State == TAnswerState::Answered)
      outcome = !finished              ? tr("answered")
                : selection_.Tie       ? tr("no clear majority")
                : !selection_.Majority ? tr("no majority")
                : selection_.Agrees[i] ? tr("agrees")
                                       : tr("disagrees");
    // One server listed twice votes once: the copy says whose answer it is.
    if (a.SameAs && *a.SameAs < answers.size())
      outcome = tr("same server as %1").arg(Text(answers[*a.SameAs].Server.Name));
    // Whether anyone on the way could have forged the answer (NTS or not).
    const QString authenticated =
        a.State == TAnswerState::Answered ? (a.Reading.Authenticated ? tr("yes") : tr("no")) : QString();
    const QString cells[kColumns] = {
        Text(a.Server.Name), Text(a.Server.Host), protocol, offset, delay, stratum, outcome, authenticated};
    for (int column = 0; column < kColumns; ++column) {
      auto* item = new QTableWidgetItem(cells[column]);
      if (column >= kOffset && column <= kStratum) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      table_->setItem(row, column, item);
    }
  }
  if (!comparison_ || answers.empty()) {
    verdict_->setText(tr("The server list is empty"));
    return;
  }
  if (!finished) {
    const auto waiting = std::count_if(answers.begin(), answers.end(),
                                       [](const TServerAnswer& a) { return a.State == TAnswerState::Waiting; });
    // Counted by the servers asked, the noun after it in English.
    verdict_->setText(Text(WithArgs(
        TranslatedN("TCompareWindow", "Waiting for %1 of %n servers…", "Waiting for %1 of %n server…", answers.size()),
        {std::to_string(waiting)})));
    return;
  }
  Finish();
}

void TCompareWindow::Finish() {
  table_->resizeColumnsToContents();
  // After a step the verdict is of the clock as it now is, and one
  // measurement makes one step at most.
  const QString verdict = Text(VerdictText(selection_));
  verdict_->setText(stepped_ ? tr("%1 (the clock was set)").arg(verdict) : verdict);
  set_time_->setEnabled(selection_.Majority && !stepped_);
  if (!recorded_ && services_.Record) services_.Record(ComparisonRecord(selection_));
  recorded_ = true;
}

void TCompareWindow::Cancel() {
  if (!comparison_) return;
  comparison_->Cancel();
  if (comparison_->Running()) retired_.push_back(std::move(comparison_));
  comparison_.reset();
}

void TCompareWindow::SetTimeClick() {
  if (!selection_.Majority || stepped_ || !services_.SetTime) return;
  const std::int64_t offset_ms = NearestMillisecond(selection_.OffsetNs);
  const std::string what =
      std::to_string(selection_.Agreeing) + " of " + std::to_string(selection_.Candidates) + " servers";
  // A step made is told back through the clock (ClockStepped).
  if (services_.SetTime(offset_ms, what) && offset_ms == 0) {
    set_time_->setEnabled(false);
    verdict_->setText(tr("%1 (nothing to set)").arg(Text(VerdictText(selection_))));
  }
}

void TCompareWindow::ClockStepped(std::int64_t offset_ns) {
  if (!comparison_) return;
  comparison_->ClockStepped(offset_ns);
  stepped_ = true;
  set_time_->setEnabled(false);
  Refresh();
}

void TCompareWindow::closeEvent(QCloseEvent* event) {
  Cancel();
  QWidget::closeEvent(event);
}

void TCompareWindow::hideEvent(QHideEvent* event) {
  Cancel();
  QWidget::hideEvent(event);
}

#include "timekeeping/qt/comparewindow.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "platform/qt/accessible.h"
#include "platform/qt/keyboard.h"
#include "platform/qt/messages.h"
#include "platform/qt/windowhints.h"
#include "platform/texts.h"

namespace {

enum TColumn { kName, kHost, kProtocol, kOffset, kDelay, kStratum, kOutcome, kAuthenticated, kColumns };

QString Text(const std::string& text) { return QString::fromStdString(text); }

// The rows are brought up to date at most this often while answers come.
constexpr int kFlushMs = 100;
// Names and hosts are measured for the columns' widths in this many rows
// at most, and no column is made wider than this for them.
constexpr std::size_t kMeasuredRows = 2000;
constexpr int kWidestNameColumn = 260;

}  // namespace

// The rows over the comparison's answers: each cell's text made when the
// view asks for it, so only the rows on screen cost anything.
class TCompareWindow::TRows final : public QAbstractTableModel {
public:
  explicit TRows(TCompareWindow& window) : QAbstractTableModel(&window), window_(window) {}

  int rowCount(const QModelIndex& parent = {}) const override {
    if (parent.isValid() || !window_.comparison_) return 0;
    return static_cast<int>(window_.comparison_->Size());
  }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kColumns; }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
      case kName:
        return TCompareWindow::tr("Name");
      case kHost:
        return TCompareWindow::tr("Host");
      case kProtocol:
        return TCompareWindow::tr("Protocol");
      case kOffset:
        return TCompareWindow::tr("Offset (s)");
      case kDelay:
        return TCompareWindow::tr("Delay (s)");
      case kStratum:
        return TCompareWindow::tr("Stratum");
      case kOutcome:
        return TCompareWindow::tr("Outcome");
      case kAuthenticated:
        return TCompareWindow::tr("Authenticated");
      default:
        return {};
    }
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || !window_.comparison_) return {};
    if (role == Qt::TextAlignmentRole) {
      if (index.column() >= kOffset && index.column() <= kStratum)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    }
    // A cut name, host or outcome reads whole in its tooltip.
    const bool tip =
        role == Qt::ToolTipRole && (index.column() == kName || index.column() == kHost || index.column() == kOutcome);
    if (role != Qt::DisplayRole && !tip) return {};
    QString text;
    std::optional<std::size_t> same_as;
    const auto row = static_cast<std::size_t>(index.row());
    window_.comparison_->WithAnswer(row, [&](const TServerAnswer& answer) {
      text = Cell(answer, row, index.column());
      if (index.column() == kOutcome) same_as = answer.SameAs;
    });
    // One server listed twice votes once: the copy says whose answer it is.
    if (same_as) {
      QString first;
      window_.comparison_->WithAnswer(*same_as, [&](const TServerAnswer& answer) { first = Text(answer.Server.Name); });
      text = TCompareWindow::tr("same server as %1").arg(first);
    }
    return text;
  }

  // Every cell may have changed: the view repaints the rows it shows.
  void Changed() {
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, kColumns - 1));
  }
  void Reset() {
    beginResetModel();
    endResetModel();
  }

private:
  QString Cell(const TServerAnswer& a, std::size_t row, int column) const {
    switch (column) {
      case kName:
        return Text(a.Server.Name);
      case kHost:
        return Text(a.Server.Host);
      case kProtocol:
        if (!a.Protocol) return {};
        return *a.Protocol == TTimeProtocol::Nts    ? QStringLiteral("NTS")
               : *a.Protocol == TTimeProtocol::Sntp ? QStringLiteral("SNTP")
                                                    : TCompareWindow::tr("Time");
      case kOffset:
        return Measured(a) ? Text(SecondsText(a.OffsetNs, 3)) : QString();
      case kDelay:
        return Measured(a) ? Text(SecondsText(a.DelayNs, 3)) : QString();
      case kStratum:
        return Measured(a) && a.Reading.Measured ? QString::number(a.Reading.Stratum) : QString();
      case kOutcome:
        return Outcome(a, row);
      case kAuthenticated:
        // Whether anyone on the way could have forged the answer (NTS or not).
        if (a.State != TAnswerState::Answered) return {};
        return a.Reading.Authenticated ? TCompareWindow::tr("yes") : TCompareWindow::tr("no");
      default:
        return {};
    }
  }

  static bool Measured(const TServerAnswer& a) {
    return a.State == TAnswerState::Answered || (a.State == TAnswerState::Failed && !a.Label.empty());
  }

  QString Outcome(const TServerAnswer& a, std::size_t row) const {
    switch (a.State) {
      case TAnswerState::Waiting:
        return TCompareWindow::tr("waiting");
      case TAnswerState::Failed:
        // The model's fixed outcomes are marked for translation; a reason of
        // the time client's comes through as it is.
        return QCoreApplication::translate("Compare", a.Outcome.c_str());
      case TAnswerState::Answered:
        break;
    }
    const TSelection& selection = window_.selection_;
    if (!window_.finished_) return TCompareWindow::tr("answered");
    if (selection.Tie) return TCompareWindow::tr("no clear majority");
    if (!selection.Majority) return TCompareWindow::tr("no majority");
    return row < selection.Agrees.size() && selection.Agrees[row] ? TCompareWindow::tr("agrees")
                                                                  : TCompareWindow::tr("disagrees");
  }

  TCompareWindow& window_;
};

TCompareWindow::TCompareWindow(TServices services, QWidget* parent)
    : QWidget(parent, Qt::Window), services_(std::move(services)) {
  setObjectName(QStringLiteral("CompareWindow"));
  setWindowTitle(tr("Compare servers"));
  rows_ = new TRows(*this);
  table_ = new QTableView(this);
  table_->setObjectName(QStringLiteral("CompareTable"));
  table_->setModel(rows_);
  table_->verticalHeader()->hide();
  // Rows of one height: the view places a long list without measuring it.
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  table_->setWordWrap(false);
  table_->setTextElideMode(Qt::ElideRight);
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

  flush_timer_ = new QTimer(this);
  flush_timer_->setSingleShot(true);
  connect(flush_timer_, &QTimer::timeout, this, [this] { Flush(); });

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
  FitColumns({});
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

TCompareWindow::~TCompareWindow() {
  // The program's end (a SIGTERM, the session's end) cuts the comparison
  // short at once, before anything it reports to goes.
  Cancel();
  comparison_.reset();
}

void TCompareWindow::ShowAndCompare() {
  // Widened before it first shows: a window resized while it is being
  // mapped is placed anew by some window managers, over the one it opened
  // beside.
  if (!isVisible()) FitColumns(Entries());
  BringToFront(this);
  Compare();
}

std::vector<TCompareEntry> TCompareWindow::Entries() const {
  return CompareEntriesFromList(services_.ServerItems ? services_.ServerItems() : std::vector<std::string>{});
}

bool TCompareWindow::Waiting() const { return comparison_ && comparison_->Running() && !comparison_->Finished(); }

void TCompareWindow::Compare() {
  Cancel();
  // The last comparison's threads have ended: nothing reports into the new
  // one's rows.
  comparison_.reset();
  flush_timer_->stop();
  flush_asked_ = false;
  since_flush_.invalidate();
  const std::vector<TCompareEntry> entries = Entries();
  TServerComparison::TOptions options;
  options.Timeout = services_.Timeout;
  options.BuildDate = services_.BuildDate;
  options.Port = services_.Port;
  comparison_ = std::make_unique<TServerComparison>(entries, *services_.Clock, options);
  recorded_ = false;
  stepped_ = false;
  finished_ = false;
  selection_ = {};
  set_time_->setEnabled(false);
  rows_->Reset();
  FitColumns(entries);
  if (entries.empty()) {
    verdict_->setText(tr("The server list is empty"));
    return;
  }
  ShowWaiting();
  comparison_->Start([this](const TComparisonReport&) { Answered(); });
}

void TCompareWindow::ShowWaiting() {
  const std::size_t size = comparison_->Size();
  // Counted by the servers asked, the noun after it in English.
  verdict_->setText(Text(
      WithArgs(TranslatedN("TCompareWindow", "Waiting for %1 of %n servers…", "Waiting for %1 of %n server…", size),
               {std::to_string(size - comparison_->Ended())})));
}

void TCompareWindow::Answered() {
  // One flush asked for however many answers come before it is made.
  if (!flush_asked_.exchange(true))
    QMetaObject::invokeMethod(
        this, [this] { Flush(); }, Qt::QueuedConnection);
}

void TCompareWindow::Flush() {
  if (!comparison_ || finished_) {
    flush_asked_ = false;
    return;
  }
  // A few repaints a second, however fast the answers come; the last one
  // at once. Until the timer's flush, the answers ask for no other.
  if (since_flush_.isValid() && since_flush_.elapsed() < kFlushMs && !comparison_->Finished()) {
    if (!flush_timer_->isActive()) flush_timer_->start(static_cast<int>(kFlushMs - since_flush_.elapsed()));
    return;
  }
  flush_timer_->stop();
  // Cleared before the state is read: an answer from now on asks anew.
  flush_asked_ = false;
  since_flush_.start();
  if (comparison_->Finished()) {
    Finish();
    return;
  }
  rows_->Changed();
  ShowWaiting();
}

void TCompareWindow::Finish() {
  selection_ = comparison_->Selection();
  finished_ = true;
  rows_->Changed();
  // After a step the verdict is of the clock as it now is, and one
  // measurement makes one step at most; an offset of nothing sets nothing.
  const QString verdict = Text(VerdictText(selection_));
  verdict_->setText(stepped_ ? tr("%1 (the clock was set)").arg(verdict) : verdict);
  set_time_->setEnabled(selection_.Majority && !stepped_ && NearestMillisecond(selection_.OffsetNs) != 0);
  if (!recorded_ && services_.Record) services_.Record(ComparisonRecord(selection_));
  recorded_ = true;
}

void TCompareWindow::Cancel() {
  if (!comparison_) return;
  // Its waits end at once: its threads are gone when this returns.
  comparison_->Cancel();
  comparison_->Wait();
}

void TCompareWindow::SetTimeClick() {
  if (!finished_ || !selection_.Majority || stepped_ || !services_.SetTime) return;
  const std::int64_t offset_ms = NearestMillisecond(selection_.OffsetNs);
  if (offset_ms == 0) return;
  const std::string what =
      std::to_string(selection_.Agreeing) + " of " + std::to_string(selection_.Candidates) + " servers";
  // A step made is told back through the clock (ClockStepped).
  services_.SetTime(offset_ms, what, this);
}

void TCompareWindow::ClockStepped(std::int64_t offset_ns) {
  if (!comparison_) return;
  comparison_->ClockStepped(offset_ns);
  stepped_ = true;
  set_time_->setEnabled(false);
  if (finished_)
    Finish();
  else
    rows_->Changed();
}

void TCompareWindow::FitColumns(const std::vector<TCompareEntry>& entries) {
  // Widths set once for a comparison, from what the rows can hold, so they
  // never jump as the answers come; the outcome takes what is left, and a
  // cut one reads whole in its tooltip.
  QHeaderView* header = table_->horizontalHeader();
  header->setStretchLastSection(false);
  const QFontMetrics cell(table_->font());
  const QFontMetrics head(header->font());
  const auto fit = [&](int column, std::initializer_list<QString> samples, int widest = 0) {
    int width = head.horizontalAdvance(rows_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()) + 24;
    for (const QString& sample : samples) width = std::max(width, cell.horizontalAdvance(sample) + 16);
    if (widest > 0) width = std::max(width, std::min(widest + 16, kWidestNameColumn));
    header->setSectionResizeMode(column, QHeaderView::Interactive);
    header->resizeSection(column, width);
  };
  int name = 0, host = 0;
  for (std::size_t i = 0; i < entries.size() && i < kMeasuredRows; ++i) {
    name = std::max(name, cell.horizontalAdvance(Text(entries[i].Name)));
    host = std::max(host, cell.horizontalAdvance(Text(entries[i].Host)));
  }
  fit(kName, {}, name);
  fit(kHost, {}, host);
  fit(kProtocol, {QStringLiteral("SNTP"), QStringLiteral("NTS"), tr("Time")});
  fit(kOffset, {QStringLiteral("-00000.000")});
  fit(kDelay, {QStringLiteral("00000.000")});
  fit(kStratum, {QStringLiteral("16")});
  fit(kAuthenticated, {tr("yes"), tr("no")});
  header->setSectionResizeMode(kOutcome, QHeaderView::Stretch);
  wanted_name_ = header->sectionSize(kName);
  wanted_host_ = header->sectionSize(kHost);
  // The outcome keeps room for the verdict's words, whatever the names take.
  least_outcome_ = head.horizontalAdvance(rows_->headerData(kOutcome, Qt::Horizontal, Qt::DisplayRole).toString()) + 24;
  for (const QString& sample :
       {tr("agrees"), tr("disagrees"), tr("no majority"), tr("no clear majority"), tr("waiting"), tr("answered")})
    least_outcome_ = std::max(least_outcome_, cell.horizontalAdvance(sample) + 16);
  // A window too narrow for the columns is widened once, within the screen.
  // The layout first, so the table's width is the window's of now.
  if (layout()) {
    layout()->activate();
    // Hidden, a resize is not laid out until the show.
    if (!isVisible()) layout()->setGeometry(rect());
  }
  const int wanted = ColumnsWidth(wanted_name_, wanted_host_) + least_outcome_;
  if (wanted > ColumnsRoom() && !isMaximized() && !isFullScreen()) {
    const QRect screen_area = screen() ? screen()->availableGeometry() : QRect();
    int widest = wanted - ColumnsRoom() + width();
    if (screen_area.isValid()) widest = std::min(widest, screen_area.width() - 40);
    if (widest > width()) {
      resize(widest, height());
      // Widened to the right: moved back if that took it off the screen.
      const QRect frame = frameGeometry();
      if (screen_area.isValid() && frame.right() > screen_area.right())
        move(std::max(screen_area.left(), screen_area.right() + 1 - frame.width()), y());
    }
  }
  SpreadColumns();
}

int TCompareWindow::ColumnsRoom() const {
  // The table's width less its frame and a vertical scroll bar: that of the
  // viewport once shown, known before it is.
  return table_->maximumViewportSize().width() -
         table_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table_);
}

int TCompareWindow::ColumnsWidth(int name, int host) const {
  const QHeaderView* header = table_->horizontalHeader();
  int width = name + host;
  for (const int column : {kProtocol, kOffset, kDelay, kStratum, kAuthenticated}) width += header->sectionSize(column);
  return width;
}

void TCompareWindow::SpreadColumns() {
  // Where the columns would push the outcome out of sight, the name and the
  // host give up what they need (cut, they read whole in their tooltips),
  // each down to its heading's width at least.
  if (wanted_name_ == 0) return;
  QHeaderView* header = table_->horizontalHeader();
  const int spare = ColumnsRoom() - least_outcome_ - ColumnsWidth(0, 0);
  int name = wanted_name_, host = wanted_host_;
  if (name + host > spare) {
    const QFontMetrics head(header->font());
    const auto least = [&](int column, int wanted) {
      return std::min(
          wanted, head.horizontalAdvance(rows_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()) + 24);
    };
    const int least_name = least(kName, name), least_host = least(kHost, host);
    const int give = name - least_name + host - least_host;
    const int over = std::min(name + host - spare, give);
    if (give > 0) {
      const int from_name = static_cast<int>(static_cast<long long>(over) * (name - least_name) / give);
      name -= from_name;
      host -= over - from_name;
    }
  }
  if (header->sectionSize(kName) != name) header->resizeSection(kName, name);
  if (header->sectionSize(kHost) != host) header->resizeSection(kHost, host);
}

void TCompareWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  SpreadColumns();
}

void TCompareWindow::closeEvent(QCloseEvent* event) {
  // Closing ends the comparison; minimising leaves it running.
  Cancel();
  QWidget::closeEvent(event);
}

void TCompareWindow::showEvent(QShowEvent* event) {
  // Window managers drop the state whenever a window is hidden.
  if (services_.SkipTaskbar) SetSkipTaskbar(this, services_.SkipTaskbar());
  QWidget::showEvent(event);
}

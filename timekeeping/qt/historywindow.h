// The Clock history window: the offsets of OffsetHistory.csv over time, the
// sets as vertical marks, the least-squares line since the last set and the
// drift it gives. Drawn with QPainter: points and lines need no chart
// library (more points than pixels across are drawn a column at a time),
// and the tray program maps nothing more at start. Made when first opened;
// the file is read each time it is shown, a piece at a time, and only what
// is drawn is kept.
#pragma once

#include <QCoreApplication>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "timekeeping/history.h"

class QLabel;

// The drawing alone, for the window and its tests: what the file's records
// come to (ReadHistoryChart), 16 bytes a point, nothing more.
class THistoryPlot final : public QWidget {
  Q_DECLARE_TR_FUNCTIONS(THistoryPlot)

public:
  explicit THistoryPlot(QWidget* parent = nullptr);
  void SetChart(THistoryChart chart);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  THistoryChart chart_;
};

class THistoryWindow final : public QWidget {
  Q_DECLARE_TR_FUNCTIONS(THistoryWindow)

public:
  // `path`: the history file; `skip_taskbar`: whether the window stays off
  // the taskbar (where the tray shows the program; never when unset).
  explicit THistoryWindow(std::string path, std::function<bool()> skip_taskbar = {}, QWidget* parent = nullptr);
  // Reads the file anew and shows the window in front.
  void ShowInFront();
  // Reads the file anew.
  void Reload();
  QString DriftLine() const;

protected:
  void showEvent(QShowEvent* event) override;

private:
  std::string path_;
  std::function<bool()> skip_taskbar_;
  THistoryPlot* plot_;
  QLabel* drift_;
};

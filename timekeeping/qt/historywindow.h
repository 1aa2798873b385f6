// The Clock history window: the offsets of OffsetHistory.csv over time, the
// sets as vertical marks, the least-squares line since the last set and the
// drift it gives. Drawn with QPainter: a few hundred points and lines need
// no chart library, and the tray program maps nothing more at start. Made
// when first opened; the file is read each time it is shown.
#pragma once

#include <QCoreApplication>
#include <QWidget>
#include <string>
#include <vector>

#include "timekeeping/history.h"

class QLabel;

// The drawing alone, for the window and its tests.
class THistoryPlot final : public QWidget {
  Q_DECLARE_TR_FUNCTIONS(THistoryPlot)

public:
  explicit THistoryPlot(QWidget* parent = nullptr);
  void SetRecords(std::vector<THistoryRecord> records, TDrift drift);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  std::vector<THistoryRecord> records_;
  TDrift drift_;
};

class THistoryWindow final : public QWidget {
  Q_DECLARE_TR_FUNCTIONS(THistoryWindow)

public:
  // `path`: the history file.
  explicit THistoryWindow(std::string path, QWidget* parent = nullptr);
  // Reads the file anew and shows the window in front.
  void ShowInFront();
  // Reads the file anew.
  void Reload();
  QString DriftLine() const;

private:
  std::string path_;
  THistoryPlot* plot_;
  QLabel* drift_;
};

// The lunar calendar window: one month as a grid (the phase picture at
// local noon, the lit share, moon rise and set, the principal phases),
// today marked, and the selected day's sun, twilight and moon times under
// it. Its texts come from the lunar calendar model, which `orvale
// calendar` prints too; it computes on a month, day or place change only,
// never on a timer.
#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "moonui/lunar_calendar.h"
#include "moonui/qt/More.h"
#include "moonui/zone_city.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TCalendarGrid;

// What the window needs of its owner; every hook may be left empty.
struct TCalendarHooks {
  // The local date and time; the system's when empty.
  std::function<TDateTime()> Now;
  // The place the window shares with the More Data window: its change is
  // shown at once (on the next show while hidden). Must outlive the
  // window; a place of the window's own when null.
  TSharedPlace* Place = nullptr;
  // The time zone's city was taken: keep it (the settings' Location keys).
  std::function<void(const TMoreDataPlace&)> SavePlace;
  // The southern view of the Moon information window.
  std::function<bool()> Southern;
  // The zone; this machine's when empty.
  std::optional<TCalendarZone> Zone;
  // The time zone's city; the system's table's when empty.
  std::function<std::optional<TZoneCity>(const std::string& zone)> ZoneCity;
  // The grid's first day of the week; the locale's when empty.
  std::optional<int> FirstDayOfWeek;
  // Whether the window keeps off the taskbar; never when empty.
  std::function<bool()> SkipTaskbar;
};

class TLunarCalendarForm final : public QWidget {
  Q_OBJECT

public:
  explicit TLunarCalendarForm(TCalendarHooks hooks, QWidget* parent = nullptr);
  ~TLunarCalendarForm() override;

  // The program's heartbeat at the local time `now`, while the window
  // shows: today's "Next phase" counts down by the minute, and at midnight
  // the mark moves to the new today.
  void Beat(TDateTime now);

  // Shows the window in front, at today's month the first time; that first
  // time beside `beside` (the window it was opened from) where the screen
  // has room, unless it was given a place before.
  void ShowWindow(const QWidget* beside = nullptr);

  // The selected day; moving it to another month computes that month.
  TDateTime Selected() const { return selected_; }
  void Select(TDateTime local_date);
  // A month forward or back, the selected day kept where it can be.
  void MoveMonths(int months);
  void SelectToday();

  const TCalendarMonth& Month() const { return month_; }
  const TCalendarDayDetails& Details() const { return details_; }
  // The detail values in their lines' order, as shown.
  QStringList DetailTexts() const;
  // "use my time zone's city": the place for both windows.
  void UseZoneCity();

  QPushButton* btn_zonecity = nullptr;
  QComboBox* cbo_month = nullptr;
  QSpinBox* edt_year = nullptr;
  QLabel* lbl_place = nullptr;
  TCalendarGrid* grid = nullptr;

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  // What a screen reader says of the controls; the month's grid takes the
  // focus for the form (the keys reach the form all the same) and is named
  // by the selected day.
  void SetAccessibleTexts();
  TDateTime Today() const;
  // The shared place into the label, the offer and the calendar.
  void ReadPlace();
  // The shared place changed.
  void PlaceChanged();
  void Recompute(bool month_changed);
  void ShowDetails();

  TCalendarHooks hooks_;
  TCalendarZone zone_;
  TSharedPlace own_place_;
  TSharedPlace* shared_place_;
  int place_listener_ = 0;
  TMoreDataPlace place_;
  bool place_known_ = false;
  std::unique_ptr<TLunarCalendar> calendar_;
  TCalendarMonth month_;
  TCalendarDayDetails details_;
  TDateTime selected_ = 0;
  // The day marked as today, and the minute the details were counted from.
  TDateTime today_shown_ = 0;
  std::int64_t minute_counted_ = 0;
  bool shown_once_ = false;
  QPointer<const QWidget> beside_;
  bool updating_chooser_ = false;
  std::vector<std::pair<QLabel*, QLabel*>> detail_labels_;
  QLabel* lbl_day_ = nullptr;
};

// The month's cells, painted: a click selects a day.
class TCalendarGrid final : public QWidget {
  Q_OBJECT

public:
  static constexpr int kCellWidth = 128;
  static constexpr int kCellHeight = 70;

  explicit TCalendarGrid(QWidget* parent = nullptr);
  void SetMonth(const TCalendarMonth& month, const std::vector<QImage>& pictures, TDateTime today, TDateTime selected,
                const TFormatSettings& settings);
  QSize sizeHint() const override;
  // The cell of a day of the month (1-based), for the tests.
  QRect CellRect(int day) const;

signals:
  void DayClicked(int day);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  // The focus is drawn on the selected day.
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  TCalendarMonth month_;
  std::vector<QImage> pictures_;
  TDateTime today_ = 0, selected_ = 0;
  std::array<QString, 7> day_names_;
};

// Ties the alarm to the main window's controls: the alarm panel's date and
// time boxes and the menu items "Alarm clock &on" (Timer3), "&PC speaker"
// (s1) and "&Windows" (s2). The boxes' texts go to the alarm as they change;
// the items' check marks follow the alarm, however it changed.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "app/alarm.h"

class QAction;
class TMaskEdit;

struct TAlarmControls {
  TMaskEdit* Edit2 = nullptr;  // date, "!00.00.0000;1; "
  TMaskEdit* Edit3 = nullptr;  // time, "!00:00:00;1; "
  QAction* Timer3 = nullptr;
  QAction* s1 = nullptr;
  QAction* s2 = nullptr;
};

struct TAlarmBindingHooks {
  // The clock window's date and time texts, for Home in the boxes.
  std::function<QString()> ClockDateText;
  std::function<QString()> ClockTimeText;
  // Enter in either box: the panel's Confirm.
  std::function<void()> Confirm;
};

class TAlarmBinding : public QObject {
  Q_OBJECT

public:
  // Takes the alarm's OnChange. The boxes get their masks here; the alarm
  // takes the boxes' texts, the items take the alarm's state.
  TAlarmBinding(TAlarm& alarm, TAlarmControls controls, TAlarmBindingHooks hooks, QObject* parent = nullptr);
  ~TAlarmBinding() override;

  // The check marks from the alarm.
  void Sync();

private:
  void BindBox(TMaskEdit* box, const char* mask, const std::function<QString()>& clock_text);

  TAlarm& alarm_;
  TAlarmControls controls_;
  TAlarmBindingHooks hooks_;
};

#include "app/qt/alarmbinding.h"

#include <QAction>
#include <QKeyEvent>

#include "platform/qt/maskedit.h"

TAlarmBinding::TAlarmBinding(TAlarm& alarm, TAlarmControls controls, TAlarmBindingHooks hooks, QObject* parent)
    : QObject(parent), alarm_(alarm), controls_(controls), hooks_(std::move(hooks)) {
  const auto bind_box = [this](TMaskEdit* box, const char* mask, void (TAlarm::*set)(const std::string&),
                               const std::function<QString()>& clock_text) {
    if (!box) return;
    if (box->editMask() != QLatin1String(mask)) box->setEditMask(QLatin1String(mask));
    connect(box, &TMaskEdit::maskedTextChanged, this,
            [this, set](const QString& text) { (alarm_.*set)(text.toStdString()); });
    connect(box, &TMaskEdit::keyDown, this, [this, box, clock_text](int key) {
      if (key == Qt::Key_Home && clock_text) box->setMaskedText(clock_text());
      if ((key == Qt::Key_Return || key == Qt::Key_Enter) && hooks_.Confirm) hooks_.Confirm();
    });
    (alarm_.*set)(box->maskedText().toStdString());
  };
  bind_box(controls_.Edit2, "!00.00.0000;1; ", &TAlarm::SetDateText, hooks_.ClockDateText);
  bind_box(controls_.Edit3, "!00:00:00;1; ", &TAlarm::SetTimeText, hooks_.ClockTimeText);

  // A click toggles a check item before it triggers; the alarm decides the
  // marks (clicking a checked sound item keeps it checked).
  const auto bind_item = [this](QAction* item, void (TAlarm::*command)()) {
    if (!item) return;
    item->setCheckable(true);
    connect(item, &QAction::triggered, this, [this, command] {
      (alarm_.*command)();
      Sync();
    });
  };
  bind_item(controls_.Timer3, &TAlarm::Toggle);
  bind_item(controls_.s1, &TAlarm::ClickPCSpeaker);
  bind_item(controls_.s2, &TAlarm::ClickWindows);

  alarm_.OnChange = [this] { Sync(); };
  Sync();
}

TAlarmBinding::~TAlarmBinding() { alarm_.OnChange = nullptr; }

void TAlarmBinding::Sync() {
  if (controls_.Timer3) controls_.Timer3->setChecked(alarm_.Armed());
  if (controls_.s1) controls_.s1->setChecked(alarm_.SoundPC());
  if (controls_.s2) controls_.s2->setChecked(alarm_.SoundW());
}

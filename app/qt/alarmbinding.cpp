/*
 * Wires signals both ways between the alarm and its controls. A box edit goes straight into the
 * alarm; a menu click calls the alarm first, then Sync copies its state back to the check marks.
 * Changes from elsewhere reach Sync through OnChange. Any control may be null, and the alarm must
 * outlive this object, whose destructor still writes to it.
 */
#include "app/qt/alarmbinding.h"

#include <QAction>
#include <QKeyEvent>

#include "platform/qt/maskedit.h"

TAlarmBinding::TAlarmBinding(TAlarm& alarm, TAlarmControls controls, TAlarmBindingHooks hooks, QObject* parent)
    : QObject(parent), alarm_(alarm), controls_(controls), hooks_(std::move(hooks)) {
  if (TMaskEdit* date = controls_.Edit2) {
    BindBox(date, "!00.00.0000;1; ", hooks_.ClockDateText);
    connect(date, &TMaskEdit::maskedTextChanged, this,
            [this](const QString& text) { alarm_.SetDateText(text.toStdString()); });
    // The signal reports only later edits, so the text already in the box is handed over once
    // here.
    alarm_.SetDateText(date->maskedText().toStdString());
  }
  if (TMaskEdit* time = controls_.Edit3) {
    BindBox(time, "!00:00:00;1; ", hooks_.ClockTimeText);
    connect(time, &TMaskEdit::maskedTextChanged, this,
            [this](const QString& text) { alarm_.SetTimeText(text.toStdString()); });
    alarm_.SetTimeText(time->maskedText().toStdString());
  }
  // A click toggles a check item before it triggers; the alarm decides the
  // marks (clicking a checked sound item keeps it checked).
  for (QAction* item : {controls_.Timer3, controls_.s1, controls_.s2})
    if (item) item->setCheckable(true);
  if (controls_.Timer3)
    connect(controls_.Timer3, &QAction::triggered, this, [this] {
      alarm_.Toggle();
      Sync();
    });
  if (controls_.s1)
    connect(controls_.s1, &QAction::triggered, this, [this] {
      alarm_.ClickPCSpeaker();
      Sync();
    });
  if (controls_.s2)
    connect(controls_.s2, &QAction::triggered, this, [this] {
      alarm_.ClickWindows();
      Sync();
    });
  alarm_.OnChange = [this] { Sync(); };
  Sync();
}

void TAlarmBinding::BindBox(TMaskEdit* box, const char* mask, const std::function<QString()>& clock_text) {
  if (box->editMask() != QLatin1String(mask)) box->setEditMask(QLatin1String(mask));
  connect(box, &TMaskEdit::keyDown, this, [this, box, clock_text](int key) {
    // The lambda holds its own copy of clock_text; with an empty hook Home does nothing extra.
    if (key == Qt::Key_Home && clock_text) box->setMaskedText(clock_text());
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && hooks_.Confirm) hooks_.Confirm();
  });
}

// OnChange captures this, so it is cleared before the object goes.
TAlarmBinding::~TAlarmBinding() { alarm_.OnChange = nullptr; }

void TAlarmBinding::Sync() {
  // setChecked emits toggled, not triggered, so syncing does not run the click handlers again.
  if (controls_.Timer3) controls_.Timer3->setChecked(alarm_.Armed());
  if (controls_.s1) controls_.s1->setChecked(alarm_.SoundPC());
  if (controls_.s2) controls_.s2->setChecked(alarm_.SoundW());
}

// Windows: "Set Time" on an account without the right to set the clock.
#include "app/qt/timemain.h"
#include "platform/qt/elevation.h"
#include "platform/qt/messages.h"
#include "timekeeping/getset.h"
#include "timekeeping/serverlist.h"

void TForm1::OfferSetAsAdministrator(const std::string& text) {
  const QString refusal = QString::fromStdString(text);
  if (!Messages().Offer(this, refusal, tr("Set Time as &administrator"))) return;
  std::string server, host;
  ParseServerItem(server_list_.Text(), server, host);
  // The program run as administrator asks the server itself and sets the
  // clock at once: an offset measured here would be stale by the time the
  // prompt is answered.
  const TElevatedRun run = RunElevated({QStringLiteral("time"), QString::fromStdString(host), QStringLiteral("--set")});
  const QString not_set = QString::fromStdString(Translated("GetSet", kClockNotSetMessage)) + QLatin1Char('\r');
  switch (run.Outcome) {
    case TElevatedRun::TOutcome::Cancelled:
      // The offset stays on show: Set Time may try again.
      return;
    case TElevatedRun::TOutcome::Failed:
      ShowWarning((not_set + run.Error).toStdString());
      return;
    case TElevatedRun::TOutcome::Ran:
      break;
  }
  if (run.ExitCode != 0) {
    ShowWarning((not_set + tr("The program run as administrator could not set it (exit status %1).").arg(run.ExitCode))
                    .toStdString());
    return;
  }
  // As after Set: the beep, and the display cleared.
  Beep();
  getset_->SelectionChanged();
}

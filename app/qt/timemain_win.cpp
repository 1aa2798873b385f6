// Windows: "Set Time" on an account without the right to set the clock.
#include "app/qt/timemain.h"
#include "platform/qt/elevation.h"
#include "platform/qt/messages.h"
#include "platform/reportpipe.h"
#include "timekeeping/getset.h"
#include "timekeeping/serverlist.h"
#include "timekeeping/setreport.h"
#include "timekeeping/timesource.h"

void TForm1::OfferSetAsAdministrator(const std::string& text) {
  if (elevated_set_running_) return;
  const QString refusal = QString::fromStdString(text);
  if (!Messages().Offer(this, refusal, tr("Set Time as &administrator"))) return;
  std::string server, host;
  ParseServerItem(server_list_.Text(), server, host);
  const QString not_set = QString::fromStdString(Translated("GetSet", kClockNotSetMessage)) + QLatin1Char('\r');
  // Only a host the time source reads as one goes to a program with the
  // administrator's rights.
  if (const std::string fault = TimeServerHostFault(host); !fault.empty()) {
    ShowWarning((not_set + QString::fromStdString(fault)).toStdString());
    return;
  }
  TReportPipe report_pipe;
  if (!report_pipe.Error().empty()) {
    ShowWarning((not_set + QString::fromStdString(report_pipe.Error())).toStdString());
    return;
  }
  // The program run as administrator asks the server itself and sets the
  // clock at once: an offset measured here would be stale by the time the
  // prompt is answered.
  QStringList arguments{QStringLiteral("time"), QStringLiteral("--set"), QStringLiteral("--report-pipe"),
                        QString::fromStdString(report_pipe.Token())};
  if (!setting_values_.NtsCaFile.empty())
    arguments << QStringLiteral("--ca-file") << QString::fromStdString(setting_values_.NtsCaFile);
  arguments << QStringLiteral("--") << QString::fromStdString(host);
  elevated_set_running_ = true;
  const TElevatedRun run = services_.RunAsAdministrator(arguments);
  elevated_set_running_ = false;
  switch (run.Outcome) {
    case TElevatedRun::TOutcome::Cancelled:
      // The offset stays on show: Set Time may try again.
    case TElevatedRun::TOutcome::Abandoned:
      return;
    case TElevatedRun::TOutcome::Failed:
      ShowWarning((not_set + run.Error).toStdString());
      return;
    case TElevatedRun::TOutcome::Ran:
      break;
  }
  const std::optional<std::string> report_text = report_pipe.Take(run.ProcessId, kMaxSetReportBytes);
  const std::optional<TSetReport> report = report_text ? ParseSetReport(*report_text) : std::nullopt;
  if (!report) {
    ShowWarning((not_set + tr("The program run as administrator could not set it (exit status %1).").arg(run.ExitCode))
                    .toStdString());
    return;
  }
  getset_->TakeSetReport(*report, server, host);
}

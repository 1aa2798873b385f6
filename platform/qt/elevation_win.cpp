#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <QDir>
#include <QEventLoop>
#include <QWinEventNotifier>

#include "platform/qt/elevation.h"
#include "platform/winapi.h"

namespace {

// One argument as the C run time splits a command line: quoted where it
// holds a blank or a quote, a quote and the backslashes before it escaped.
QString Quoted(const QString& argument) {
  if (!argument.isEmpty() && !argument.contains(QLatin1Char(' ')) && !argument.contains(QLatin1Char('\t')) &&
      !argument.contains(QLatin1Char('"')))
    return argument;
  QString quoted = QStringLiteral("\"");
  int backslashes = 0;
  for (const QChar c : argument) {
    if (c == QLatin1Char('\\')) {
      ++backslashes;
      continue;
    }
    if (c == QLatin1Char('"')) backslashes = backslashes * 2 + 1;
    quoted += QString(backslashes, QLatin1Char('\\')) + c;
    backslashes = 0;
  }
  return quoted + QString(backslashes * 2, QLatin1Char('\\')) + QLatin1Char('"');
}

}  // namespace

TElevatedRun RunElevated(const QString& program_file, const QStringList& arguments) {
  TElevatedRun run;
  QStringList quoted;
  for (const QString& argument : arguments) quoted << Quoted(argument);
  const std::wstring program = Widen(QDir::toNativeSeparators(program_file).toStdString());
  const std::wstring parameters = Widen(quoted.join(QLatin1Char(' ')).toStdString());
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  info.lpVerb = L"runas";
  info.lpFile = program.c_str();
  info.lpParameters = parameters.c_str();
  info.nShow = SW_HIDE;
  if (!ShellExecuteExW(&info)) {
    const DWORD error = GetLastError();
    if (error == ERROR_CANCELLED) {
      run.Outcome = TElevatedRun::TOutcome::Cancelled;
      return run;
    }
    run.Error = QString::fromStdString(SystemErrorMessage(error));
    return run;
  }
  if (!info.hProcess) {
    run.Error = QStringLiteral("no process");
    return run;
  }
  // Its end, while the windows go on.
  if (WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT) {
    QEventLoop loop;
    QWinEventNotifier ended(info.hProcess);
    QObject::connect(&ended, &QWinEventNotifier::activated, &loop, &QEventLoop::quit);
    loop.exec();
  }
  // The loop also ends when the program does.
  if (WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT) {
    CloseHandle(info.hProcess);
    run.Outcome = TElevatedRun::TOutcome::Abandoned;
    return run;
  }
  DWORD code = 0;
  GetExitCodeProcess(info.hProcess, &code);
  run.ProcessId = GetProcessId(info.hProcess);
  CloseHandle(info.hProcess);
  run.Outcome = TElevatedRun::TOutcome::Ran;
  run.ExitCode = static_cast<int>(code);
  return run;
}

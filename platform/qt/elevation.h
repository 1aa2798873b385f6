// Windows: this program run again as administrator, through the system's
// elevation prompt (User Account Control), for one command.
#pragma once

#include <QString>
#include <QStringList>

struct TElevatedRun {
  enum class TOutcome {
    Ran,        // it ran to its end; ExitCode says how it went
    Cancelled,  // the user said no at the prompt
    Failed,     // it could not be started; Error says why
    Abandoned,  // the program is ending: it was left running
  };
  TOutcome Outcome = TOutcome::Failed;
  int ExitCode = -1;
  // The process that ran (Ran), for what it reported back.
  unsigned long ProcessId = 0;
  QString Error;
};

// Runs `program` with `arguments`, elevated and without a window of its
// own, and waits for its end while the event loop goes on (the windows keep
// drawing, the clock ticks). Windows only.
TElevatedRun RunElevated(const QString& program, const QStringList& arguments);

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
  };
  TOutcome Outcome = TOutcome::Failed;
  int ExitCode = -1;
  QString Error;
};

// Runs the program file of this process with `arguments`, elevated and
// without a window of its own, and waits for its end while the event loop
// goes on (the windows keep drawing, the clock ticks). Windows only.
TElevatedRun RunElevated(const QStringList& arguments);

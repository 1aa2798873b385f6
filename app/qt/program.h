// The tray program: start-up, message loop, shutdown.
#pragma once

#include <functional>
#include <memory>

#include "app/cli.h"

class QWidget;
class TForm1;
class TForm4;

int RunTrayProgram(int argc, char** argv, const TProgramOptions& options);

// The start-up after the main window's creation handler, in this order:
// the About window (its creation shows the tray icon), the Moon information
// window and the More Data window, hidden, the New server dialog, hidden,
// and the clock window, which places itself, applies the display mode and
// may minimise the program into the tray. `created` hears of each window
// as it is made. The dialog is the caller's to keep.
std::unique_ptr<TForm4> CreateTheOtherWindows(TForm1& form1, const std::function<void(const QWidget*)>& created = {});

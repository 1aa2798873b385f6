// The tray program: start-up, message loop, shutdown.
#pragma once

#include "app/traymodule.h"

class TForm1;

int RunTrayProgram(int argc, char** argv, const TProgramOptions& options);

// The start-up after the main window's creation handler, in this order:
// the clock takes its place from the settings, applies the display mode
// (the window shows) and may minimise the program into the tray; the tray
// icon shows, and the moon's tick puts today's moon into it. No other
// window is made yet: each is made when first shown.
void StartTheRest(TForm1& form1);

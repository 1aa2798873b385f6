// The tray program: start-up, message loop, shutdown.
#pragma once

#include "app/cli.h"

int RunTrayProgram(int argc, char** argv, const TProgramOptions& options);

#include "app/cli_more_location.h"

// Not wired to the settings file yet: every run uses latitude 0 and
// longitude 0 unless the command line gives them.
bool LoadSavedLocation(int&, int&) { return false; }

// The host panel's label: the server's time and the offset, within the
// label's width in any locale's date and time.
#pragma once

#include <QString>

class QLabel;

// Shows `time`, `offset` (" (3.000)") and `note` (" authenticated") in one
// line. The offset is always whole and at the label's size: where the whole
// text is too wide, the time and the note shrink together, to three quarters
// of the size at most, and only then the time loses its middle to an
// ellipsis. The tooltip has the whole text; all empty clear it.
void ShowTimeAndOffset(QLabel& label, const QString& time, const QString& offset, const QString& note = {});

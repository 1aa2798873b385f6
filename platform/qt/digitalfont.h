// The "Digital" font: seven-segment figures for the clock, fourteen-segment
// letters where words are needed. Both are carried in the program's
// resources and made available on first use (a failure is said once on
// the standard error).
#pragma once

#include <QFont>
#include <QString>

// The seven-segment face at the given character height in pixels (the
// height a window's design gives, as for an ordinary font): its figures
// come out as tall as an ordinary font's figures of that height would be.
QFont DigitalFont(int character_height);
// The fourteen-segment face, for letters ("ORVALE 2.0"), likewise.
QFont DigitalLetterFont(int character_height);

// The font narrowed, if needed, so that the sample fits the width.
QFont FitToWidth(QFont font, const QString& sample, int width);

// Whether the embedded faces could be registered; without them the fonts
// above fall back to a monospaced system font.
bool DigitalFontAvailable();

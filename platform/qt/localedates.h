// The locale's long date, which the C library does not have and the
// toolkit (its CLDR data) does.
#pragma once

#include <QLocale>
#include <QString>
#include <string>

// A date pattern of the toolkit ("dddd, d. MMMM yyyy", quoted text in
// '...') in FormatDateTime's letters ("dddd, d. mmmm yyyy"); letters and
// separators of the text are quoted, so they are written as they stand.
std::string FromToolkitDatePattern(const QString& pattern);

// Gives FormatSettings() the locale's long date and its day and month, so
// the windows write dates as the language does ("Montag, 4. Januar 2027",
// "2027年1月4日月曜日"); the names stay the C library's. Nothing for the C
// locale, whose dates are the program's own English. Call at start,
// before any other thread formats.
void AdoptLocaleLongDate(const QLocale& locale = QLocale::system());

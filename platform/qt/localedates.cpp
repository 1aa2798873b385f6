/*
 * Translates the locale's long date pattern from Qt's letters into FormatDateTime's and puts it
 * into the program's format settings. The pattern is walked once: date fields, blanks and other
 * scripts go straight to the output, while literal text gathers in a buffer that is written out in
 * quotes before whatever follows it.
 */
#include "platform/qt/localedates.h"

#include <algorithm>

#include "platform/sysutils.h"

// Example: "d 'de' MMMM" gives d, a blank, the gathered text in double quotes, a blank and mmmm,
// so d "de" mmmm.
std::string FromToolkitDatePattern(const QString& pattern) {
  std::string out;
  // Text to be written as it stands goes in double quotes.
  std::string text;
  const auto flush = [&] {
    if (text.empty()) return;
    const char quote = text.find('"') == std::string::npos ? '"' : '\'';
    out += quote + text + quote;
    text.clear();
  };
  for (qsizetype i = 0; i < pattern.size();) {
    const QChar c = pattern[i];
    if (c == QLatin1Char('\'')) {
      // '' is a quote; 'text' is text, '' inside it a quote.
      qsizetype end = i + 1;
      QString quoted;
      while (end < pattern.size()) {
        if (pattern[end] == QLatin1Char('\'')) {
          if (end + 1 < pattern.size() && pattern[end + 1] == QLatin1Char('\'')) {
            quoted += QLatin1Char('\'');
            end += 2;
            continue;
          }
          break;
        }
        quoted += pattern[end++];
      }
      // Two quotes outside quoted text leave end at i + 1 with nothing gathered; they stand for
      // one quote.
      text += (end == i + 1 && quoted.isEmpty()) ? std::string("'") : quoted.toStdString();
      i = end + 1;
      continue;
    }
    if (c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y')) {
      qsizetype end = i;
      while (end < pattern.size() && pattern[end] == c) ++end;
      const auto count = static_cast<std::size_t>(end - i);
      // Waiting text stands before this field, so it must go out first.
      flush();
      if (c == QLatin1Char('y'))
        out += count <= 2 ? "yy" : "yyyy";
      else
        out += std::string(std::min<std::size_t>(count, 4), c == QLatin1Char('M') ? 'm' : 'd');
      i = end;
      continue;
    }
    // Any other letter, and the separators FormatDateTime would replace,
    // are text; blanks, punctuation and other scripts stand as they are.
    if (c.isLetter() && c.unicode() < 0x80) {
      text += static_cast<char>(c.unicode());
    } else if (c == QLatin1Char('/') || c == QLatin1Char(':') || c == QLatin1Char('"')) {
      text += static_cast<char>(c.unicode());
    } else {
      flush();
      // Half a surrogate pair has no UTF-8 form, so both halves are converted together.
      const qsizetype length = c.isHighSurrogate() && i + 1 < pattern.size() ? 2 : 1;
      out += pattern.mid(i, length).toStdString();
      i += length;
      continue;
    }
    ++i;
  }
  flush();
  return out;
}

void AdoptLocaleLongDate(const QLocale& locale) {
  if (locale.language() == QLocale::C) return;
  const std::string long_date = FromToolkitDatePattern(locale.dateFormat(QLocale::LongFormat));
  if (long_date.empty()) return;
  // Starts from the current settings so that the other fields keep their values.
  TFormatSettings settings = FormatSettings();
  settings.LongDateFormat = long_date;
  settings.DayMonthFormat = DayMonthOf(long_date);
  SetFormatSettings(settings);
}

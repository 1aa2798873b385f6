/*
 * Turns the alarm's two texts into a parsed moment on each edit and compares that moment with the
 * span of seconds since the previous tick. Text setters go through Reparse, which renews the
 * tooltip, the revision and the parsed moment; Check then works on numbers alone and latches
 * ringing_, and Sound plays for as long as it is set. Check has to run before Sound for an alarm
 * to be heard in the tick that triggers it.
 */
#include "app/alarm.h"

#include <chrono>

#include "platform/texts.h"

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits at the given positions, the separator everywhere else; false for
// any other text.
bool ReadFields(const std::string& text, const char* pattern, int* fields) {
  std::size_t length = 0;
  while (pattern[length] != '\0') ++length;
  if (text.size() != length) return false;
  int field = 0;
  bool in_field = false;
  for (std::size_t i = 0; i < length; ++i) {
    if (pattern[i] == '9') {
      if (!IsDigit(text[i])) return false;
      // The first digit of a run clears its slot. The caller's array needs one slot for each run
      // of 9s, three for "99:99:99".
      if (!in_field) fields[field] = 0;
      fields[field] = fields[field] * 10 + (text[i] - '0');
      in_field = true;
    } else {
      if (text[i] != pattern[i]) return false;
      if (in_field) ++field;
      in_field = false;
    }
  }
  return true;
}

// The second of a local instant, after the same rounding to milliseconds
// that the clock's labels use.
std::int64_t SecondOf(TDateTime t) {
  // Flooring keeps instants before 1970 in their own second: -1 ms belongs to second -1, where
  // plain division would give 0.
  return std::chrono::floor<std::chrono::seconds>(std::chrono::milliseconds{DateTimeToUnixMs(t)}).count();
}

}  // namespace

TAlarm::TAlarm() : date_text_(kEmptyDateText), time_text_(kDefaultTimeText) { Reparse(); }

void TAlarm::SetDateText(const std::string& text) {
  if (text == date_text_) return;
  date_text_ = text;
  Reparse();
}

void TAlarm::SetTimeText(const std::string& text) {
  if (text == time_text_) return;
  time_text_ = text;
  Reparse();
}

void TAlarm::SetArmed(bool armed) {
  if (armed == armed_) return;
  armed_ = armed;
  // Sound looks at ringing_ and not at armed_, so disarming has to clear it here.
  if (!armed_) ringing_ = false;
  Changed();
}

void TAlarm::SetSounds(bool pc, bool w) {
  if (pc == sound_pc_ && w == sound_w_) return;
  sound_pc_ = pc;
  sound_w_ = w;
  Changed();
}

const char* TAlarm::ConfirmWarning() const {
  if (date_text_.find(' ') != std::string::npos || time_text_.find(' ') != std::string::npos) return kSpacesWarning;
  return nullptr;
}

void TAlarm::Reparse() {
  ++revision_;
  const bool every_day = date_text_ == kEveryDayDateText;
  if (every_day)
    tooltip_ = WithArgs(Translated("Alarm", "Your alarm clock will ring every day at: %1"), {time_text_});
  else
    tooltip_ = WithArgs(Translated("Alarm", "Your alarm clock will ring at: %1 %2"), {date_text_, time_text_});

  // Never stands until everything has parsed, so each early return below leaves an alarm that
  // cannot match.
  when_ = TWhen::Never;
  int hms[3] = {};
  if (!ReadFields(time_text_, "99:99:99", hms) || hms[0] > 23 || hms[1] > 59 || hms[2] > 59) return;
  // 07:30:00 gives 7 * 3600 + 30 * 60 = 27000.
  day_second_ = hms[0] * 3600 + hms[1] * 60 + hms[2];
  if (every_day) {
    when_ = TWhen::EveryDay;
    return;
  }
  int dmy[3] = {};
  if (!ReadFields(date_text_, "99.99.9999", dmy)) return;
  try {
    once_second_ = DateTimeToUnixMs(EncodeDate(dmy[2], dmy[1], dmy[0])) / 1000 + day_second_;
    when_ = TWhen::Once;
  } catch (const EConvertError&) {
    // 31.02.1999 and the like: accepted by the box, never reached.
  }
}

void TAlarm::Check(TDateTime now) {
  const std::int64_t second = SecondOf(now);
  // The seconds (from, second] are this tick's.
  std::int64_t from = second - 1;
  // After a tick at second 100, a tick at 103 covers 101 to 103. A second tick within 103 covers
  // nothing, so no second matches twice.
  if (have_previous_ && previous_second_ <= second && second - previous_second_ <= kCatchUpSeconds)
    from = previous_second_;
  // Recorded even while disarmed, so that arming later does not reach back to seconds that earlier
  // ticks have passed.
  have_previous_ = true;
  previous_second_ = second;
  if (!armed_) return;

  bool due = false;
  switch (when_) {
    case TWhen::Never:
      break;
    case TWhen::Once:
      due = from < once_second_ && once_second_ <= second;
      break;
    case TWhen::EveryDay: {
      // The span is at most kCatchUpSeconds long, so it touches at most
      // today and yesterday.
      const std::int64_t today =
          std::chrono::floor<std::chrono::days>(std::chrono::seconds{second}).count() * kSecondsPerDay + day_second_;
      // Needed when a span crosses midnight: for 23:59:59 and ticks at 23:59:58 and 00:00:01,
      // today's moment is still ahead and yesterday's lies in the span.
      const std::int64_t yesterday = today - kSecondsPerDay;
      due = (from < today && today <= second) || (from < yesterday && yesterday <= second);
      break;
    }
  }
  if (!due || ringing_) return;
  ringing_ = true;
  ringing_time_ = when_ == TWhen::EveryDay ? time_text_ : date_text_ + " " + time_text_;
}

void TAlarm::Sound(TAlarmSounds& sounds) const {
  if (!ringing_) return;
  if (sound_w_) sounds.PlayWave();
  if (sound_pc_) sounds.Beep();
}

void TAlarm::Changed() {
  if (OnChange) OnChange();
}

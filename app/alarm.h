// The alarm clock: its date and time texts, the armed state, the sound
// choice, and when it goes off. The main window edits it, the clock window's
// tick checks and sounds it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/sysutils.h"
#include "platform/texts.h"

// What a ringing alarm sounds through. The program plays the built-in wave
// and the system beep; tests record the calls.
class TAlarmSounds {
public:
  virtual ~TAlarmSounds() = default;
  // The wave "WAVE_1", without waiting; a playback still running restarts.
  virtual void PlayWave() = 0;
  // The system's default beep.
  virtual void Beep() = 0;
};

class TAlarm {
public:
  // The date box at start: the mask's pattern with every position blank.
  static constexpr const char* kEmptyDateText = "  .  .    ";
  static constexpr const char* kDefaultTimeText = "00:00:00";
  // A date text of all zeros rings on every day.
  static constexpr const char* kEveryDayDateText = "00.00.0000";
  static constexpr const char* kSpacesWarning =
      QT_TRANSLATE_NOOP("Alarm",
                        "Please leave no spaces in DATE and TIME boxes. If you want alarm clock to ring every day, "
                        "please enter the zeros in DATE box (i.e.:00.00.0000)!");
  // Beyond this gap between two ticks (a suspended machine, a clock set
  // forward) the seconds in between are not caught up: the alarm would ring
  // late.
  static constexpr std::int64_t kCatchUpSeconds = 60;

  TAlarm();

  // The texts of the date box (dd.mm.yyyy) and the time box (hh:mm:ss) as
  // they stand, spaces included. Set them whenever a box changes.
  const std::string& DateText() const { return date_text_; }
  const std::string& TimeText() const { return time_text_; }
  void SetDateText(const std::string& text);
  void SetTimeText(const std::string& text);

  // "Alarm clock &on". Switching off silences a ringing alarm; switching on
  // does not resume it.
  bool Armed() const { return armed_; }
  void SetArmed(bool armed);
  void Toggle() { SetArmed(!armed_); }
  bool AlarmRinging() const { return ringing_; }
  // What a ringing alarm tells beside its sound: kRingingMessage, and the
  // time it rings for as its texts stood when it went off ("07:30:00" for
  // every day, "24.12.1999 18:00:00" for once); empty while it is silent.
  static constexpr const char* kRingingMessage = QT_TRANSLATE_NOOP("Alarm", "Your alarm clock is ringing");
  std::string RingingTime() const { return ringing_ ? ringing_time_ : std::string(); }

  // "&PC speaker" and "&Windows". A click checks one and unchecks the
  // other; the settings file may give both or neither.
  bool SoundPC() const { return sound_pc_; }
  bool SoundW() const { return sound_w_; }
  void SetSounds(bool pc, bool w);
  void ClickPCSpeaker() { SetSounds(true, false); }
  void ClickWindows() { SetSounds(false, true); }

  // Confirm's check: the warning to show when a box still has a space,
  // otherwise nullptr.
  const char* ConfirmWarning() const;

  // The bell's tooltip. Revision() changes whenever the tooltip may have,
  // so a tick can skip rebuilding it.
  const std::string& Tooltip() const { return tooltip_; }
  std::uint64_t Revision() const { return revision_; }

  // Once per tick, with the local time of the tick: goes off when the alarm
  // is armed and its date and time lie after the previous tick and no later
  // than this one. The first tick, and a tick after a gap of more than
  // kCatchUpSeconds or after the clock went back, only match their own
  // second. An impossible date or time never matches.
  void Check(TDateTime now);
  // Once per tick after Check: a ringing alarm sounds through each chosen
  // sound.
  void Sound(TAlarmSounds& sounds) const;

  // Called after the armed state or the sound choice changed, so that menu
  // check marks can follow.
  std::function<void()> OnChange;

private:
  enum class TWhen { Never, Once, EveryDay };

  void Reparse();
  void Changed();

  std::string date_text_;
  std::string time_text_;
  std::string tooltip_;
  std::string ringing_time_;
  std::uint64_t revision_ = 0;
  bool armed_ = false;
  bool ringing_ = false;
  bool sound_pc_ = false;
  bool sound_w_ = true;

  // Parsed from the texts whenever they change, so a tick parses nothing.
  TWhen when_ = TWhen::Never;
  std::int64_t once_second_ = 0;  // local seconds since 1970-01-01
  std::int64_t day_second_ = 0;   // seconds since midnight
  bool have_previous_ = false;
  std::int64_t previous_second_ = 0;
};

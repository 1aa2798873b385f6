// The alarm's sounds on this machine: the built-in wave "WAVE_1" and the
// system beep.
#pragma once

#include "app/alarm.h"
#include "platform/qt/wavesound.h"

class TAlarmSoundPlayer : public TAlarmSounds {
public:
  TAlarmSoundPlayer();
  void PlayWave() override;
  void Beep() override;

  bool WaveLoaded() { return wave_.Loaded(); }
  // A sound stream is held (a ring is under way or just ended).
  bool WaveActive() const { return wave_.Active(); }

private:
  TWaveSound wave_;
};

/*
 * Plays the alarm's wave from a Qt resource and beeps through QApplication.
 */
#include "app/qt/alarmsounds.h"

#include <QApplication>

TAlarmSoundPlayer::TAlarmSoundPlayer() : wave_(QStringLiteral(":/sounds/WAVE_1.wav")) {}

void TAlarmSoundPlayer::PlayWave() { wave_.Play(); }

void TAlarmSoundPlayer::Beep() { QApplication::beep(); }

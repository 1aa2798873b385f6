// Plays a wave file (a resource) without waiting: a play while the last one
// is still sounding cuts it off and starts again. Without a sound device it
// stays silent and reports nothing.
#pragma once

#include <QUrl>

class QSoundEffect;

class TWaveSound {
 public:
  explicit TWaveSound(QUrl source);
  ~TWaveSound();
  TWaveSound(const TWaveSound&) = delete;
  TWaveSound& operator=(const TWaveSound&) = delete;

  void Play();

 private:
  QUrl source_;
  // Made at the first play, so a program that never rings never opens the
  // sound server; kept afterwards (an idle effect costs no wake-ups).
  QSoundEffect* effect_ = nullptr;
};

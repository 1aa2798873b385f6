#include "platform/qt/wavesound.h"

#include <QSoundEffect>

TWaveSound::TWaveSound(QUrl source) : source_(std::move(source)) {}

TWaveSound::~TWaveSound() { delete effect_; }

void TWaveSound::Play() {
  if (!effect_) {
    effect_ = new QSoundEffect;
    // Playing starts as soon as the file is loaded.
    effect_->setSource(source_);
  }
  effect_->stop();
  effect_->play();
}

// Plays a wave file (a resource) without waiting: a play while the last one
// is still sounding cuts it off and starts again from the beginning.
// Without a sound device, or with a file it cannot read, it stays silent
// and reports nothing. The sound library is loaded at the first play
// (Windows: the system's own sound API, with nothing to load).
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

#include "platform/qt/audiostream.h"

class TWaveSound : public QObject {
  Q_OBJECT

public:
  explicit TWaveSound(QString path, QObject* parent = nullptr);
  ~TWaveSound() override;

  void Play();

  // The file was read and its samples are ready to play.
  bool Loaded();
  // A sound stream is open (a playback is under way or has not been
  // released yet; Windows: the system still plays it).
  bool Active() const;

private:
  // Hands the stream as many samples as it takes now.
  void Feed();
  void Release();

  QString path_;
  bool tried_ = false;
  QByteArray samples_;
  TAudioFormat format_;
  // One stream for as long as the sound keeps being played, fed by us: a
  // restart only moves the read position back to the start, so it sounds
  // after what the stream already holds (a fifth of a second). Opening a
  // stream for every play lost every other ring: a new stream takes longer
  // to start sounding than the second between two rings. The stream is
  // released a while after the last samples went out, so an idle program
  // holds no sound stream and no timer.
  std::unique_ptr<TAudioStream> stream_;
  qsizetype position_ = 0;
  QTimer feed_;
  QTimer release_;
};

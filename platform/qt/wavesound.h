// Plays a wave file (a resource) without waiting: a play while the last one
// is still sounding cuts it off and starts again from the beginning.
// Without a sound device, or with a file it cannot read, it stays silent
// and reports nothing.
#pragma once

#include <QAudioFormat>
#include <QBuffer>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

class QAudioSink;

class TWaveSound : public QObject {
  Q_OBJECT

 public:
  explicit TWaveSound(QString path, QObject* parent = nullptr);
  ~TWaveSound() override;

  void Play();

  // The file was read and its samples are ready to play.
  bool Loaded();
  // A playback is under way or has not been released yet.
  bool Active() const { return sink_ != nullptr; }

 private:
  void Release();

  QString path_;
  bool tried_ = false;
  QByteArray samples_;
  QAudioFormat format_;
  QBuffer buffer_;
  // Made for each ringing, on the device that is then the default; released
  // a while after the last play, when the sound has surely drained, so an
  // idle program holds no sound stream and no timer.
  QAudioSink* sink_ = nullptr;
  QTimer release_;
};

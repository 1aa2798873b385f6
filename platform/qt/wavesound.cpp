/*
 * Plays one wave file from memory through an audio sink made on demand. The first Play() loads the
 * file, and later ones rewind the same buffer. A timer restarted by each Play() drops the sink
 * after the sound, so the next one opens the default device of that moment.
 */
#include "platform/qt/wavesound.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QFile>
#include <QMediaDevices>
#include <algorithm>

#include "platform/wavefile.h"

namespace {

// After the sound's own length: what the sound server may still hold.
constexpr int kDrainMs = 1500;

}  // namespace

TWaveSound::TWaveSound(QString path, QObject* parent) : QObject(parent), path_(std::move(path)) {
  release_.setSingleShot(true);
  connect(&release_, &QTimer::timeout, this, &TWaveSound::Release);
}

// The sink is a child object, which QObject would delete only after the buffer it reads from is
// gone.
TWaveSound::~TWaveSound() { Release(); }

bool TWaveSound::Loaded() {
  // Loading is tried once; a file that could not be read stays silent.
  if (tried_) return !samples_.isEmpty();
  tried_ = true;
  QFile file(path_);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  const auto pcm = ParseWave(reinterpret_cast<const std::uint8_t*>(bytes.constData()), bytes.size());
  if (!pcm || pcm->Size == 0) return false;
  format_.setSampleRate(pcm->SamplesPerSecond);
  format_.setChannelCount(pcm->Channels);
  format_.setSampleFormat(pcm->BitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
  samples_ = bytes.mid(static_cast<qsizetype>(pcm->Offset), static_cast<qsizetype>(pcm->Size));
  buffer_.setBuffer(&samples_);
  return buffer_.open(QIODevice::ReadOnly);
}

void TWaveSound::Play() {
  if (!Loaded()) return;
  if (!sink_) {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return;
    sink_ = new QAudioSink(device, format_, this);
  }
  // Stopping drops what is still queued: the cut-off.
  sink_->stop();
  buffer_.seek(0);
  sink_->start(&buffer_);
  // Bytes to milliseconds: 88200 bytes of 16-bit mono at 44100 Hz give 1000, so the release comes
  // after 2500.
  const auto length_ms = static_cast<int>(samples_.size() * 1000 / std::max(1, format_.bytesForFrames(1)) /
                                          std::max(1, format_.sampleRate()));
  release_.start(length_ms + kDrainMs);
}

void TWaveSound::Release() {
  release_.stop();
  if (!sink_) return;
  sink_->stop();
  delete sink_;
  sink_ = nullptr;
}

// Windows: the system's own sound API plays the wave, from memory and
// without waiting; a new play cuts off the one still sounding. The samples
// the wave file's reader found go to the system in a header of our own,
// so it plays nothing that reader did not check.
#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

#include <QFile>
#include <algorithm>

#include "platform/qt/wavesound.h"
#include "platform/wavefile.h"

namespace {

// After the last sample: what the sound card may still hold.
constexpr int kDrainMs = 500;

}  // namespace

TWaveSound::TWaveSound(QString path, QObject* parent) : QObject(parent), path_(std::move(path)) {
  release_.setSingleShot(true);
  connect(&release_, &QTimer::timeout, this, &TWaveSound::Release);
}

// The system reads the samples while they sound: stopped before they go.
TWaveSound::~TWaveSound() { Release(); }

bool TWaveSound::Loaded() {
  if (tried_) return !samples_.isEmpty();
  tried_ = true;
  QFile file(path_);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  const auto pcm = ParseWave(reinterpret_cast<const std::uint8_t*>(bytes.constData()), bytes.size());
  if (!pcm || pcm->Size == 0) return false;
  format_.SamplesPerSecond = pcm->SamplesPerSecond;
  format_.Channels = pcm->Channels;
  format_.BitsPerSample = pcm->BitsPerSample == 8 ? 8 : 16;
  const int bytes_per_frame = std::max(1, format_.Channels * format_.BitsPerSample / 8);
  qsizetype size = static_cast<qsizetype>(pcm->Size);
  size -= size % bytes_per_frame;
  if (size <= 0) return false;
  const std::vector<std::uint8_t> wave =
      PlainWave(*pcm, reinterpret_cast<const std::uint8_t*>(bytes.constData()) + pcm->Offset, std::size_t(size));
  samples_ = QByteArray(reinterpret_cast<const char*>(wave.data()), qsizetype(wave.size()));
  position_ = size;  // the sample bytes, for how long a play lasts
  return true;
}

void TWaveSound::Play() {
  if (!Loaded()) return;
  // No sound device: silent, nothing to report.
  if (!PlaySoundW(reinterpret_cast<LPCWSTR>(samples_.constData()), nullptr, SND_MEMORY | SND_ASYNC | SND_NODEFAULT))
    return;
  const qint64 bytes_per_second =
      std::max<qint64>(1, qint64(format_.SamplesPerSecond) * format_.Channels * format_.BitsPerSample / 8);
  release_.start(static_cast<int>(position_ * 1000 / bytes_per_second) + kDrainMs);
}

bool TWaveSound::Active() const { return release_.isActive(); }

void TWaveSound::Feed() {}

void TWaveSound::Release() {
  release_.stop();
  PlaySoundW(nullptr, nullptr, 0);
}

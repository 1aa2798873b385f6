#include <QFile>
#include <algorithm>

#include "platform/qt/wavesound.h"
#include "platform/wavefile.h"

namespace {

// What the stream holds ahead of the sound card: the longest a restart
// waits behind the sound it cuts off.
constexpr qint64 kBufferMicroseconds = 200'000;
// Often enough that the stream never runs dry while a sound is fed.
constexpr int kFeedMs = 40;
// After the last samples went out: what the sound server may still hold.
constexpr int kDrainMs = 1500;

}  // namespace

TWaveSound::TWaveSound(QString path, QObject* parent) : QObject(parent), path_(std::move(path)) {
  feed_.setInterval(kFeedMs);
  connect(&feed_, &QTimer::timeout, this, &TWaveSound::Feed);
  release_.setSingleShot(true);
  connect(&release_, &QTimer::timeout, this, &TWaveSound::Release);
}

TWaveSound::~TWaveSound() { Release(); }

bool TWaveSound::Loaded() {
  if (tried_) return !samples_.isEmpty();
  tried_ = true;
  QFile file(path_);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  const auto pcm = ParseWave(reinterpret_cast<const std::uint8_t*>(bytes.constData()), bytes.size());
  if (!pcm || pcm->Size == 0) return false;
  format_.SamplesPerSecond = static_cast<int>(pcm->SamplesPerSecond);
  format_.Channels = static_cast<int>(pcm->Channels);
  format_.BitsPerSample = pcm->BitsPerSample == 8 ? 8 : 16;
  const qint64 bytes_per_frame = std::max(1, format_.Channels * format_.BitsPerSample / 8);
  format_.BufferBytes = format_.SamplesPerSecond * bytes_per_frame * kBufferMicroseconds / 1'000'000;
  samples_ = bytes.mid(static_cast<qsizetype>(pcm->Offset), static_cast<qsizetype>(pcm->Size));
  // Whole frames only.
  samples_.truncate(samples_.size() - samples_.size() % bytes_per_frame);
  return !samples_.isEmpty();
}

bool TWaveSound::Active() const { return stream_ != nullptr; }

void TWaveSound::Play() {
  if (!Loaded()) return;
  if (!stream_) {
    stream_ = OpenAudioStream(format_);
    if (!stream_) return;
  }
  release_.stop();
  position_ = 0;
  Feed();
  feed_.start();
}

void TWaveSound::Feed() {
  if (!stream_) return;
  if (stream_->Failed()) {
    // The device went away: silent from here, a later play tries anew.
    Release();
    return;
  }
  const qsizetype left = samples_.size() - position_;
  const qsizetype room = std::min<qsizetype>(left, stream_->BytesFree());
  if (room > 0) {
    const qint64 written = stream_->Write(samples_.constData() + position_, room);
    if (written > 0) position_ += static_cast<qsizetype>(written);
  }
  if (position_ < samples_.size()) return;
  feed_.stop();
  release_.start(static_cast<int>(kBufferMicroseconds / 1000) + kDrainMs);
}

void TWaveSound::Release() {
  feed_.stop();
  release_.stop();
  stream_.reset();
}

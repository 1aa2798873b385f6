// The audio module: a stream on the default output through Qt Multimedia's
// audio sink. Loaded by the program when a sound first plays.
#include <QAudioDevice>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <memory>

#include "platform/qt/audiostream.h"

namespace {

// Owns the sink and writes into the device that start() returns; that device belongs to the sink,
// so it is not deleted here.
class TSinkStream final : public TAudioStream {
public:
  TSinkStream(const QAudioDevice& device, const QAudioFormat& format, qint64 buffer_bytes) : sink_(device, format) {
    sink_.setBufferSize(buffer_bytes);
    io_ = sink_.start();
  }
  ~TSinkStream() override { sink_.stop(); }

  bool Started() const { return io_ && sink_.error() == QAudio::NoError; }
  qint64 BytesFree() const override { return sink_.bytesFree(); }
  qint64 Write(const char* data, qint64 size) override { return io_ ? io_->write(data, size) : -1; }
  bool Failed() const override {
    // An underrun only means that the samples ran out for a moment; later writes can go on, so it
    // does not count as failure.
    return !io_ || (sink_.error() != QAudio::NoError && sink_.error() != QAudio::UnderrunError);
  }

private:
  QAudioSink sink_;
  QIODevice* io_ = nullptr;
};

}  // namespace

extern "C" Q_DECL_EXPORT TAudioStream* OrvaleOpenAudioStream(const TAudioFormat* format) {
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) return nullptr;
  QAudioFormat qt_format;
  qt_format.setSampleRate(format->SamplesPerSecond);
  qt_format.setChannelCount(format->Channels);
  qt_format.setSampleFormat(format->BitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
  auto stream = std::make_unique<TSinkStream>(device, qt_format, format->BufferBytes);
  // A stream that did not start is destroyed by the unique_ptr here; on success release() hands it
  // to the caller, who must delete it.
  if (!stream->Started()) return nullptr;
  return stream.release();
}

// A stream of PCM samples to the sound card. The sound library and the
// sound server's client come with a module of their own (audio/), loaded
// when a sound first plays: a program that never rings does not carry them.
#pragma once

#include <QStringList>
#include <QtGlobal>
#include <memory>

class TAudioStream {
public:
  virtual ~TAudioStream() = default;
  // What the stream takes now without waiting.
  virtual qint64 BytesFree() const = 0;
  // Hands on up to `size` bytes; the count taken, or -1.
  virtual qint64 Write(const char* data, qint64 size) = 0;
  // The device went away or refused the stream: nothing more will sound.
  virtual bool Failed() const = 0;
};

// The format of the samples and how much the stream holds ahead of the
// sound card.
struct TAudioFormat {
  int SamplesPerSecond = 0;
  int Channels = 0;
  int BitsPerSample = 0;  // 8 (unsigned) or 16 (signed)
  qint64 BufferBytes = 0;
};

// The module's one entry point, by this name: a stream on the default
// output, or nullptr where there is no sound device.
extern "C" {
using TOpenAudioStream = TAudioStream* (*)(const TAudioFormat* format);
}
inline constexpr const char* kOpenAudioStreamSymbol = "OrvaleOpenAudioStream";

// Where the module is looked for, in turn: the program's own places only
// (beside it, and its installation's modules folder).
QStringList AudioModulePlaces();

// A stream through the module, which is loaded at the first call; nullptr
// where the module cannot be loaded or there is no sound device.
std::unique_ptr<TAudioStream> OpenAudioStream(const TAudioFormat& format);

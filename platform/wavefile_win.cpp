/*
 * Builds a wave file in memory: a 44-byte header, then the samples.
 */
#include <cstring>

#include "platform/wavefile.h"

namespace {

// Writes the low byte first, as RIFF wants, whatever the machine's byte order: 16 in 4 bytes is 10
// 00 00 00 in hex.
void Put(std::uint8_t* at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

std::vector<std::uint8_t> PlainWave(const TWavePcm& pcm, const std::uint8_t* samples, std::size_t size) {
  // Bytes per frame: 2 channels of 16 bits give 4.
  const auto block = static_cast<std::uint32_t>(pcm.Channels * pcm.BitsPerSample / 8);
  const auto length = static_cast<std::uint32_t>(size);
  std::vector<std::uint8_t> wave(44 + size);
  std::uint8_t* h = wave.data();
  std::memcpy(h, "RIFF", 4);
  // Counts what follows this field, so the first 8 of the 44 header bytes are left out.
  Put(h + 4, 36 + length, 4);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  Put(h + 16, 16, 4);
  Put(h + 20, 1, 2);  // PCM
  Put(h + 22, static_cast<std::uint32_t>(pcm.Channels), 2);
  Put(h + 24, static_cast<std::uint32_t>(pcm.SamplesPerSecond), 4);
  Put(h + 28, static_cast<std::uint32_t>(pcm.SamplesPerSecond) * block, 4);
  Put(h + 32, block, 2);
  Put(h + 34, static_cast<std::uint32_t>(pcm.BitsPerSample), 2);
  std::memcpy(h + 36, "data", 4);
  Put(h + 40, length, 4);
  // An empty vector's data may be null, which memcpy must not get even for 0 bytes.
  if (size) std::memcpy(h + 44, samples, size);
  return wave;
}

/*
 * Walks the chunks of a RIFF file, checks the format chunk and returns where the samples lie,
 * without copying them.
 */
#include "platform/wavefile.h"

#include <cstring>

namespace {

// Little-endian, put together bytewise, so neither alignment nor the machine's byte order matters.
std::uint32_t U32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

}  // namespace

std::optional<TWavePcm> ParseWave(const std::uint8_t* data, std::size_t size) {
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) return std::nullopt;
  TWavePcm pcm;
  bool have_format = false;
  std::size_t at = 12;
  while (size - at >= 8) {
    const std::uint8_t* chunk = data + at;
    const std::size_t length = U32(chunk + 4);
    // Compared by subtraction, since adding a huge length to the position could wrap around.
    if (length > size - at - 8) return std::nullopt;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (length < 16 || U16(chunk + 8) != 1) return std::nullopt;  // PCM only
      pcm.Channels = U16(chunk + 10);
      pcm.SamplesPerSecond = static_cast<int>(U32(chunk + 12));
      pcm.BitsPerSample = U16(chunk + 22);
      if (pcm.Channels < 1 || pcm.Channels > 2 || (pcm.BitsPerSample != 8 && pcm.BitsPerSample != 16) ||
          pcm.SamplesPerSecond < 1000 || pcm.SamplesPerSecond > 192000)
        return std::nullopt;
      have_format = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // The frame size comes from the format, so samples ahead of it are refused.
      if (!have_format) return std::nullopt;
      const std::size_t frame = static_cast<std::size_t>(pcm.Channels * pcm.BitsPerSample / 8);
      pcm.Offset = at + 8;
      // Drops an incomplete last frame: 16-bit stereo has 4-byte frames, so 1003 bytes become
      // 1000.
      pcm.Size = length - length % frame;
      return pcm;
    }
    // A chunk of odd length is followed by a pad byte.
    at += 8 + length + (length % 2);
    // A missing final pad byte puts the position one past the end, where the unsigned subtraction
    // in the loop's condition would wrap.
    if (at > size) break;
  }
  return std::nullopt;
}

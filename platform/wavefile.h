// The parts of a wave file (RIFF, uncompressed PCM) a player needs: the
// sample format and where the samples are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

struct TWavePcm {
  int Channels = 0;
  int SamplesPerSecond = 0;
  int BitsPerSample = 0;   // 8 (unsigned) or 16 (signed)
  std::size_t Offset = 0;  // of the first sample byte in the file
  std::size_t Size = 0;    // sample bytes, whole frames only
};

// Nothing for a file that is not uncompressed 8- or 16-bit PCM with 1 or 2
// channels, or whose chunks run past its end.
std::optional<TWavePcm> ParseWave(const std::uint8_t* data, std::size_t size);

#ifdef _WIN32
// A plain wave file in `pcm`'s format (one fmt chunk, one data chunk) of
// the `size` sample bytes at `samples`: what the system's player is given,
// so that it plays nothing the reader above did not check.
std::vector<std::uint8_t> PlainWave(const TWavePcm& pcm, const std::uint8_t* samples, std::size_t size);
#endif

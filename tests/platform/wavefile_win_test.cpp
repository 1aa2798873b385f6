// The wave the Windows player is given: the checked samples in a plain
// file of their format, which the reader above and the system's own RIFF
// reader (the one PlaySound uses) both take as that format and those
// samples.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

#include <cstdint>
#include <vector>

#include "platform/wavefile.h"

namespace {

struct TFormat {
  int channels, rate, bits;
};

// The bytes run 3, 10, 17 and so on, wrapping at 256. As 7 is odd, all 256 values occur before the
// pattern repeats, so samples read from a slightly wrong offset don't match.
std::vector<std::uint8_t> Samples(std::size_t size) {
  std::vector<std::uint8_t> samples(size);
  for (std::size_t i = 0; i < size; ++i) samples[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return samples;
}

TEST(PlainWave, TheReaderAndTheSystemsOwnTakeItsFormatAndSamples) {
  const TFormat formats[] = {{1, 8000, 8}, {2, 44100, 16}, {1, 22050, 16}, {2, 11025, 8}};
  for (const TFormat& f : formats) {
    SCOPED_TRACE(testing::Message() << f.channels << " channels, " << f.rate << " Hz, " << f.bits << " bits");
    TWavePcm pcm;
    pcm.Channels = f.channels;
    pcm.SamplesPerSecond = f.rate;
    pcm.BitsPerSample = f.bits;
    // The bytes of one frame times 1001 frames. The odd count gives 8-bit mono an odd data size,
    // 1001 bytes, which RIFF pads to an even length without counting the pad in the chunk's size.
    const std::vector<std::uint8_t> samples = Samples(static_cast<std::size_t>(f.channels * f.bits / 8) * 1001);
    std::vector<std::uint8_t> wave = PlainWave(pcm, samples.data(), samples.size());

    const auto back = ParseWave(wave.data(), wave.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Channels, f.channels);
    EXPECT_EQ(back->SamplesPerSecond, f.rate);
    EXPECT_EQ(back->BitsPerSample, f.bits);
    // The sizes must agree before the comparison below, which is given only a start in the wave
    // and reads as many bytes as there are samples.
    ASSERT_EQ(back->Size, samples.size());
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), wave.begin() + static_cast<std::ptrdiff_t>(back->Offset)));

    // The system's reader, on the bytes in memory.
    MMIOINFO memory{};
    // With FOURCC_MEM and a null file name, mmio reads from the given buffer, so the wave must
    // stay alive and unresized until mmioClose.
    memory.fccIOProc = FOURCC_MEM;
    memory.pchBuffer = reinterpret_cast<HPSTR>(wave.data());
    memory.cchBuffer = static_cast<LONG>(wave.size());
    const HMMIO file = mmioOpenW(nullptr, &memory, MMIO_READ);
    ASSERT_NE(file, nullptr);
    MMCKINFO riff{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    ASSERT_EQ(mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR);
    MMCKINFO chunk{};
    chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
    ASSERT_EQ(mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
    PCMWAVEFORMAT format{};
    ASSERT_EQ(mmioRead(file, reinterpret_cast<HPSTR>(&format), sizeof format), LONG(sizeof format));
    EXPECT_EQ(format.wf.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(format.wf.nChannels, f.channels);
    EXPECT_EQ(format.wf.nSamplesPerSec, DWORD(f.rate));
    EXPECT_EQ(format.wf.nBlockAlign, f.channels * f.bits / 8);
    // For 44100 Hz, two channels and 16 bits, a frame is 4 bytes and a second 176400.
    EXPECT_EQ(format.wf.nAvgBytesPerSec, DWORD(f.rate * f.channels * f.bits / 8));
    EXPECT_EQ(format.wBitsPerSample, f.bits);
    // Moves to the end of the format chunk; the search for the data chunk has to start at a chunk
    // header, not inside a chunk.
    mmioAscend(file, &chunk, 0);
    chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
    ASSERT_EQ(mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
    EXPECT_EQ(chunk.cksize, samples.size());
    // A RIFF size leaves out the 8 bytes of its own identifier and size field.
    EXPECT_EQ(riff.cksize, wave.size() - 8);
    mmioClose(file, 0);
  }
}

}  // namespace

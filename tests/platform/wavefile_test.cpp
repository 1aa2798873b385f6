/*
 * Builds small RIFF/WAVE files in memory and checks what ParseWave reads from them and what it
 * refuses. Wave turns a TSpec into bytes through PutId, Put16 and Put32, so a test names just the
 * fields that differ from a playable 8-bit mono file. The expected offset and size follow from
 * that layout.
 */
#include "platform/wavefile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Low byte first, as RIFF stores its numbers, whatever the host's own order.
void Put16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xffff);
  Put16(out, v >> 16);
}
void PutId(std::vector<std::uint8_t>& out, const char* id) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(id[i]));
}

struct TSpec {
  unsigned format = 1, channels = 1, rate = 8000, bits = 8;
  std::uint32_t data = 5;
  bool extra_chunk = false;
};

std::vector<std::uint8_t> Wave(const TSpec& s) {
  std::vector<std::uint8_t> body;
  PutId(body, "WAVE");
  PutId(body, "fmt ");
  Put32(body, 16);
  Put16(body, s.format);
  Put16(body, s.channels);
  Put32(body, s.rate);
  Put32(body, s.rate * s.channels * s.bits / 8);
  Put16(body, s.channels * s.bits / 8);
  Put16(body, s.bits);
  if (s.extra_chunk) {  // a LIST chunk of odd length, with its pad byte
    PutId(body, "LIST");
    Put32(body, 3);
    body.insert(body.end(), {'a', 'b', 'c', 0});
  }
  PutId(body, "data");
  Put32(body, s.data);
  body.insert(body.end(), s.data, 0x80);
  // The RIFF header gives the size of what follows it, so the body has to be complete first.
  std::vector<std::uint8_t> file;
  PutId(file, "RIFF");
  Put32(file, static_cast<std::uint32_t>(body.size()));
  for (std::uint8_t b : body) file.push_back(b);
  return file;
}

TEST(ParseWave, ReadsThePcmFormatAndFindsTheSamples) {
  const auto file = Wave({.extra_chunk = true});
  const auto pcm = ParseWave(file.data(), file.size());
  ASSERT_TRUE(pcm);
  EXPECT_EQ(pcm->Channels, 1);
  EXPECT_EQ(pcm->SamplesPerSecond, 8000);
  EXPECT_EQ(pcm->BitsPerSample, 8);
  EXPECT_EQ(pcm->Size, 5u);
  // The LIST size of 3 leaves out the pad byte, so 4 bytes must be skipped to reach "data"; the
  // samples start at 56 of 61.
  EXPECT_EQ(pcm->Offset, file.size() - 5);

  // 16-bit stereo keeps whole frames only.
  const auto stereo = Wave({.channels = 2, .rate = 44100, .bits = 16, .data = 10});
  const auto wide = ParseWave(stereo.data(), stereo.size());
  ASSERT_TRUE(wide);
  // A frame is 2 channels of 2 bytes, so 10 bytes hold two whole frames.
  EXPECT_EQ(wide->Size, 8u);
}

TEST(ParseWave, RefusesWhatItCannotPlay) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
  } cases[] = {
      {"compressed", Wave({.format = 2})},
      {"no channels", Wave({.channels = 0})},
      {"six channels", Wave({.channels = 6})},
      {"24-bit", Wave({.bits = 24})},
      {"rate 0", Wave({.rate = 0})},
      {"empty", {}},
      {"not RIFF", std::vector<std::uint8_t>(64, 'x')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(ParseWave(c.file.data(), c.file.size()));
  }
  // Cut short anywhere: never a read past the end.
  const auto file = Wave({});
  // Stops one short of the full 49 bytes: even at 48, with a single sample missing, the file is
  // refused.
  for (std::size_t size = 0; size < file.size(); ++size) {
    SCOPED_TRACE(size);
    EXPECT_FALSE(ParseWave(file.data(), size));
  }
}

}  // namespace

#include "app/qt/alarmsounds.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTest>
#include <QtEndian>

#include "fixtures/qt/recorder.h"
#include "platform/qt/audiostream.h"
#include "platform/qt/digitalfont.h"

namespace {

TEST(Wave1, IsEightBitMonoPcmAt8000PerSecondOf10241Samples) {
  QFile file(":/sounds/WAVE_1.wav");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray wave = file.readAll();
  ASSERT_GE(wave.size(), 44);
  const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(wave.constData() + at); };
  const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(wave.constData() + at); };
  EXPECT_EQ(wave.mid(0, 4), "RIFF");
  EXPECT_EQ(u32(4), static_cast<quint32>(wave.size() - 8));
  EXPECT_EQ(wave.mid(8, 4), "WAVE");
  // Walk the chunks: fmt, then data.
  qsizetype at = 12;
  quint32 samples = 0;
  bool have_format = false;
  while (at + 8 <= wave.size()) {
    const QByteArray id = wave.mid(at, 4);
    const quint32 size = u32(at + 4);
    if (id == "fmt ") {
      have_format = true;
      EXPECT_EQ(u16(at + 8), 1);       // PCM
      EXPECT_EQ(u16(at + 10), 1);      // mono
      EXPECT_EQ(u32(at + 12), 8000u);  // samples per second
      EXPECT_EQ(u16(at + 22), 8);      // bits per sample
    } else if (id == "data") {
      samples = size;
    }
    at += 8 + size + (size % 2);
  }
  EXPECT_TRUE(have_format);
  EXPECT_EQ(samples, 10241u);
}

TEST(AlarmSoundPlayer, ReadsTheWaveAndWithoutASoundServerFailsQuietlyAndLetsGo) {
  // No server to reach, and none started on our behalf.
  qputenv("PULSE_SERVER", "unix:/nonexistent/orvale-test");
  TRecordingPresenter boxes;
  TScopedPresenter presenting(boxes);
  TAlarmSoundPlayer player;
  ASSERT_TRUE(player.WaveLoaded());
  EXPECT_NO_THROW({
    player.PlayWave();
    player.PlayWave();  // again while the first may still be starting
    player.Beep();
  });
  // Whatever stream the plays got is given up (at once where there is no
  // device, else after the sound and the drain): an idle program holds none.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !player.WaveActive(); }, 10000)) << "the sound stream is never released";
  EXPECT_TRUE(boxes.shown.empty()) << "a failing sound must not bring up a box";
}

// The sound library comes with its own module, loaded when a sound first
// plays, so a program that never rings does not carry it.
TEST(AlarmSoundPlayer, TheFirstPlayLoadsTheSoundModule) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows plays the wave through its own sound API: there is no sound module to load";
#endif
  qputenv("PULSE_SERVER", "unix:/nonexistent/orvale-test");
  const auto mapped = [](const char* name) {
    QFile maps("/proc/self/maps");
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
  };
  TAlarmSoundPlayer player;
  ASSERT_TRUE(player.WaveLoaded());
  player.PlayWave();
  EXPECT_TRUE(mapped("liborvale_audio.so"));
  EXPECT_TRUE(mapped("libQt6Multimedia"));
}

// The sound module is looked for in the program's own places only: beside
// it and in its installation's modules folder, never where the build put
// it (a relocated installation, a build folder others may write in).
TEST(AlarmSoundPlayer, TheSoundModuleIsLookedForOnlyInTheProgramsOwnPlaces) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows plays the wave through its own sound API: there is no sound module to load";
#endif
  const QString program = QCoreApplication::applicationDirPath();
  const QStringList places = AudioModulePlaces();
  ASSERT_FALSE(places.isEmpty());
  for (const QString& place : places)
    EXPECT_TRUE(place == program + "/orvale_audio" || place == program + "/../lib/orvale/modules/orvale_audio")
        << place.toStdString();
}

TEST(DigitalFont, BothFacesAreEmbedded) {
  EXPECT_TRUE(DigitalFontAvailable());
  EXPECT_EQ(DigitalFont(23).family(), "DSEG7 Classic");
  EXPECT_EQ(DigitalLetterFont(23).family(), "DSEG14 Classic");
  // Figures as tall as an ordinary font's figures of the same height.
  EXPECT_EQ(DigitalFont(23).pixelSize(), 17);
  const QFont narrowed = FitToWidth(DigitalFont(23), "00:00:00", 74);
  EXPECT_LE(QFontMetrics(narrowed).horizontalAdvance("00:00:00"), 74);
  EXPECT_GE(QFontMetrics(narrowed).horizontalAdvance("00:00:00"), 70);
  // A text that fits is left alone.
  EXPECT_EQ(FitToWidth(DigitalFont(23), "0", 74).stretch(), DigitalFont(23).stretch());
}

}  // namespace

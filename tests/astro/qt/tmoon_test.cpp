// The phase picture widget: the stored discs, the shadow on them, the icon
// and the southern view, pixel by pixel.
#include "astro/qt/tmoon.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QRect>

#include "astro/moonage.h"
#include "astro/qt/moonicon.h"
#include "support/worked.h"

namespace {

using orvale_test::At;

constexpr QRgb kBlack = 0xff000000u;

// The bounding box of the mask's black pixels, or of an icon's opaque ones.
QRect DiscBox(const QImage& image, bool byAlpha) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const bool in = byAlpha ? qAlpha(image.pixel(x, y)) > 0 : qGray(image.pixel(x, y)) < 128;
      if (in) box |= QRect(x, y, 1, 1);
    }
  return box;
}

TEST(MoonBitmaps, SizesExtentsAndColours) {
  const struct {
    TMoonSize size;
    QRect disc;  // left, top, width, height
  } cases[] = {
      {TMoonSize::ms64, QRect(QPoint(5, 2), QPoint(58, 54))},
      {TMoonSize::ms32, QRect(QPoint(2, 1), QPoint(29, 27))},
      {TMoonSize::ms16, QRect(QPoint(1, 1), QPoint(14, 14))},
  };
  for (const auto& c : cases) {
    const TMoonSizeInfo& info = MoonSizeInfo(c.size);
    const QImage colour = MoonBitmap(info.ColourResource);
    const QImage mask = MoonBitmap(info.MaskResource);
    ASSERT_EQ(colour.size(), QSize(info.Size, info.Size)) << info.ColourResource;
    ASSERT_EQ(mask.size(), colour.size()) << info.MaskResource;
    EXPECT_EQ(DiscBox(mask, false), c.disc) << info.MaskResource;
    EXPECT_EQ(
        QRect(info.DiscLeft, info.DiscTop, info.DiscRight - info.DiscLeft + 1, info.DiscBottom - info.DiscTop + 1),
        c.disc);
    int grey = 0, silver = 0;
    for (int y = 0; y < info.Size; ++y)
      for (int x = 0; x < info.Size; ++x) {
        const QRgb m = mask.pixel(x, y);
        ASSERT_TRUE(m == qRgb(0, 0, 0) || m == qRgb(255, 255, 255)) << info.MaskResource;
        const QRgb p = colour.pixel(x, y);
        // Black outside the disc; grey, silver or white on it.
        if (m != qRgb(0, 0, 0)) {
          EXPECT_EQ(p, kBlack) << info.ColourResource << " at " << x << "," << y;
          continue;
        }
        grey += p == qRgb(128, 128, 128);
        silver += p == qRgb(192, 192, 192);
        EXPECT_TRUE(p == qRgb(128, 128, 128) || p == qRgb(192, 192, 192) || p == qRgb(255, 255, 255))
            << info.ColourResource << " at " << x << "," << y;
      }
    EXPECT_GT(silver, grey) << info.ColourResource << ": mostly highland";
    EXPECT_GT(grey, 0) << info.ColourResource << ": some maria";
  }
}

struct MoonTest : ::testing::Test {
  TMoon moon;

  // The stored disc of the size with the spans of the phase angle painted
  // black: what the control must show.
  static QImage Expected(TMoonSize size, Extended angle) {
    const TMoonSizeInfo& info = MoonSizeInfo(size);
    QImage image = MoonBitmap(info.ColourResource);
    for (const TShadowSpan& span : ShadowSpans(angle, info.CentreX, info.CentreY, info.Radius))
      for (int x = span.Left; x <= span.Right; ++x)
        if (image.valid(x, span.Row)) image.setPixel(x, span.Row, kBlack);
    return image;
  }
};

TEST_F(MoonTest, StartsAt64PixelsAtTheCurrentTimeWithoutDateSet) {
  EXPECT_EQ(moon.MoonSize(), TMoonSize::ms64);
  EXPECT_EQ(moon.size(), QSize(64, 64));
  EXPECT_FALSE(moon.DateSet());
  EXPECT_NEAR(moon.Date(), Now(), 1.0 / 24);
  moon.SetDate(At(2024, 1, 1));
  EXPECT_TRUE(moon.DateSet());
  EXPECT_EQ(moon.PhaseAngle(), NormalizeDegrees(MoonPhaseAngle(At(2024, 1, 1))));
  EXPECT_GT(moon.PhaseAngle(), 180);  // waning
  EXPECT_EQ(moon.Picture(), Expected(TMoonSize::ms64, moon.PhaseAngle()));
}

TEST_F(MoonTest, ShadowOnTheLargeAndTinyPicturesAtTheFourPhases) {
  for (const TMoonSize size : {TMoonSize::ms64, TMoonSize::ms16}) {
    moon.SetMoonSize(size);
    const TMoonSizeInfo& info = MoonSizeInfo(size);
    EXPECT_EQ(moon.size(), QSize(info.Size, info.Size));
    const QImage disc = MoonBitmap(info.ColourResource);
    for (const Extended angle : {0.0L, 90.0L, 180.0L, 270.0L}) {
      moon.SetPhaseAngle(angle);
      const QImage& picture = moon.Picture();
      ASSERT_EQ(picture.size(), disc.size());
      EXPECT_EQ(picture, Expected(size, angle)) << info.Size << " px at " << static_cast<double>(angle);
      const int cx = info.CentreX, cy = info.CentreY, r = info.Radius;
      if (angle == 0) {
        // One dark pixel, on the left limb of the shadow's circle.
        EXPECT_EQ(picture.pixel(cx - r, cy), kBlack);
        for (int x = cx - r + 1; x < info.Size; ++x) EXPECT_EQ(picture.pixel(x, cy), disc.pixel(x, cy));
      } else if (angle == 90 || angle == 270) {
        // One half dark, the centre column with it; the other as stored.
        const int dark = angle == 90 ? -1 : 1;
        for (int y = cy - r + 1; y < cy + r; ++y) {
          EXPECT_EQ(picture.pixel(cx, y), kBlack) << y;
          EXPECT_EQ(picture.pixel(cx + dark, y), kBlack) << y;
          EXPECT_EQ(picture.pixel(cx - dark, y), disc.pixel(cx - dark, y)) << y;
        }
      } else {
        // New moon: nothing of the disc is left.
        for (int y = 0; y < info.Size; ++y)
          for (int x = 0; x < info.Size; ++x) ASSERT_EQ(picture.pixel(x, y), kBlack) << x << "," << y;
      }
    }
  }
}

// The icon at the system icon size: the size's own picture at 16, 32 and
// 64; the 32 picture in the top-left corner at any other size.
TEST_F(MoonTest, IconAtTheSystemSizes) {
  moon.SetPhaseAngle(90);
  const struct {
    int system;
    TMoonSize picture;
  } cases[] = {{16, TMoonSize::ms16}, {32, TMoonSize::ms32}, {48, TMoonSize::ms32}, {64, TMoonSize::ms64}};
  for (const auto& c : cases) {
    const TMoonSizeInfo& info = MoonSizeInfo(c.picture);
    const QImage icon = moon.IconImage(QSize(c.system, c.system));
    ASSERT_EQ(icon.size(), QSize(c.system, c.system));
    const QImage colour = Expected(c.picture, 90);
    const QImage mask = MoonBitmap(info.MaskResource);
    for (int y = 0; y < c.system; ++y)
      for (int x = 0; x < c.system; ++x) {
        const bool onDisc = x < info.Size && y < info.Size && mask.pixel(x, y) == qRgb(0, 0, 0);
        if (onDisc) {
          ASSERT_EQ(icon.pixel(x, y), colour.pixel(x, y)) << c.system << ": " << x << "," << y;
        } else {
          ASSERT_EQ(qAlpha(icon.pixel(x, y)), 0) << c.system << ": " << x << "," << y;
        }
      }
  }
}

// The tray host asks for the size it shows; the icon draws the moon's own
// phase at that very size, a whole disc every time.
TEST_F(MoonTest, PhaseIconIsDrawnAtAnyTraySize) {
  moon.SetPhaseAngle(300);
  const QIcon icon = moon.PhaseIcon();
  for (const int host : {16, 22, 24, 32, 48, 64}) {
    const QImage shown = icon.pixmap(QSize(host, host)).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shown, DrawMoonIcon(host, 300, false)) << host;
    EXPECT_EQ(DiscBox(shown, true), QRect(0, 0, host, host)) << host;
  }
  moon.SetSouthern(true);
  EXPECT_EQ(moon.PhaseIcon().pixmap(QSize(22, 22)).toImage().convertToFormat(QImage::Format_ARGB32),
            DrawMoonIcon(22, 300, true));
}

// South of the equator the moon is seen turned by half a turn: the waxing
// moon lit on the left. The picture turns about the disc's centre, so the
// disc stays where it is.
TEST_F(MoonTest, SouthernViewTurnsPictureAndIcon) {
  for (const TMoonSize size : {TMoonSize::ms64, TMoonSize::ms32, TMoonSize::ms16}) {
    moon.SetMoonSize(size);
    moon.SetPhaseAngle(90);
    const QImage north = moon.Picture();
    const QImage northIcon = moon.IconImage(QSize(16, 16));
    moon.SetSouthern(true);
    const QImage& south = moon.Picture();
    const TMoonSizeInfo& info = MoonSizeInfo(size);
    const int sumX = info.DiscLeft + info.DiscRight, sumY = info.DiscTop + info.DiscBottom;
    for (int y = 0; y < info.Size; ++y)
      for (int x = 0; x < info.Size; ++x) {
        const QRgb from = north.valid(sumX - x, sumY - y) ? north.pixel(sumX - x, sumY - y) : kBlack;
        ASSERT_EQ(south.pixel(x, y), from) << info.Size << ": " << x << "," << y;
      }
    // First quarter: the right half is dark now, the left lit.
    const int cy = (info.DiscTop + info.DiscBottom) / 2;
    EXPECT_EQ(south.pixel(info.DiscRight - 2, cy), kBlack);
    EXPECT_NE(south.pixel(info.DiscLeft + 2, cy), kBlack);
    const QImage southIcon = moon.IconImage(QSize(16, 16));
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) ASSERT_EQ(southIcon.pixel(x, y), northIcon.pixel(15 - x, 15 - y)) << x << "," << y;
    moon.SetSouthern(false);
    EXPECT_EQ(moon.Picture(), north);
  }
}

}  // namespace

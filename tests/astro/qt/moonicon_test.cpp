// The tray moon drawn at any size: its lit share against the illuminated
// fraction, its sides, and the rim that keeps a new moon in sight.
#include "astro/qt/moonicon.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <cmath>
#include <numbers>

namespace {

double Luma(QRgb c) { return 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c); }

// How lit the drawn disc is: each pixel weighs its coverage (alpha), and
// its colour's place between the dark and the lit colour is its litness;
// next to the limb, where the dark part has its rim, between the rim and
// the lit colour.
struct TShare {
  double lit = 0;
  double right = 0;  // lit share of the right half
};
TShare LitShare(const QImage& image) {
  const double side = image.width();
  const double near_limb = side / 2 - std::max(1.0, side / 20) - 1;
  const double dark = Luma(TMoonIconEngine::DarkColour().rgb()), light = Luma(TMoonIconEngine::LitColour().rgb()),
               rim = Luma(TMoonIconEngine::RimColour().rgb());
  double sum = 0, weight = 0, right = 0, right_weight = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      const double a = qAlpha(c) / 255.0;
      if (a == 0) continue;
      const double dx = x + 0.5 - side / 2, dy = y + 0.5 - side / 2;
      const double from = std::hypot(dx, dy) > near_limb ? rim : dark;
      const double t = std::clamp((Luma(c) - from) / (light - from), 0.0, 1.0);
      sum += a * t;
      weight += a;
      if (dx > 0) {
        right += a * t;
        right_weight += a;
      }
    }
  return {sum / weight, right / right_weight};
}

double Illuminated(double phase_angle) { return (1 + std::cos(phase_angle * std::numbers::pi / 180)) / 2; }

TEST(MoonIcon, LitShareIsTheIlluminatedFractionAtEverySize) {
  const double phases[] = {0, 30, 60, 90, 120, 150, 175, 185, 240, 270, 300, 345};
  const struct {
    int side;
    qreal scale;
  } sizes[] = {{16, 1}, {22, 1}, {24, 1}, {32, 1}, {48, 1}, {64, 1}, {16, 2}, {22, 2}, {32, 2}};
  for (const auto& size : sizes)
    for (const double phase : phases) {
      SCOPED_TRACE(std::to_string(size.side) + "@" + std::to_string(size.scale) + " phase " + std::to_string(phase));
      const QIcon icon = MoonIcon(phase, false);
      const QPixmap pixmap = icon.pixmap(QSize(size.side, size.side), size.scale);
      // Drawn at the device's own pixels, not scaled from another size.
      const int device = qRound(size.side * size.scale);
      ASSERT_EQ(pixmap.size(), QSize(device, device));
      EXPECT_EQ(pixmap.devicePixelRatio(), size.scale);
      const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
      // Antialiasing blurs the terminator by a pixel: a few hundredths at 16.
      const TShare share = LitShare(image);
      EXPECT_NEAR(share.lit, Illuminated(phase), device < 24 ? 0.06 : 0.04);
      // Waxing lit on the right, waning on the left.
      if (phase > 10 && phase < 170) {
        EXPECT_GT(share.right, share.lit);
      }
      if (phase > 190 && phase < 350) {
        EXPECT_LT(share.right, share.lit);
      }
      // Clear outside the disc: the corners.
      EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
      EXPECT_EQ(qAlpha(image.pixel(device - 1, device - 1)), 0);
    }
}

TEST(MoonIcon, SouthernViewTurnsTheDrawing) {
  for (const int side : {16, 22, 64}) {
    const QImage north = DrawMoonIcon(side, 60, false);
    const QImage south = DrawMoonIcon(side, 60, true);
    const QImage turned = north.mirrored(true, true);
    int most = 0;
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        // As composed over a panel: the colour of a pixel all but clear
        // is no part of the picture.
        const QRgb a = qPremultiply(south.pixel(x, y)), b = qPremultiply(turned.pixel(x, y));
        most = std::max({most, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                         std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
      }
    // The same shapes turned; antialiasing may round an edge pixel apart.
    EXPECT_LE(most, 12) << side;
  }
}

// A new moon and a thin crescent over a black and a white panel: the rim
// stands out from the panel on both, and on white the dark disc too.
TEST(MoonIcon, NewMoonRimShowsOnBlackAndWhitePanels) {
  for (const int side : {16, 22, 24, 32, 48, 64})
    for (const double phase : {180.0, 172.0}) {
      const QImage icon = DrawMoonIcon(side, phase, false);
      for (const QColor panel : {QColor(Qt::black), QColor(Qt::white)}) {
        SCOPED_TRACE(std::to_string(side) + " phase " + std::to_string(phase) + " on " + panel.name().toStdString());
        QImage shown(icon.size(), QImage::Format_ARGB32);
        shown.fill(panel);
        QPainter(&shown).drawImage(0, 0, icon);
        const double background = Luma(panel.rgb());
        // The rim crosses every radius: its strongest pixel on the way in
        // from each edge's middle stands 60 levels off the panel.
        const int mid = side / 2;
        const QPoint edges[4][2] = {
            {{0, mid}, {1, 0}}, {{side - 1, mid}, {-1, 0}}, {{mid, 0}, {0, 1}}, {{mid, side - 1}, {0, -1}}};
        for (const auto& edge : edges) {
          double strongest = 0;
          for (int i = 0; i < std::max(2, side / 10); ++i) {
            const QPoint p = edge[0] + edge[1] * i;
            strongest = std::max(strongest, std::fabs(Luma(shown.pixel(p)) - background));
          }
          EXPECT_GE(strongest, 60);
        }
        // The whole disc is not the panel's colour.
        EXPECT_GE(std::fabs(Luma(shown.pixel(mid, mid)) - background), 40);
      }
    }
}

}  // namespace

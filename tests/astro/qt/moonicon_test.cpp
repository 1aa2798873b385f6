// The tray moon drawn at any size: its lit share against the illuminated
// fraction, its sides, the rim that keeps a full and a new moon in sight on
// any panel, and thin crescents that stay crescents at a tray's size.
#include "astro/qt/moonicon.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <cmath>
#include <numbers>

namespace {

double Luma(QRgb c) { return 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c); }

// How lit the moon inside the rim is: each pixel's colour's place between
// the dark and the lit colour is its litness; the rim's ring, and the pixel
// within it that antialiasing blends with it, are left out.
struct TShare {
  double lit = 0;
  double right = 0;  // lit share of the right half
};
TShare LitShare(const QImage& image) {
  const double side = image.width();
  const double inside = side / 2 - std::max(1.0, side / 16) - 1;
  const double dark = Luma(TMoonIconEngine::DarkColour().rgb()), light = Luma(TMoonIconEngine::LitColour().rgb());
  double sum = 0, weight = 0, right = 0, right_weight = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      const double dx = x + 0.5 - side / 2, dy = y + 0.5 - side / 2;
      if (std::hypot(dx, dy) > inside) continue;
      const double a = 1;
      const double t = std::clamp((Luma(c) - dark) / (light - dark), 0.0, 1.0);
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

// The share of the same pixels that the true shape lights: the dark part
// lies beyond the terminator, w > r cos P sqrt(1 - y^2 / r^2), w across
// towards the dark limb (the left while waxing).
double TrueShare(int side, double phase_angle) {
  const double r = side / 2.0 - std::max(1.0, side / 16.0);
  const double inside = side / 2.0 - std::max(1.0, side / 16.0) - 1;
  const double c = std::cos(phase_angle * std::numbers::pi / 180);
  const double dark_side = std::fmod(phase_angle, 360) < 180 ? -1 : 1;
  double lit = 0, all = 0;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const double dx = x + 0.5 - side / 2.0, dy = y + 0.5 - side / 2.0;
      if (std::hypot(dx, dy) > inside) continue;
      ++all;
      if (dark_side * dx < c * r * std::sqrt(std::max(0.0, 1 - dy * dy / (r * r)))) ++lit;
    }
  return lit / all;
}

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
      // A thin crescent is drawn wider (its own test): at least as lit.
      const TShare share = LitShare(image);
      if (Illuminated(phase) >= 0.2 || Illuminated(phase) < 0.01)
        EXPECT_NEAR(share.lit, TrueShare(device, phase), device < 24 ? 0.06 : 0.04);
      else
        EXPECT_GE(share.lit, TrueShare(device, phase) - 0.02);
      // Waxing lit on the right, waning on the left.
      if (phase > 20 && phase < 160) {
        EXPECT_GT(share.right, share.lit);
      }
      if (phase > 200 && phase < 340) {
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

// Over black, white and trayer's light panel (220, 218, 213), and a dark
// one: the rim stands off the panel on every side for a full moon, a new
// moon and a thin crescent alike.
TEST(MoonIcon, TheRimShowsOnLightAndDarkPanelsWhateverThePhase) {
  const QColor panels[] = {Qt::black, Qt::white, QColor(220, 218, 213), QColor(48, 48, 52)};
  for (const int side : {16, 22, 24, 32, 48, 64})
    for (const double phase : {0.0, 90.0, 172.0, 180.0, 300.0}) {
      const QImage icon = DrawMoonIcon(side, phase, false);
      for (const QColor& panel : panels) {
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
      }
    }
}

// A crescent of a few per cent at a tray's 22 pixels (and 16 and 24): a lit
// sliver two pixels wide or more at the equator, on the side it is lit, and
// a drawing that is not the new moon's; below one per cent, the new moon.
TEST(MoonIcon, AThinCrescentStaysACrescentAtATraysSize) {
  const double lit_lum = Luma(TMoonIconEngine::LitColour().rgb());
  for (const int side : {16, 22, 24})
    for (const double percent : {2.0, 3.0, 5.0, 7.0, 9.0})
      for (const bool waxing : {true, false}) {
        SCOPED_TRACE(std::to_string(side) + " px, " + std::to_string(percent) + " %" +
                     (waxing ? " waxing" : " waning"));
        const double angle = std::acos(2 * percent / 100 - 1) * 180 / std::numbers::pi;
        const QImage icon = DrawMoonIcon(side, waxing ? angle : 360 - angle, false);
        // The equator row, in from the lit limb (right while waxing).
        int well_lit = 0;
        for (int x = 0; x < side; ++x)
          for (const int y : {side / 2 - 1, side / 2})
            if (qAlpha(icon.pixel(x, y)) > 200 && Luma(icon.pixel(x, y)) >= lit_lum - 40 && (x >= side / 2) == waxing)
              ++well_lit;
        EXPECT_GE(well_lit, 2 * 2) << "two rows of two lit pixels or more";
        EXPECT_NE(icon, DrawMoonIcon(side, 180, false));
      }
  // 0.03 % lit: nothing lit shows.
  const QImage nearly_new = DrawMoonIcon(22, 178, false);
  for (int y = 0; y < 22; ++y)
    for (int x = 0; x < 22; ++x) EXPECT_LT(Luma(nearly_new.pixel(x, y)), lit_lum - 80) << x << "," << y;
}

}  // namespace

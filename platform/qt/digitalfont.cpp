#include "platform/qt/digitalfont.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <iostream>

namespace {

struct TFaces {
  QString figures;
  QString letters;
};

QString Register(const char* resource) {
  const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(resource));
  return id < 0 ? QString() : QFontDatabase::applicationFontFamilies(id).value(0);
}

// Registered when a window first needs them, not at start: a hidden
// window's face costs the start nothing.
const TFaces& Faces() {
  static const TFaces faces = [] {
    TFaces registered{Register(":/fonts/DSEG7Classic-Regular.ttf"), Register(":/fonts/DSEG14Classic-Regular.ttf")};
    if (registered.figures.isEmpty() || registered.letters.isEmpty())
      std::cerr << "orvale: the Digital font could not be loaded\n";
    return registered;
  }();
  return faces;
}

// A segment face's figures fill its whole em; an ordinary font's figures
// are about three quarters of its character height.
constexpr double kFigureShare = 0.75;

QFont Make(const QString& family, int character_height) {
  QFont font;
  if (family.isEmpty()) {
    font.setStyleHint(QFont::Monospace);
    font.setFamily(QStringLiteral("monospace"));
    font.setPixelSize(character_height);
    return font;
  }
  font.setFamily(family);
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(character_height * kFigureShare))));
  return font;
}

}  // namespace

QFont DigitalFont(int character_height) { return Make(Faces().figures, character_height); }

QFont DigitalLetterFont(int character_height) { return Make(Faces().letters, character_height); }

QFont FitToWidth(QFont font, const QString& sample, int width) {
  const int natural = QFontMetrics(font).horizontalAdvance(sample);
  if (natural > width && natural > 0) {
    font.setStretch(std::max(1, width * 100 / natural));
    // Stretch rounds to whole percent; step down until it fits.
    while (font.stretch() > 1 && QFontMetrics(font).horizontalAdvance(sample) > width)
      font.setStretch(font.stretch() - 1);
  }
  return font;
}

bool DigitalFontAvailable() { return !Faces().figures.isEmpty() && !Faces().letters.isEmpty(); }

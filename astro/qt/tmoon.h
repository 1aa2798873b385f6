// TMoon: the picture of the moon as seen at an instant, a stored full-moon
// disc with the dark part painted over it from the phase angle; and the
// same drawing as an icon.
#pragma once

#include <QIcon>
#include <QImage>
#include <QWidget>

#include "astro/moonpicture.h"
#include "platform/sysutils.h"

class TMoon : public QWidget {
  Q_OBJECT

public:
  // Starts at the current local time (its Date not counting as set), 64 px.
  explicit TMoon(QWidget* parent = nullptr);

  TMoonSize MoonSize() const { return size_; }
  // Resizes the control to the size's picture and redraws it.
  void SetMoonSize(TMoonSize size);

  TDateTime Date() const { return date_; }
  // The instant to show (universal time): computes the phase angle and
  // redraws.
  void SetDate(TDateTime date);
  // The date was set after construction.
  bool DateSet() const { return dateSet_; }

  // Degrees, 0 <= x < 360: 0 full, 180 new, below 180 waxing.
  Extended PhaseAngle() const { return phaseAngle_; }
  // Draws a phase angle rather than an instant (the Date stays).
  void SetPhaseAngle(Extended degrees);

  // As seen south of the equator: picture and icon turned by 180 degrees
  // about the disc's centre.
  bool Southern() const { return southern_; }
  void SetSouthern(bool southern);

  // Loads the current size's disc and paints the shadow over it.
  void ReloadPicture();
  // Paints the dark spans of the phase angle in black on the picture.
  void DrawShadow(QImage& canvas, int cx, int cy, int radius) const;

  // What the control shows (ARGB32).
  const QImage& Picture() const { return picture_; }

  // The icon drawing at an icon size: 16, 32 and 64 take the picture of
  // their own size, any other size the 32 one in its top-left corner;
  // transparent outside the disc.
  QImage IconImage(QSize size) const;
  // The icon at the system's icon size.
  QIcon Icon() const;
  // The tray's and the windows' icon: the same phase drawn at whatever size
  // the tray host or window manager asks for (TMoonIconEngine).
  QIcon PhaseIcon() const;
  // The platform's standard icon size.
  static QSize SystemIconSize();

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  TMoonSize size_ = TMoonSize::ms64;
  TDateTime date_ = 0;
  bool dateSet_ = false;
  Extended phaseAngle_ = 0;
  bool southern_ = false;
  QImage picture_;
};

// The drawings without a widget: the disc of a size with the shadow of the
// phase angle, turned for the southern view; the icon drawing at an icon
// size (as TMoon::IconImage).
QImage MoonPicture(TMoonSize size, Extended phaseAngle, bool southern);
QImage MoonIconImage(QSize size, Extended phaseAngle, bool southern);
// The phase angle TMoon draws for an instant (universal time).
Extended MoonPictureAngle(TDateTime universal);

// The stored pictures of one size, as ARGB32; an Exception when missing.
QImage MoonBitmap(const char* resource);
// A picture turned by 180 degrees about the disc's centre of that size;
// what falls outside takes fill.
QImage TurnAboutDisc(const QImage& image, const TMoonSizeInfo& info, QRgb fill);

/*
 * Paints the pictures as vector shapes and returns them as icons. Render runs one drawing function
 * for each pixmap size, and the functions for whole pictures build on shared shapes such as
 * ClockFace, Hands and Crescent. A shape leaves its pen and brush set in the painter, so the next
 * one must choose its own before it draws. Later shapes cover earlier ones, which makes the order
 * of calls part of the picture. Pixmaps need the application object to exist first.
 */
#include "app/qt/pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>
#include <functional>

namespace {

using TDraw = std::function<void(QPainter&)>;

// Every picture is drawn on a 32 x 32 grid and rendered at each size.
QIcon Render(const TDraw& draw) {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawing functions keep to grid units: at size 48 the scale is 1.5, so a pen 2 units wide
    // comes out 3 pixels wide.
    painter.scale(size / 32.0, size / 32.0);
    draw(painter);
    // Painting has to be finished before the pixmap is handed to the icon.
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

void ClockFace(QPainter& p, QPointF centre, qreal radius, QColor rim) {
  p.setPen(QPen(rim, 2.2));
  p.setBrush(QColor(255, 255, 250));
  p.drawEllipse(centre, radius, radius);
  p.setPen(QPen(QColor(60, 60, 60), 0.9));
  for (int i = 0; i < 12; ++i) {
    const qreal a = i * M_PI / 6;
    // The angle runs clockwise from twelve, and y grows downwards, hence the minus: i = 3 gives
    // (1, 0), three o'clock.
    const QPointF dir(std::sin(a), -std::cos(a));
    // Every third mark is 2.4 units long, the others 1. They start 1.2 inside the radius, just
    // clear of the rim, whose pen reaches 1.1 inwards.
    p.drawLine(centre + dir * (radius - 1.2), centre + dir * (radius - (i % 3 ? 2.2 : 3.6)));
  }
}

void Hands(QPainter& p, QPointF centre, qreal radius) {
  p.setPen(QPen(QColor(30, 30, 30), 2.0, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(centre, centre + QPointF(0, -radius * 0.6));
  // The short hand points right and a little down, so the clock reads about four.
  p.drawLine(centre, centre + QPointF(radius * 0.45, radius * 0.2));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(200, 30, 30));
  p.drawEllipse(centre, 1.4, 1.4);
}

void Arrow(QPainter& p, QPointF tip, qreal size, bool down, QColor colour) {
  QPainterPath path;
  // The body lies on the side away from the tip, above it for a down arrow. Tip (26, 31) with size
  // 5 fills x 21 to 31 and y 21 to 31.
  const qreal s = down ? 1 : -1;
  path.moveTo(tip);
  path.lineTo(tip + QPointF(-size, -s * size));
  path.lineTo(tip + QPointF(-size * 0.4, -s * size));
  path.lineTo(tip + QPointF(-size * 0.4, -s * size * 2));
  path.lineTo(tip + QPointF(size * 0.4, -s * size * 2));
  path.lineTo(tip + QPointF(size * 0.4, -s * size));
  path.lineTo(tip + QPointF(size, -s * size));
  path.closeSubpath();
  p.setPen(QPen(colour.darker(160), 1.0));
  p.setBrush(colour);
  p.drawPath(path);
}

void Crescent(QPainter& p, QPointF centre, qreal radius, QColor colour) {
  QPainterPath disc;
  disc.addEllipse(centre, radius, radius);
  QPainterPath bite;
  // The bite sits to the right and slightly up, and reaches past the disc there, so the crescent
  // stays on the left. With radius 10 the bite begins 3 units left of the disc's centre.
  bite.addEllipse(centre + QPointF(radius * 0.55, -radius * 0.25), radius * 0.85, radius * 0.85);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawPath(disc.subtracted(bite));
}

void About(QPainter& p) {
  p.setPen(QPen(QColor(20, 60, 140), 1.5));
  p.setBrush(QColor(50, 110, 210));
  p.drawEllipse(QPointF(16, 16), 13.5, 13.5);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(16, 9), 2.6, 2.6);
  p.drawRoundedRect(QRectF(13.6, 13, 4.8, 12.5), 1.2, 1.2);
}

void Sound(QPainter& p) {
  QPainterPath speaker;
  speaker.moveTo(4, 12);
  speaker.lineTo(10, 12);
  speaker.lineTo(17, 5);
  speaker.lineTo(17, 27);
  speaker.lineTo(10, 20);
  speaker.lineTo(4, 20);
  speaker.closeSubpath();
  p.setPen(QPen(QColor(40, 40, 40), 1.2));
  p.setBrush(QColor(90, 90, 100));
  p.drawPath(speaker);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(30, 110, 200), 2.0, Qt::SolidLine, Qt::RoundCap));
  // Arc angles are in sixteenths of a degree, counter-clockwise from three o'clock: from -60
  // through 120 degrees the arc bulges to the right, evenly about the middle.
  p.drawArc(QRectF(13, 10, 8, 12), -60 * 16, 120 * 16);
  p.drawArc(QRectF(12, 6, 14, 20), -60 * 16, 120 * 16);
  p.drawArc(QRectF(11, 2, 20, 28), -60 * 16, 120 * 16);
}

void SetTime(QPainter& p) {
  ClockFace(p, QPointF(15, 15), 12.5, QColor(40, 120, 60));
  Hands(p, QPointF(15, 15), 12.5);
  // A tick: the clock is put right.
  p.setPen(QPen(QColor(20, 150, 40), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(QPolygonF({QPointF(18, 24), QPointF(22.5, 28.5), QPointF(30, 19)}));
}

void GetTime(QPainter& p) {
  ClockFace(p, QPointF(14, 16), 12, QColor(40, 80, 170));
  Hands(p, QPointF(14, 16), 12);
  // An arrow coming in: the time fetched from a server.
  Arrow(p, QPointF(26, 31), 5, true, QColor(60, 140, 230));
}

void Moon(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(25, 30, 70));
  p.drawEllipse(QPointF(16, 16), 14.5, 14.5);
  Crescent(p, QPointF(15, 16), 10.5, QColor(250, 225, 110));
}

void Alarm(QPainter& p) {
  // A bell.
  QPainterPath bell;
  bell.moveTo(6, 23);
  bell.cubicTo(9, 20, 8, 15, 9, 11);
  bell.cubicTo(10, 6, 22, 6, 23, 11);
  bell.cubicTo(24, 15, 23, 20, 26, 23);
  bell.closeSubpath();
  p.setPen(QPen(QColor(150, 100, 0), 1.3));
  p.setBrush(QColor(245, 190, 40));
  p.drawPath(bell);
  p.drawEllipse(QPointF(16, 26), 2.6, 2.6);
  p.drawEllipse(QPointF(16, 5), 1.6, 1.6);
  p.setPen(QPen(QColor(200, 40, 40), 1.6, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRectF(1, 4, 10, 14), 100 * 16, 80 * 16);
  // Mirrors the left arc about x = 16: 100 to 180 degrees there becomes 0 to 80 here.
  p.drawArc(QRectF(21, 4, 10, 14), 0, 80 * 16);
}

void Program(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(25, 35, 85));
  p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
  ClockFace(p, QPointF(18, 18), 10.5, QColor(140, 170, 230));
  Hands(p, QPointF(18, 18), 10.5);
  // Drawn last because it overlaps the clock's upper left edge and has to lie on top.
  Crescent(p, QPointF(8.5, 8.5), 6.5, QColor(250, 225, 110));
}

}  // namespace

QList<QIcon> MenuPictures() {
  // The order must match TMenuPicture, whose values index this list. Each call paints 30 pixmaps,
  // six pictures at five sizes, so callers should keep the result.
  return {Render(About), Render(Sound), Render(SetTime), Render(GetTime), Render(Moon), Render(Alarm)};
}

QIcon ProgramIcon() { return Render(Program); }

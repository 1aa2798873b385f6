// Keeping windows where the user can reach them. A place saved on a screen
// that is gone (or junk in the settings file) would put a window where
// nobody can get at it.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// True when a strip of the window's top (its title bar, or the whole of a
// small window) lies on some screen.
bool OnSomeScreen(QPoint place, QSize size);

// The place to put a window at: the saved one if it is on a screen, else
// the design one, else the primary screen's corner.
QPoint ReachablePlace(QPoint saved, QPoint design, QSize size);

// Where a window of `size` (its frame) opens beside the frame `other` on
// the screen area `screen`: to its right, else its left, below, above,
// each a few pixels off it and kept on the screen along the other axis.
// Where no side has room, the side with the most, kept on the screen.
QPoint PlaceBeside(const QRect& other, QSize size, const QRect& screen);

// Moves `window` beside the window `other` on other's screen (PlaceBeside),
// before it is first shown as well: its frame is then taken to be like
// other's, and its size what its first show gives it. False, and nothing
// moved, when there is no other window on show.
bool MoveBeside(QWidget& window, const QWidget* other);

// Moves the window back to its design place (or the primary screen's
// corner) if it is on no screen.
void KeepOnScreen(QWidget* window, QPoint design);

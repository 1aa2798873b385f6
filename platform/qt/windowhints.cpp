#include "platform/qt/windowhints.h"

#include <QWidget>

// The same on every platform: the toolkit restores and raises.
void BringToFront(QWidget* window) {
  if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  window->show();
  window->raise();
  window->activateWindow();
}

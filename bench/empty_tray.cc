// The yardstick for the tray program's start-up and idle figures: an empty
// Qt Widgets window of the same size with a tray icon, nothing else. Built
// and run by tray_idle.sh (not a benchmark program, hence not a .cpp).
#include <QApplication>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::darkBlue);
  QSystemTrayIcon tray{QIcon(pixmap)};
  tray.show();
  QWidget window;
  window.setWindowTitle(QStringLiteral("Empty tray program"));
  window.setFixedSize(242, 98);
  window.show();
  return app.exec();
}

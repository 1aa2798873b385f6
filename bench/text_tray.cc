// A second yardstick beside empty_tray.cc: the same window and tray icon,
// with a line of text and an edit box on it. An empty window draws no text,
// so it never loads a font; any real first window does (the font
// configuration, a face, the shaper). Built and run by tray_start.sh.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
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
  window.setWindowTitle(QStringLiteral("Text tray program"));
  window.setFixedSize(242, 98);
  QLabel label(QStringLiteral("12/22/26 09:14:03 (3)"), &window);
  label.move(8, 8);
  QLineEdit edit(QStringLiteral("time.example.org"), &window);
  edit.setGeometry(8, 40, 160, 22);
  window.show();
  return app.exec();
}

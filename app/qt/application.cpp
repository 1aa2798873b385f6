/*
 * Prepares the process for a program that lives in the tray and guards its event loop.
 * ChoosePlatform has to run before the application object is constructed, since QApplication reads
 * QT_QPA_PLATFORM while it is being built. From then on events pass through notify, which keeps a
 * handler's exception out of Qt's own code.
 */
#include "app/qt/application.h"

#include <QProxyStyle>
#include <cstdlib>
#include <cstring>

#include "platform/qt/formfont.h"
#include "platform/qt/keyboard.h"
#include "platform/qt/messages.h"

namespace {

// Tooltips come up after 250 ms.
class TProgramStyle final : public QProxyStyle {
public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    if (hint == SH_ToolTip_WakeUpDelay) return 250;
    return QProxyStyle::styleHint(hint, option, widget, data);
  }
};

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QString::fromLatin1(kApplicationTitle));
  setApplicationVersion(QStringLiteral(ORVALE_VERSION));
  setOrganizationName(QString::fromLatin1(kApplicationTitle));
  setDesktopFileName(QStringLiteral("orvale"));
  // A tray program lives on without a visible window; it ends only through
  // the main window's close.
  setQuitOnLastWindowClosed(false);
  // The application takes ownership of the style, so nothing here deletes it.
  setStyle(new TProgramStyle);
  InstallFormFontSubstitutes();
  ReturnFocusOnClose(*this);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowCurrentException();
    return false;
  }
}

bool ChoosePlatform(int argc, char** argv) {
#ifdef _WIN32
  // Windows always has its desktop.
  (void)argc;
  (void)argv;
  return true;
#else
  // A variable that is set but empty counts as no choice, here and for the two display variables
  // below.
  const char* chosen = std::getenv("QT_QPA_PLATFORM");
  if (chosen && *chosen) return true;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "-platform") == 0 || std::strncmp(argv[i], "-platform=", 10) == 0) return true;
  const char* session = std::getenv("XDG_SESSION_TYPE");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool on_wayland = (session && std::strcmp(session, "wayland") == 0) || (wayland && *wayland);
  const char* display = std::getenv("DISPLAY");
  const bool has_display = display && *display;
  // With WAYLAND_DISPLAY=wayland-0 and DISPLAY=:0 this picks xcb and the result is true; with
  // DISPLAY empty the environment stays as it was and the result is false.
  if (on_wayland && has_display) setenv("QT_QPA_PLATFORM", "xcb", 1);
  return has_display;
#endif
}

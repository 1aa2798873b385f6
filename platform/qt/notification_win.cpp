// Windows: a notice is the program's tray icon's own message (a balloon, or
// a toast on Windows 10 and later), as Windows programs in the tray show
// theirs. Without a tray icon on show, or where messages are switched off,
// showing does nothing and reports nothing.
#include <QPointer>
#include <QSystemTrayIcon>

#include "platform/qt/notification.h"

namespace {

QPointer<QSystemTrayIcon>& TrayIcon() {
  static QPointer<QSystemTrayIcon> icon;
  return icon;
}

// The longest the system lets a message stay; it may shorten it.
constexpr int kLongestMs = 30000;

// A notice's number while it is on show: one notice at a time per icon.
constexpr uint kOnShow = 1;

}  // namespace

void SetNotificationTrayIcon(QSystemTrayIcon* icon) { TrayIcon() = icon; }

TDesktopNotification::TDesktopNotification(QString application, TNoticeKind kind, QObject* parent)
    : QObject(parent), application_(std::move(application)), kind_(kind) {}

TDesktopNotification::~TDesktopNotification() { Close(); }

void TDesktopNotification::Show(const QString& summary, const QString& body) {
  QSystemTrayIcon* icon = TrayIcon();
  if (!icon || !icon->isVisible() || !QSystemTrayIcon::supportsMessages()) return;
  // An alarm as long as the system lets it stay; a notice for the
  // system's own time.
  icon->showMessage(summary, body, QSystemTrayIcon::Information, kind_ == TNoticeKind::Alarm ? kLongestMs : 0);
  id_ = kOnShow;
}

void TDesktopNotification::Close() {
  if (id_ == 0) return;
  id_ = 0;
  // An empty message takes the icon's message away.
  if (QSystemTrayIcon* icon = TrayIcon(); icon && icon->isVisible()) icon->showMessage(QString(), QString());
}

void TDesktopNotification::Answered(uint) {}

void TDesktopNotification::SendClose(uint) {}

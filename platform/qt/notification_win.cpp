// Windows: a notice is the program's tray icon's own message (a balloon, or
// a toast on Windows 10 and later), as Windows programs in the tray show
// theirs. Without a tray icon on show, or where messages are switched off,
// showing does nothing and reports nothing.
#include <QPointer>
#include <QSystemTrayIcon>
#include <utility>

#include "platform/messageplace.h"
#include "platform/qt/notification.h"

namespace {

QPointer<QSystemTrayIcon>& TrayIcon() {
  static QPointer<QSystemTrayIcon> icon;
  return icon;
}

// The icon shows one message at a time: which one shows, so that a notice's
// close takes away its own message and never a later one.
TMessagePlace& IconMessage() {
  static TMessagePlace place;
  return place;
}

// The longest the system lets a message stay; it may shorten it.
constexpr int kLongestMs = 30000;

}  // namespace

void SetNotificationTrayIcon(QSystemTrayIcon* icon) {
  if (TrayIcon() != icon) IconMessage().Reset();
  TrayIcon() = icon;
}

void ShowTrayMessage(QSystemTrayIcon* icon, const QString& title, const QString& text,
                     QSystemTrayIcon::MessageIcon kind) {
  icon->showMessage(title, text, kind);
  // It replaced the notice on show: that notice's close leaves it.
  if (icon == TrayIcon()) IconMessage().Show();
}

TDesktopNotification::TDesktopNotification(QString application, TNoticeKind kind, QObject* parent)
    : QObject(parent), application_(std::move(application)), kind_(kind) {}

TDesktopNotification::~TDesktopNotification() { Close(); }

void TDesktopNotification::Show(const QString& summary, const QString& body) {
  QSystemTrayIcon* icon = TrayIcon();
  if (!icon || !icon->isVisible() || !QSystemTrayIcon::supportsMessages()) return;
  // An alarm as long as the system lets it stay; a notice for the
  // system's own time.
  icon->showMessage(summary, body, QSystemTrayIcon::Information, kind_ == TNoticeKind::Alarm ? kLongestMs : 0);
  id_ = IconMessage().Show();
}

void TDesktopNotification::Close() {
  const uint id = std::exchange(id_, 0);
  // Only while its own message still shows: a later one replaced it.
  if (!IconMessage().Close(id)) return;
  // An empty message takes the icon's message away.
  if (QSystemTrayIcon* icon = TrayIcon(); icon && icon->isVisible()) icon->showMessage(QString(), QString());
}

void TDesktopNotification::Answered(uint) {}

void TDesktopNotification::SendClose(uint) {}

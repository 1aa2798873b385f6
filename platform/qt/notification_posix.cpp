/*
 * Sends notices to the desktop's notification service over D-Bus without waiting for its answers.
 * Show posts Notify and counts the call in pending_; the answer arrives later through the event
 * loop, and Answered stores its number in id_. Close uses that number, or leaves a mark that makes
 * Answered close the notice once its number is known.
 */
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QVariantMap>

#include "platform/qt/notification.h"

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

// The service's time-outs: never, and the desktop's own.
constexpr int kNeverExpires = 0;
constexpr int kDesktopTimeout = -1;
constexpr uchar kUrgencyNormal = 1;
constexpr uchar kUrgencyCritical = 2;

}  // namespace

void SetNotificationTrayIcon(QSystemTrayIcon*) {}

void ShowTrayMessage(QSystemTrayIcon* icon, const QString& title, const QString& text,
                     QSystemTrayIcon::MessageIcon kind) {
  icon->showMessage(title, text, kind);
}

TDesktopNotification::TDesktopNotification(QString application, TNoticeKind kind, QObject* parent)
    : QObject(parent), application_(std::move(application)), kind_(kind) {}

TDesktopNotification::~TDesktopNotification() { Close(); }

void TDesktopNotification::Show(const QString& summary, const QString& body) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
  QVariantMap hints;
  const bool alarm = kind_ == TNoticeKind::Alarm;
  // The service expects a byte here; the uchar constants make the variant carry that type, where
  // an int would be sent as another.
  hints.insert(QStringLiteral("urgency"), QVariant::fromValue(alarm ? kUrgencyCritical : kUrgencyNormal));
  hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("orvale"));
  // id_ names the notice to replace, and 0 asks for a new one.
  call << application_ << id_ << QString() << summary << body << QStringList() << hints
       << (alarm ? kNeverExpires : kDesktopTimeout);
  close_when_answered_ = false;
  ++pending_;
  // The watcher belongs to this object, so an answer that comes after its destruction runs no code
  // on it.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    // Counted down before Answered, which tests for 0.
    --pending_;
    const QDBusPendingReply<uint> reply = *w;
    // No service, or it refused: nothing is on show.
    Answered(reply.isError() ? 0u : reply.value());
  });
}

void TDesktopNotification::Answered(uint id) {
  if (id == 0) return;
  // If two calls are pending when Close comes, the first number is closed and pending_ is 1, so
  // the mark stays for the second, which clears it.
  if (close_when_answered_) {
    SendClose(id);
    if (pending_ == 0) close_when_answered_ = false;
    return;
  }
  id_ = id;
}

void TDesktopNotification::Close() {
  if (pending_ > 0) close_when_answered_ = true;
  if (id_ == 0) return;
  SendClose(id_);
  id_ = 0;
}

void TDesktopNotification::SendClose(uint id) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CloseNotification"));
  call << id;
  // Without waiting for an answer; one that already went is no error.
  bus.send(call);
}

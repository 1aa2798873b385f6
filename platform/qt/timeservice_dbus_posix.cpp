/*
 * Fetches the properties of systemd-timedated in one blocking call and picks one out, with nullopt
 * for a missing bus, an error reply, a timeout or an absent property.
 */
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QVariantMap>

#include "platform/qt/timeservice_dbus.h"

std::optional<bool> TimedatedSynchronized(int timeout_ms) {
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) return std::nullopt;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.timedate1"), QStringLiteral("/org/freedesktop/timedate1"),
      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
  call << QStringLiteral("org.freedesktop.timedate1");
  const QDBusMessage reply = bus.call(call, QDBus::Block, timeout_ms);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
  // The a{sv} reply arrives as a packed QDBusArgument, which the cast unpacks.
  const QVariantMap properties = qdbus_cast<QVariantMap>(reply.arguments().constFirst());
  // NTP only says a daemon is switched on, not that it keeps the clock.
  const QVariant synchronized = properties.value(QStringLiteral("NTPSynchronized"));
  // Without this check an absent property would read as false, a definite "not synchronised".
  if (!synchronized.isValid()) return std::nullopt;
  return synchronized.toBool();
}

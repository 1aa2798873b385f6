#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <cerrno>
#include <cstring>

#include "platform/qt/systemclock_dbus.h"

TDBusSystemClock::TDBusSystemClock(TMaySetDirectly may_set_directly, TSetDirectly set_directly)
    : may_set_directly_(std::move(may_set_directly)), set_directly_(std::move(set_directly)) {}

TDateTime TDBusSystemClock::Now() { return ::Now(); }

void TDBusSystemClock::SetLocalDateTime(int year, int month, int day, int hour, int minute, int second,
                                        int millisecond) {
  const std::int64_t usec = LocalDateTimeToUnixMicroseconds(year, month, day, hour, minute, second, millisecond);
  if (may_set_directly_ && may_set_directly_()) {
    const int error = set_directly_ ? set_directly_(usec) : EPERM;
    if (error == 0) return;
    if (error != EPERM) throw ESystemClockError(std::strerror(error));
  }
  SetTimeThroughTimedated(usec, may_ask_);
}

void SetTimeThroughTimedated(std::int64_t unix_microseconds, bool interactive) {
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) {
    const QDBusError error = bus.lastError();
    const QString message = error.message().isEmpty()
                                ? QCoreApplication::translate("TDBusSystemClock", "The system bus is not available")
                                : error.message();
    throw ESystemClockError(message.toStdString(), error.name().toStdString());
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.timedate1"), QStringLiteral("/org/freedesktop/timedate1"),
      QStringLiteral("org.freedesktop.timedate1"), QStringLiteral("SetTime"));
  // usec_utc, relative, interactive: polkit may ask the user for the right.
  call << static_cast<qlonglong>(unix_microseconds) << false << interactive;
  call.setInteractiveAuthorizationAllowed(interactive);
  const QDBusMessage reply = bus.call(call, QDBus::Block, TDBusSystemClock::kCallTimeoutMs);
  if (reply.type() == QDBusMessage::ReplyMessage) return;
  const QString name = reply.errorName();
  QString message = reply.errorMessage();
  if (message.isEmpty())
    message =
        name.isEmpty() ? QCoreApplication::translate("TDBusSystemClock", "No answer from the time service") : name;
  throw ESystemClockError(message.toStdString(), name.toStdString());
}

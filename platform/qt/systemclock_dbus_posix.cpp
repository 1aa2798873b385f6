/*
 * Steps the real-time clock by a signed offset in nanoseconds. The direct way comes first when the
 * process may take it; without that right, or on EPERM from the kernel, a blocking D-Bus call does
 * the step. Success is a plain return on both ways, and failure an ESystemClockError.
 */
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <cerrno>
#include <cstring>

#include "platform/qt/systemclock_dbus.h"

TDBusSystemClock::TDBusSystemClock(TMaySetDirectly may_set_directly, TRealTimeClock realtime)
    : may_set_directly_(std::move(may_set_directly)), realtime_(std::move(realtime)) {}

TDateTime TDBusSystemClock::Now() { return LocalDateTimeFromUnixNs(realtime_.Read()); }

void TDBusSystemClock::StepBy(std::int64_t offset_ns) {
  if (may_set_directly_ && may_set_directly_()) {
    const int error = StepRealTime(offset_ns, realtime_);
    if (error == 0) return;
    // Only EPERM goes on to the service; another errno is thrown as its text, without a service
    // error name.
    if (error != EPERM) throw ESystemClockError(std::strerror(error));
  }
  StepThroughTimedated(offset_ns, may_ask_);
}

void StepThroughTimedated(std::int64_t offset_ns, bool interactive) {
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
  // usec_utc as an offset, relative, interactive: the service adds it to its
  // reading when the call arrives (and the time polkit took), so neither the
  // zone nor the trip over the bus enters the step.
  const std::int64_t offset_us = offset_ns >= 0 ? (offset_ns + 500) / 1000 : -((-offset_ns + 500) / 1000);
  // Rounded half away from zero, alike for both signs: 1500 ns gives 2 us, -1500 gives -2, 499
  // gives 0. Qt marshals qlonglong as the 64-bit integer SetTime takes.
  call << static_cast<qlonglong>(offset_us) << true << interactive;
  // Sets the flag in the message header, apart from the method's own argument above.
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

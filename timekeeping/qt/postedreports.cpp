/*
 * Wraps a handler so that reports raised on worker threads are queued to the receiver's thread.
 */
#include "timekeeping/qt/postedreports.h"

#include <QMetaObject>
#include <QObject>
#include <utility>

TServerComparison::TReportHook PostedReports(QObject* receiver, std::function<const TServerComparison*()> current,
                                             std::function<void(const TComparisonReport&)> handle, bool last_only) {
  return
      [receiver, current = std::move(current), handle = std::move(handle), last_only](const TComparisonReport& report) {
        if (last_only && !report.Finished) return;
        QMetaObject::invokeMethod(
            receiver,
            [current, handle, report] {
              // Checked on arrival, not when posted: the comparison may have been replaced or
              // dropped while the report waited in the queue, and its generation then no longer
              // matches.
              const TServerComparison* now = current();
              if (now && now->Generation() == report.Generation) handle(report);
            },
            Qt::QueuedConnection);
      };
}

// A comparison's reports, which come on its worker threads, handed to the
// thread of the object that started it.
#pragma once

#include <functional>

#include "timekeeping/compare.h"

class QObject;

// `handle` runs on `receiver`'s thread for each report of the comparison
// that `current` names when the report arrives there (null: none); a report
// of a comparison let go of in the meantime is dropped. `last_only`: only
// the report of the last answer is handed over.
TServerComparison::TReportHook PostedReports(QObject* receiver, std::function<const TServerComparison*()> current,
                                             std::function<void(const TComparisonReport&)> handle,
                                             bool last_only = false);

// The report of the program run as administrator is read by the window that
// started it: whatever the pipe holds, it is read whole or not at all, and
// what is read writes back as the same report.
#include "timekeeping/setreport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/systemclock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto report = ParseSetReport(text);
  if (!report) return 0;
  if (report->OffsetNs > kMaxStepNs || report->OffsetNs < -kMaxStepNs) std::abort();
  if (report->Reason.find('\n') != std::string::npos) std::abort();
  const auto back = ParseSetReport(FormatSetReport(*report));
  if (!back || back->Outcome != report->Outcome || back->OffsetNs != report->OffsetNs || back->Reason != report->Reason)
    std::abort();
  return 0;
}

// The key exchange's answer comes from a server on the other side of TLS:
// its records must be read with every length checked, in any cut.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "net/nts_ke.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const TNtsKeReading whole = ReadNtsKeAnswer(data, size, true);
  // A closed answer is never left waiting.
  if (whole.State == TNtsKeState::NeedMore) std::abort();
  if (whole.State == TNtsKeState::Fault && whole.Fault.empty()) std::abort();
  if (whole.State == TNtsKeState::Done) {
    const TNtsKeAnswer& a = whole.Answer;
    if (whole.Length > size || a.Cookies.empty() || a.Cookies.size() > kNtsMaxCookies ||
        a.CookiesOffered < a.Cookies.size())
      std::abort();
    for (const auto& cookie : a.Cookies)
      if (cookie.empty() || cookie.size() > kNtsMaxCookieSize) std::abort();
    if (a.Server.size() > kNtsKeMaxServerName || (a.Port && *a.Port == 0)) std::abort();
    // The bytes after the end change nothing, and the answer cut before its
    // end is still waiting (or already refused) while open.
    const TNtsKeReading cut = ReadNtsKeAnswer(data, whole.Length - 1, false);
    if (cut.State == TNtsKeState::Done) std::abort();
  }
  // Read while it is still open, the same bytes say the same but "wait".
  const TNtsKeReading open = ReadNtsKeAnswer(data, size, false);
  if (open.State == TNtsKeState::Done && whole.State != TNtsKeState::Done) std::abort();
  return 0;
}

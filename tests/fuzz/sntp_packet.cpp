// The SNTP packet codec takes whatever a datagram holds: it must never
// misread, and a reply it passes must be one the client may use.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "net/sntp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TNtpPacket packet;
  const bool decoded = DecodeNtpPacket(data, size, packet);
  if (decoded != (size >= kNtpPacketSize)) std::abort();
  if (!decoded) return 0;
  // Every field is read from the header and written back the same.
  const auto bytes = EncodeNtpPacket(packet);
  if (std::memcmp(bytes.data(), data, kNtpPacketSize) != 0) std::abort();
  // A reply without a fault is a synchronised server's answer.
  const TSntpFault fault = SntpReplyFault(packet);
  if (fault.Text.empty() &&
      (packet.Mode != kNtpModeServer || (packet.Version != 3 && packet.Version != 4) || packet.Stratum == 0 ||
       packet.Stratum > 15 || packet.Leap == 3 || packet.Transmit.IsZero() || packet.Receive.IsZero() ||
       NtpToUnixNanoseconds(packet.Receive) > NtpToUnixNanoseconds(packet.Transmit)))
    std::abort();
  // Only a server's stratum 0 is its kiss-o'-death.
  if (fault.Kiss != (fault.Text.rfind("kiss-o'-death ", 0) == 0)) std::abort();
  if (SntpKissCode(packet).size() != 4) std::abort();
  // Every timestamp is an instant from 1968 to 2104, and its nanoseconds
  // come back through the timestamp they make.
  for (const TNtpTimestamp t : {packet.Reference, packet.Originate, packet.Receive, packet.Transmit}) {
    const std::int64_t ns = NtpToUnixNanoseconds(t);
    if (ns < -61505152000000000 || ns > 4233462144000000000) std::abort();
    if (NtpToUnixNanoseconds(UnixNanosecondsToNtp(ns)) != ns) std::abort();
  }
  const std::int64_t t2 = NtpToUnixNanoseconds(packet.Receive);
  const std::int64_t t3 = NtpToUnixNanoseconds(packet.Transmit);
  const TSntpMeasure m = SntpOffsetAndDelay(t2, t2, t3, t3);
  if (m.DelayNs != 0) std::abort();
  return 0;
}

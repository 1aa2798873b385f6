/*
 * Encodes the client's key exchange request and reads the server's answer, without doing any
 * network input or output. The reader keeps no state between calls: each call walks the bytes from
 * the start, so the caller passes everything received so far, not just the newest piece. Each
 * complete record is checked and stored by TakeRecord, and End of Message hands what was gathered
 * to WholeAnswerFault. Helpers report a fault as text, with an empty string for success, and
 * Refused turns such a text into the final result.
 */
#include "net/nts_ke.h"

#include "net/hostname.h"

namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

// Reads two bytes without a bounds check, so callers must have checked the length first.
std::uint16_t Get16(const std::uint8_t* in) { return static_cast<std::uint16_t>(in[0] << 8 | in[1]); }

void PutRecord(std::vector<std::uint8_t>& out, std::uint16_t type, const std::vector<std::uint16_t>& values) {
  Put16(out, static_cast<std::uint16_t>(kNtsKeCriticalBit | type));
  // The length counts bytes, not values: one value gives 2, and the empty list of End of Message
  // gives 0.
  Put16(out, static_cast<std::uint16_t>(2 * values.size()));
  for (const std::uint16_t v : values) Put16(out, v);
}

std::string RecordName(std::uint16_t type) {
  switch (type) {
    case kNtsKeEndOfMessage:
      return "End of Message";
    case kNtsKeNextProtocol:
      return "Next Protocol";
    case kNtsKeError:
      return "Error";
    case kNtsKeWarning:
      return "Warning";
    case kNtsKeAeadAlgorithm:
      return "AEAD Algorithm";
    case kNtsKeNewCookie:
      return "New Cookie";
    case kNtsKeServer:
      return "Server";
    case kNtsKePortRecord:
      return "Port";
    default:
      return "type " + std::to_string(type);
  }
}

// Starts from a fresh reading, so nothing gathered before the fault reaches the caller.
TNtsKeReading Refused(std::string why) {
  TNtsKeReading reading;
  reading.State = TNtsKeState::Fault;
  reading.Fault = std::move(why);
  return reading;
}

// What the records so far have said.
struct TSeen {
  // The flags are kept apart from the lists because a record with an empty body sets its flag but
  // adds no value. That lets WholeAnswerFault tell a missing record from a server that found
  // nothing in common.
  bool Protocol = false, Aead = false, Server = false, Port = false;
  std::vector<std::uint16_t> Protocols, Aeads;
};

// One record's body checked and taken: a fault text, or empty.
std::string TakeRecord(std::uint16_t type, bool critical, const std::uint8_t* body, std::size_t length, TSeen& seen,
                       TNtsKeAnswer& answer) {
  // Would skip an odd last byte, but both callers refuse odd lengths first.
  const auto list = [&](std::vector<std::uint16_t>& values) {
    for (std::size_t i = 0; i + 1 < length; i += 2) values.push_back(Get16(body + i));
  };
  // Sets the flag and returns its earlier value, so the first record of a kind passes and the
  // second is refused.
  const auto once = [&](bool& flag) {
    const bool again = flag;
    flag = true;
    return again;
  };
  const std::string length_fault = "a " + RecordName(type) + " record of " + std::to_string(length) + " bytes";
  switch (type) {
    case kNtsKeNextProtocol:
      if (length % 2 != 0) return length_fault;
      if (once(seen.Protocol)) return "two Next Protocol records";
      list(seen.Protocols);
      return {};
    case kNtsKeError:
      if (length != 2) return length_fault;
      // A well-formed error record is also returned as a fault, which ends the reading whatever
      // came before it.
      return "the server's error " + std::to_string(Get16(body)) + " (" + NtsKeErrorName(Get16(body)) + ")";
    case kNtsKeWarning:
      // No warning has a meaning yet; one the client does not know is an error.
      if (length != 2) return length_fault;
      return "the server's warning " + std::to_string(Get16(body));
    case kNtsKeAeadAlgorithm:
      if (length % 2 != 0) return length_fault;
      if (once(seen.Aead)) return "two AEAD Algorithm records";
      list(seen.Aeads);
      return {};
    case kNtsKeNewCookie:
      if (length == 0) return "an empty cookie";
      if (length > kNtsMaxCookieSize)
        return "a cookie of " + std::to_string(length) + " bytes (at most " + std::to_string(kNtsMaxCookieSize) + ")";
      // Counts each cookie of valid size, but stores only up to the limit: ten offered give
      // CookiesOffered 10 and eight kept.
      ++answer.CookiesOffered;
      if (answer.Cookies.size() < kNtsMaxCookies) answer.Cookies.emplace_back(body, body + length);
      return {};
    case kNtsKeServer: {
      if (once(seen.Server)) return "two Server records";
      if (length == 0 || length > kNtsKeMaxServerName) return length_fault;
      std::string name(reinterpret_cast<const char*>(body), length);
      // Lets through printable ASCII without the space. A byte of 0x80 or above fails whether char
      // is signed (negative, below 0x21) or unsigned (above 0x7E). This runs before HostNameFault,
      // whose text is put into the message.
      for (const char c : name)
        if (c < 0x21 || c > 0x7E) return "a Server record that is no host name";
      if (std::string fault = HostNameFault(name); !fault.empty())
        return "a Server record that is no host name (" + fault + ")";
      answer.Server = std::move(name);
      return {};
    }
    case kNtsKePortRecord:
      if (length != 2) return length_fault;
      if (once(seen.Port)) return "two Port records";
      if (Get16(body) == 0) return "a Port record of port 0";
      answer.Port = Get16(body);
      return {};
    default:
      // The critical bit matters only here: types with a case of their own are treated alike with
      // or without it.
      if (critical) return "an unknown critical record (type " + std::to_string(type) + ")";
      return {};  // an unknown record the server does not insist on
  }
}

// The answer as a whole, once its End of Message has come.
std::string WholeAnswerFault(const TSeen& seen, const TNtsKeAnswer& answer) {
  if (!seen.Protocol) return "no Next Protocol record";
  // Exactly one value must have been chosen. The empty list is handled first because front() on an
  // empty vector is undefined.
  if (seen.Protocols.size() != 1 || seen.Protocols.front() != kNtsProtocolNtpV4) {
    if (seen.Protocols.empty()) return "no protocol in common (NTPv4 asked)";
    return "the protocol " + std::to_string(seen.Protocols.front()) + " chosen, not NTPv4 (0)";
  }
  if (!seen.Aead) return "no AEAD Algorithm record";
  if (seen.Aeads.size() != 1 || seen.Aeads.front() != kNtsAeadAesSivCmac256) {
    if (seen.Aeads.empty()) return "no AEAD algorithm in common (15 asked)";
    return "the AEAD algorithm " + std::to_string(seen.Aeads.front()) + " chosen, not 15 (AES-SIV-CMAC-256)";
  }
  if (answer.Cookies.empty()) return "no cookies";
  return {};
}

}  // namespace

std::vector<std::uint8_t> NtsKeRequest() {
  std::vector<std::uint8_t> out;
  // The whole request is 16 bytes: 80 01 00 02 00 00, then 80 04 00 02 00 0F, then 80 00 00 00.
  PutRecord(out, kNtsKeNextProtocol, {kNtsProtocolNtpV4});
  PutRecord(out, kNtsKeAeadAlgorithm, {kNtsAeadAesSivCmac256});
  PutRecord(out, kNtsKeEndOfMessage, {});
  return out;
}

std::string NtsKeErrorName(std::uint16_t code) {
  switch (code) {
    case 0:
      return "unrecognized critical record";
    case 1:
      return "bad request";
    case 2:
      return "internal server error";
    default:
      return "unknown error";
  }
}

TNtsKeReading ReadNtsKeAnswer(const std::uint8_t* data, std::size_t size, bool closed) {
  TSeen seen;
  TNtsKeAnswer answer;
  std::size_t at = 0;
  while (at < size) {
    // Fewer than four bytes cannot hold a header; the checks after the loop decide whether to wait
    // or refuse. It also keeps size - at - 4 below from wrapping around.
    if (size - at < 4) break;
    const std::uint16_t head = Get16(data + at);
    const std::size_t length = Get16(data + at + 2);
    const auto type = static_cast<std::uint16_t>(head & ~kNtsKeCriticalBit);
    const bool critical = (head & kNtsKeCriticalBit) != 0;
    // Tested before asking whether the body has arrived, so a record that declares too much is
    // refused at once instead of being waited for. With at = 32000, a body of 764 bytes ends
    // exactly at 32768 and passes; 765 is refused.
    if (at + 4 + length > kNtsKeMaxAnswer)
      return Refused("an answer longer than " + std::to_string(kNtsKeMaxAnswer) + " bytes");
    if (size - at - 4 < length) {
      if (closed)
        return Refused("a " + RecordName(type) + " record of " + std::to_string(length) + " bytes past the end (" +
                       std::to_string(size - at - 4) + " left)");
      // A default reading has the state NeedMore; the records taken so far are dropped and read
      // again on the next call.
      return {};
    }
    const std::uint8_t* body = data + at + 4;
    // Moved past the record before it is handled, so at End of Message it already equals the
    // length of the whole answer.
    at += 4 + length;
    if (type == kNtsKeEndOfMessage) {
      if (length != 0) return Refused("an End of Message record of " + std::to_string(length) + " bytes");
      if (std::string fault = WholeAnswerFault(seen, answer); !fault.empty()) return Refused(fault);
      TNtsKeReading done;
      done.State = TNtsKeState::Done;
      done.Answer = std::move(answer);
      done.Length = at;
      return done;
    }
    if (std::string fault = TakeRecord(type, critical, body, length, seen, answer); !fault.empty())
      return Refused(fault);
  }
  // Reached when the bytes end on a record boundary or inside a header. The check in the loop
  // covers only records with a full header, so this one catches one to three stray bytes beyond
  // the limit.
  if (size > kNtsKeMaxAnswer) return Refused("an answer longer than " + std::to_string(kNtsKeMaxAnswer) + " bytes");
  if (closed) return Refused(at == size ? "no End of Message" : "an answer that ends inside a record's header");
  return {};
}

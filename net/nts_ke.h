// The records of the Network Time Security key exchange (RFC 8915 section
// 4): the client's request and the reading of the server's answer, a pure
// codec of bytes. The TLS session that carries them is in nts_crypto, the
// client that runs them in nts.
//
// A record is a critical bit and a 15-bit type, a 16-bit body length and the
// body, all big-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

constexpr std::uint16_t kNtsKePort = 4460;
// The protocol name the key exchange runs under in TLS (ALPN).
constexpr const char* kNtsKeAlpn = "ntske/1";

enum : std::uint16_t {
  kNtsKeEndOfMessage = 0,
  kNtsKeNextProtocol = 1,
  kNtsKeError = 2,
  kNtsKeWarning = 3,
  kNtsKeAeadAlgorithm = 4,
  kNtsKeNewCookie = 5,
  kNtsKeServer = 6,
  kNtsKePortRecord = 7,
};
constexpr std::uint16_t kNtsKeCriticalBit = 0x8000;

// The one protocol and the one algorithm asked for: NTPv4, and
// AEAD_AES_SIV_CMAC_256 (RFC 5297), the algorithm every server must offer.
constexpr std::uint16_t kNtsProtocolNtpV4 = 0;
constexpr std::uint16_t kNtsAeadAesSivCmac256 = 15;

// Limits on what an answer may hold, so a server cannot make the client
// keep what it never uses: the whole answer, one cookie (it travels in each
// time request, so it must leave room in a datagram), the cookies kept.
constexpr std::size_t kNtsKeMaxAnswer = 32768;
constexpr std::size_t kNtsMaxCookieSize = 1024;
constexpr std::size_t kNtsMaxCookies = 8;
// A host name or address in a server negotiation record.
constexpr std::size_t kNtsKeMaxServerName = 255;

// The request: Next Protocol (NTPv4), AEAD algorithm (15), End of Message,
// each critical.
std::vector<std::uint8_t> NtsKeRequest();

// What a sound answer gives.
struct TNtsKeAnswer {
  std::vector<std::vector<std::uint8_t>> Cookies;  // the first kNtsMaxCookies
  std::size_t CookiesOffered = 0;                  // how many came
  std::string Server;                              // the NTPv4 server, empty for the key exchange's host
  std::optional<std::uint16_t> Port;               // its port, none for 123
};

// Reading an answer as its bytes come.
enum class TNtsKeState : std::uint8_t {
  NeedMore,  // no End of Message yet, and nothing wrong so far
  Done,      // a sound answer up to its End of Message
  Fault,     // refused: Fault says why
};
struct TNtsKeReading {
  TNtsKeState State = TNtsKeState::NeedMore;
  std::string Fault;       // lower case, no full stop: follows "from host X: "
  TNtsKeAnswer Answer;     // when Done
  std::size_t Length = 0;  // the answer's bytes up to its End of Message (Done)
};

// Reads the answer in `data` so far: every length checked against the body
// it gives and the message, every record once at most where once is its
// rule, an error or warning refused by its code, an unknown critical record
// refused, and at the End of Message the answer as a whole: NTPv4 and AEAD
// 15 chosen, one cookie at least. Bytes after the End of Message are not
// read. `closed`: no more bytes will come, so an unfinished answer is a
// fault.
TNtsKeReading ReadNtsKeAnswer(const std::uint8_t* data, std::size_t size, bool closed);

// The name of an error code of the server (RFC 8915 section 4.1.3).
std::string NtsKeErrorName(std::uint16_t code);

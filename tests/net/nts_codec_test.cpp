// The NTS key exchange's records and the NTS extension fields, as bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/nts.h"
#include "net/nts_crypto.h"
#include "net/nts_ke.h"
#include "net/nts_packet.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

// Feeds hand-made bytes to the readers of key exchange answers and extension fields and checks
// what the writers produce, with no socket or server in play. Answers are joined from records: a
// sound one from four constants, a faulty one by leaving out, doubling or bending a part. Packets
// are written by the client's own functions and read back. Fault texts are compared whole, so a
// change of wording in the readers has to be made here too. The AEAD and the sorting of addresses
// into kinds are tested on their own at the end.
TBytes Record(std::uint16_t type, const TBytes& body, bool critical = true) {
  // The critical flag is the top bit of the first byte, above the type. Type 4 with the body 0, 15
  // becomes 80 04 00 02 00 0F. The length has 16 bits, so 65535 is the longest body that keeps its
  // true length.
  TBytes out = {static_cast<std::uint8_t>((critical ? 0x80 : 0) | type >> 8), static_cast<std::uint8_t>(type),
                static_cast<std::uint8_t>(body.size() >> 8), static_cast<std::uint8_t>(body.size())};
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

TBytes operator+(TBytes a, const TBytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TBytes Text(const std::string& s) { return {s.begin(), s.end()}; }

const TBytes kNtpV4 = Record(kNtsKeNextProtocol, {0, 0});
const TBytes kAead15 = Record(kNtsKeAeadAlgorithm, {0, 15});
const TBytes kCookie = Record(kNtsKeNewCookie, TBytes(100, 0xC0), false);
const TBytes kEnd = Record(kNtsKeEndOfMessage, {});
// Objects of one file are initialised in the order they stand, so this has to come after its four
// parts. It is 6 + 6 + 104 + 4 = 120 bytes long.
const TBytes kSound = kNtpV4 + kAead15 + kCookie + kEnd;

TEST(NtsKeRecords, TheRequestAsksForNtpV4AndAesSiv) {
  // Three critical records: type 1 with protocol 0, type 4 with algorithm 15, and type 0 without a
  // body.
  EXPECT_EQ(NtsKeRequest(), (TBytes{0x80, 1, 0, 2, 0, 0, 0x80, 4, 0, 2, 0, 15, 0x80, 0, 0, 0}));
}

TEST(NtsKeRecords, ASoundAnswerGivesItsCookiesServerAndPort) {
  // Port 0x04D2 is 1234. Type 0x4321 is unknown but not critical, so it is passed over; an unknown
  // critical record is a fault in the table below. The second cookie is critical, the first is
  // not, and both are taken.
  const TBytes answer = kNtpV4 + kAead15 + Record(kNtsKeServer, Text("ntp.example.org")) +
                        Record(kNtsKePortRecord, {0x04, 0xD2}) + kCookie + Record(kNtsKeNewCookie, {1, 2, 3, 4}) +
                        Record(0x4321, {9, 9}, false) + kEnd + TBytes{0xFF, 0xFF};
  const TNtsKeReading reading = ReadNtsKeAnswer(answer.data(), answer.size(), false);
  ASSERT_EQ(reading.State, TNtsKeState::Done) << reading.Fault;
  EXPECT_EQ(reading.Length, answer.size() - 2);  // what follows the end is not read
  EXPECT_EQ(reading.Answer.Server, "ntp.example.org");
  EXPECT_EQ(reading.Answer.Port, 1234);
  ASSERT_EQ(reading.Answer.Cookies.size(), 2u);
  EXPECT_EQ(reading.Answer.Cookies[1], (TBytes{1, 2, 3, 4}));
}

TEST(NtsKeRecords, AnAnswerInPiecesWaitsForItsEnd) {
  // Tries every beginning, the empty one and those that stop exactly between two records included.
  // At 116 bytes only End of Message is lacking: while the connection is open more may come, but
  // once it is closed the same bytes are a fault.
  for (std::size_t cut = 0; cut < kSound.size(); ++cut) {
    EXPECT_EQ(ReadNtsKeAnswer(kSound.data(), cut, false).State, TNtsKeState::NeedMore) << cut;
    EXPECT_EQ(ReadNtsKeAnswer(kSound.data(), cut, true).State, TNtsKeState::Fault) << cut;
  }
}

TEST(NtsKeRecords, OnlyTheFirstEightCookiesAreKept) {
  TBytes answer = kNtpV4 + kAead15;
  // The whole answer is 8016 bytes, well under the limit on its length, so only the limit on
  // cookies comes into play. The first byte wraps after 255; its value does not matter.
  for (int i = 0; i < 1000; ++i) answer = answer + Record(kNtsKeNewCookie, {static_cast<std::uint8_t>(i), 0, 0, 0});
  answer = answer + kEnd;
  const TNtsKeReading reading = ReadNtsKeAnswer(answer.data(), answer.size(), true);
  ASSERT_EQ(reading.State, TNtsKeState::Done) << reading.Fault;
  EXPECT_EQ(reading.Answer.Cookies.size(), kNtsMaxCookies);
  EXPECT_EQ(reading.Answer.CookiesOffered, 1000u);
}

struct TRefusal {
  const char* name;
  TBytes answer;
  // The reader's third argument: no more bytes will come. The first two cases are beginnings of
  // kSound and would be NeedMore without it.
  bool closed;
  const char* fault;
};

TEST(NtsKeRecords, EveryFaultIsRefusedWithItsReason) {
  // Each cookie record adds 1004 bytes, its body under the 1024 allowed, so the total is what is
  // refused. With the limit of 32768 the loop stops after 33 of them, at 12 + 33 * 1004 = 33144
  // bytes.
  TBytes long_answer = kNtpV4 + kAead15;
  while (long_answer.size() <= kNtsKeMaxAnswer) long_answer = long_answer + Record(kNtsKeNewCookie, TBytes(1000, 7));
  // Some answers have more than one thing wrong and pin down which is named. The server's error or
  // warning is reported although there are no cookies either, and the 65535-byte cookie counts as
  // an overlong answer, not as an overlong cookie.
  const TRefusal cases[] = {
      {"no end", kNtpV4 + kAead15 + kCookie, true, "no End of Message"},
      {"cut header", kNtpV4 + TBytes{0x80}, true, "an answer that ends inside a record's header"},
      {"length past the end", kNtpV4 + TBytes{0, 5, 0x10, 0, 1, 2, 3}, true,
       "a New Cookie record of 4096 bytes past the end (3 left)"},
      {"unknown critical", kNtpV4 + kAead15 + Record(0x1234, {}) + kCookie + kEnd, false,
       "an unknown critical record (type 4660)"},
      {"error", Record(kNtsKeError, {0, 1}) + kEnd, false, "the server's error 1 (bad request)"},
      {"warning", kNtpV4 + Record(kNtsKeWarning, {0, 7}) + kEnd, false, "the server's warning 7"},
      {"error length", Record(kNtsKeError, {0, 1, 2}) + kEnd, false, "a Error record of 3 bytes"},
      {"no protocol", Record(kNtsKeNextProtocol, {}) + kEnd, false, "no protocol in common (NTPv4 asked)"},
      {"other protocol", Record(kNtsKeNextProtocol, {0x80, 1}) + kAead15 + kCookie + kEnd, false,
       "the protocol 32769 chosen, not NTPv4 (0)"},
      {"two protocols", kNtpV4 + kNtpV4 + kEnd, false, "two Next Protocol records"},
      {"odd protocol list", Record(kNtsKeNextProtocol, {0}) + kEnd, false, "a Next Protocol record of 1 bytes"},
      {"no next protocol", kAead15 + kCookie + kEnd, false, "no Next Protocol record"},
      {"aead 16 only", kNtpV4 + Record(kNtsKeAeadAlgorithm, {0, 16}) + kCookie + kEnd, false,
       "the AEAD algorithm 16 chosen, not 15 (AES-SIV-CMAC-256)"},
      {"no aead", kNtpV4 + kCookie + kEnd, false, "no AEAD Algorithm record"},
      {"empty aead", kNtpV4 + Record(kNtsKeAeadAlgorithm, {}) + kCookie + kEnd, false,
       "no AEAD algorithm in common (15 asked)"},
      {"no cookies", kNtpV4 + kAead15 + kEnd, false, "no cookies"},
      {"empty cookie", kNtpV4 + kAead15 + Record(kNtsKeNewCookie, {}) + kEnd, false, "an empty cookie"},
      {"64 KB cookie", kNtpV4 + kAead15 + Record(kNtsKeNewCookie, TBytes(65535, 1)) + kEnd, false,
       "an answer longer than 32768 bytes"},
      {"2 KB cookie", kNtpV4 + kAead15 + Record(kNtsKeNewCookie, TBytes(2000, 1)) + kEnd, false,
       "a cookie of 2000 bytes (at most 1024)"},
      {"too long", long_answer, false, "an answer longer than 32768 bytes"},
      {"end with a body", kNtpV4 + kAead15 + kCookie + Record(kNtsKeEndOfMessage, {0, 0}), false,
       "an End of Message record of 2 bytes"},
      {"server not a name", kNtpV4 + kAead15 + Record(kNtsKeServer, Text("a b")) + kCookie + kEnd, false,
       "a Server record that is no host name"},
      {"server with a nul", kNtpV4 + kAead15 + Record(kNtsKeServer, TBytes{'a', 0}) + kCookie + kEnd, false,
       "a Server record that is no host name"},
      {"server empty", kNtpV4 + kAead15 + Record(kNtsKeServer, {}) + kCookie + kEnd, false,
       "a Server record of 0 bytes"},
      {"server bad label", kNtpV4 + kAead15 + Record(kNtsKeServer, Text("a..b")) + kCookie + kEnd, false,
       "a Server record that is no host name (an empty part between dots)"},
      {"two servers",
       kNtpV4 + kAead15 + Record(kNtsKeServer, Text("a.b")) + Record(kNtsKeServer, Text("a.b")) + kCookie + kEnd, false,
       "two Server records"},
      {"port 0", kNtpV4 + kAead15 + Record(kNtsKePortRecord, {0, 0}) + kCookie + kEnd, false,
       "a Port record of port 0"},
      {"port length", kNtpV4 + kAead15 + Record(kNtsKePortRecord, {0, 0, 1}) + kCookie + kEnd, false,
       "a Port record of 3 bytes"},
  };
  for (const TRefusal& c : cases) {
    const TNtsKeReading reading = ReadNtsKeAnswer(c.answer.data(), c.answer.size(), c.closed);
    EXPECT_EQ(reading.State, TNtsKeState::Fault) << c.name;
    EXPECT_EQ(reading.Fault, c.fault) << c.name;
  }
}

TEST(NtsExtensionFields, ARequestCarriesItsIdentifierCookieAndPlaceholders) {
  const TNtpPacket header = SntpRequest({1, 2});
  const TBytes uid(kNtsUniqueIdSize, 0xAB);
  const TBytes cookie(10, 0xCD);  // padded to 12 in its field
  TBytes packet = NtsRequestFields(header, uid, cookie, 2);
  // The header, an identifier field of 4 + 32 bytes, and three fields of 4 + 12: the cookie and
  // its two placeholders, 132 in all.
  ASSERT_EQ(packet.size(), 48u + 36 + 16 * 3);
  std::vector<TNtpExtensionField> fields;
  ASSERT_EQ(ReadExtensionFields(packet.data() + 48, packet.size() - 48, fields), "");
  ASSERT_EQ(fields.size(), 4u);
  EXPECT_EQ(fields[0].Type, kNtsUniqueIdentifier);
  EXPECT_EQ(TBytes(fields[0].Body, fields[0].Body + fields[0].BodyLength), uid);
  EXPECT_EQ(fields[1].Type, kNtsCookie);
  // The padding comes back as part of the body: the field's length covers it, and nothing in the
  // field tells how long the cookie was.
  EXPECT_EQ(TBytes(fields[1].Body, fields[1].Body + fields[1].BodyLength),
            (TBytes{0xCD, 0xCD, 0xCD, 0xCD, 0xCD, 0xCD, 0xCD, 0xCD, 0xCD, 0xCD, 0, 0}));
  EXPECT_EQ(fields[2].Type, kNtsCookiePlaceholder);
  // Length counts the field's 4-byte header, BodyLength does not: 16 against 12. A placeholder
  // takes as much room as the cookie's field.
  EXPECT_EQ(fields[3].Length, 16u);
  // The authenticator: lengths, the nonce, the ciphertext, each padded.
  const std::size_t before = packet.size();
  // Made-up bytes will do, because the reader takes the field apart without a key. The 18 bytes of
  // ciphertext are padded to 20.
  AppendNtsAuthenticator(packet, TBytes(16, 1), TBytes(18, 2));
  EXPECT_EQ(packet.size() - before, 4u + 4 + 16 + 20);
  const TNtsReplyFields read = ReadNtsReplyFields(packet.data(), packet.size());
  ASSERT_EQ(read.Fault, "");
  EXPECT_TRUE(read.HasUniqueId);
  EXPECT_EQ(read.UniqueId, uid);
  ASSERT_TRUE(read.HasAuthenticator);
  // What the authenticator covers ends where its own field begins, here at 132.
  EXPECT_EQ(read.AuthenticatedLength, before);
  EXPECT_EQ(read.Nonce, TBytes(16, 1));
  // Unlike the cookie, this comes back without its padding, since the authenticator states both
  // lengths.
  EXPECT_EQ(read.Ciphertext, TBytes(18, 2));
}

TEST(NtsExtensionFields, BrokenFieldsAreNamed) {
  const auto header = EncodeNtpPacket(SntpRequest({1, 2}));
  const auto with = [&](const TBytes& tail) {
    TBytes p(header.begin(), header.end());
    return p + tail;
  };
  const TBytes auth_body = {0, 16, 0, 16};
  // Each field opens with a 2-byte type and a 2-byte length that includes these four bytes. So
  // length 2 cannot hold its own header, 6 is no multiple of 4, and 16 is too much where 8 bytes
  // are left. An authenticator of length 8 is filled by its two inner lengths and has no room for
  // a nonce. Where another field follows the authenticator, that is the fault named, though its
  // 1-byte nonce is absent too.
  struct TCase {
    TBytes packet;
    const char* fault;
  } cases[] = {
      {with({0x01, 0x04, 0x00}), "an extension field shorter than its header"},
      {with({0x01, 0x04, 0x00, 0x06, 0, 0}), "an extension field of length 6"},
      {with({0x01, 0x04, 0x00, 0x02}), "an extension field of length 2"},
      {with({0x01, 0x04, 0x00, 0x10, 0, 0, 0, 0}), "an extension field past the end of the packet"},
      {with({0x04, 0x04, 0x00, 0x08, 0, 16, 0, 16}),
       "an authenticator of nonce length 16 and ciphertext length 16 in 4 bytes"},
      {with({0x04, 0x04, 0x00, 0x08, 0, 0, 0, 0}),
       "an authenticator of nonce length 0 and ciphertext length 0 in 4 bytes"},
      {with({0x04, 0x04, 0x00, 0x04}), "an authenticator shorter than its lengths"},
      {with(TBytes{0x04, 0x04, 0x00, 0x08, 0, 1, 0, 0} + TBytes{0x01, 0x04, 0x00, 0x04}),
       "extension fields after the authenticator"},
      {with({0x01, 0x04, 0x00, 0x04, 0x01, 0x04, 0x00, 0x04}), "two unique identifiers"},
      {TBytes(47, 0), "shorter than an NTP header"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ReadNtsReplyFields(c.packet.data(), c.packet.size()).Fault, c.fault) << c.fault;
  // A plain reply has no NTS fields, and that is no fault of its fields.
  const TNtsReplyFields plain = ReadNtsReplyFields(header.data(), header.size());
  EXPECT_EQ(plain.Fault, "");
  // An empty Fault says only that the fields are well formed. Whoever needs an authenticated reply
  // must look at these flags as well.
  EXPECT_FALSE(plain.HasUniqueId);
  EXPECT_FALSE(plain.HasAuthenticator);
}

TEST(NtsExtensionFields, CookiesComeOutOfThePlaintextOnly) {
  TBytes plaintext;
  AppendExtensionField(plaintext, kNtsCookie, TBytes(8, 1).data(), 8);
  AppendExtensionField(plaintext, 0x7777, TBytes(4, 2).data(), 4);
  AppendExtensionField(plaintext, kNtsCookie, TBytes(12, 3).data(), 12);
  std::vector<TBytes> cookies;
  ASSERT_EQ(ReadNtsCookies(plaintext, cookies), "");
  // The field of type 0x7777 is passed over, without a fault and without counting as a cookie.
  ASSERT_EQ(cookies.size(), 2u);
  EXPECT_EQ(cookies[1], TBytes(12, 3));
  TBytes broken = plaintext;
  // The last field states 16 bytes and now has 15. The prefix in the text tells this from the same
  // fault among the packet's open fields.
  broken.pop_back();
  EXPECT_EQ(ReadNtsCookies(broken, cookies), "encrypted fields: an extension field past the end of the packet");
}

// RFC 5297 appendix A.1, the deterministic example: key, one header string
// and the plaintext; the tag and the ciphertext to every byte.
TEST(AesSiv, Rfc5297DeterministicExample) {
  if (!NtsUnavailableReason().empty()) GTEST_SKIP() << NtsUnavailableReason();
  TNtsKey key;
  const TBytes key_bytes = {0xff, 0xfe, 0xfd, 0xfc, 0xfb, 0xfa, 0xf9, 0xf8, 0xf7, 0xf6, 0xf5,
                            0xf4, 0xf3, 0xf2, 0xf1, 0xf0, 0xf0, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5,
                            0xf6, 0xf7, 0xf8, 0xf9, 0xfa, 0xfb, 0xfc, 0xfd, 0xfe, 0xff};
  std::copy(key_bytes.begin(), key_bytes.end(), key.begin());
  TBytes ad;
  for (std::uint8_t b = 0x10; b <= 0x27; ++b) ad.push_back(b);
  const TBytes plaintext = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee};
  // The 16 bytes of the tag come first, then 14 of ciphertext, as many as the plaintext has.
  const TBytes expected = {0x85, 0x63, 0x2d, 0x07, 0xc6, 0xe8, 0xf3, 0x7f, 0x95, 0x0a, 0xcd, 0x32, 0x0a, 0x2e, 0xcc,
                           0x93, 0x40, 0xc0, 0x2b, 0x96, 0x90, 0xc4, 0xdc, 0x04, 0xda, 0xef, 0x7f, 0x6a, 0xfe, 0x5c};
  // The example has no nonce: its one header string is the associated data.
  const TBytes sealed = SivSeal(key, ad.data(), ad.size(), {}, plaintext);
  EXPECT_EQ(sealed, expected);
  TBytes opened;
  EXPECT_TRUE(SivOpen(key, ad.data(), ad.size(), {}, sealed, opened));
  EXPECT_EQ(opened, plaintext);
  // Any bit changed, of the tag, the ciphertext or the associated data,
  // and nothing opens.
  for (std::size_t bit = 0; bit < sealed.size() * 8; bit += 7) {
    TBytes bent = sealed;
    // Steps of 7 touch each of the 30 bytes at least once, at a bit position that keeps moving:
    // bit 7 is 0x80 of byte 0, bit 14 is 0x40 of byte 1. The first 19 of the 35 hits fall in the
    // tag, the rest in the ciphertext.
    bent[bit / 8] ^= static_cast<std::uint8_t>(1 << bit % 8);
    EXPECT_FALSE(SivOpen(key, ad.data(), ad.size(), {}, bent, opened)) << bit;
    // On the first turn it still holds the plaintext opened above, so this shows that a failed
    // opening empties it and leaves no unverified text behind.
    EXPECT_TRUE(opened.empty());
  }
  TBytes other_ad = ad;
  other_ad[3] ^= 1;
  EXPECT_FALSE(SivOpen(key, other_ad.data(), other_ad.size(), {}, sealed, opened));
  // With a nonce, the nonce is part of what is sealed.
  const TBytes with_nonce = SivSeal(key, ad.data(), ad.size(), TBytes(16, 9), plaintext);
  EXPECT_NE(with_nonce, sealed);
  EXPECT_TRUE(SivOpen(key, ad.data(), ad.size(), TBytes(16, 9), with_nonce, opened));
  EXPECT_FALSE(SivOpen(key, ad.data(), ad.size(), TBytes(16, 8), with_nonce, opened));
}

// Where a server the key exchange names may be: its kind of address.
TEST(NtsServerNegotiation, KindsOfAddresses) {
  const struct {
    const char* address;
    TAddressKind kind;
  } cases[] = {
      {"127.0.0.1", TAddressKind::Loopback},
      {"127.255.0.9", TAddressKind::Loopback},
      {"::1", TAddressKind::Loopback},
      {"::ffff:127.0.0.1", TAddressKind::Loopback},
      {"10.1.2.3", TAddressKind::Private},
      {"172.16.0.1", TAddressKind::Private},
      {"172.31.255.255", TAddressKind::Private},
      {"172.32.0.1", TAddressKind::Public},
      {"192.168.1.1", TAddressKind::Private},
      {"100.64.0.1", TAddressKind::Private},
      {"100.128.0.1", TAddressKind::Public},
      {"fd00::1", TAddressKind::Private},
      {"169.254.1.1", TAddressKind::LinkLocal},
      {"fe80::1", TAddressKind::LinkLocal},
      {"0.0.0.0", TAddressKind::Unusable},
      {"::", TAddressKind::Unusable},
      {"224.0.0.1", TAddressKind::Unusable},
      {"255.255.255.255", TAddressKind::Unusable},
      {"240.0.0.1", TAddressKind::Unusable},
      {"ff02::1", TAddressKind::Unusable},
      {"::ffff:10.0.0.1", TAddressKind::Private},
      {"162.159.200.1", TAddressKind::Public},
      {"2606:4700:f1::1", TAddressKind::Public},
  };
  for (const auto& c : cases) {
    sockets::TSocketAddress address;
    const std::uint32_t v4 = sockets::InetAddr(c.address);
    if (v4 != sockets::kNoneAddress || std::string(c.address) == "255.255.255.255")
      address = sockets::TSocketAddress::FromV4(v4);
    else
      ASSERT_TRUE(sockets::ParseIPv6(c.address, address)) << c.address;
    EXPECT_EQ(KindOfAddress(address), c.kind) << c.address;
  }
}

}  // namespace

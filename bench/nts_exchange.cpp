// One time request in a running program (the tray program's case: OpenSSL
// loaded and set up once), NTS with a kept cookie beside plain SNTP, against
// the chronyd that bench/nts_command.sh starts; it passes the ports and the
// certificate in NTP_PORT, NTS_PORT and NTS_CA.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "net/ip_misc.h"
#include "net/nts.h"
#include "net/sntp.h"

namespace {

const char* Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != 0 ? value : nullptr;
}

void BM_SntpRequest(benchmark::State& state) {
  if (!Env("NTP_PORT")) return state.SkipWithError("NTP_PORT is not set (bench/nts_command.sh sets it)");
  StartSocketsLibrary();
  T_Sntp client;
  client.Hostname = "127.0.0.1";
  client.Port = static_cast<std::uint16_t>(std::atoi(Env("NTP_PORT")));
  for (auto _ : state) client.Fetch();
  StopSocketsLibrary();
}
BENCHMARK(BM_SntpRequest)->Unit(benchmark::kMicrosecond);

void BM_NtsRequestWithAKeptCookie(benchmark::State& state) {
  if (!Env("NTS_PORT") || !Env("NTS_CA")) return state.SkipWithError("NTS_PORT and NTS_CA are not set");
  StartSocketsLibrary();
  TNtsCookieJar jar;
  T_Nts client;
  client.Hostname = "127.0.0.1";
  client.Port = static_cast<std::uint16_t>(std::atoi(Env("NTS_PORT")));
  client.CaFile = Env("NTS_CA");
  client.Jar = &jar;
  client.Fetch();  // the key exchange, before the clock runs
  for (auto _ : state) client.Fetch();
  if (client.KeyExchanged) state.SkipWithError("a key exchange in the loop");
  StopSocketsLibrary();
}
BENCHMARK(BM_NtsRequestWithAKeptCookie)->Unit(benchmark::kMicrosecond);

void BM_NtsKeyExchange(benchmark::State& state) {
  if (!Env("NTS_PORT") || !Env("NTS_CA")) return state.SkipWithError("NTS_PORT and NTS_CA are not set");
  StartSocketsLibrary();
  const auto port = static_cast<std::uint16_t>(std::atoi(Env("NTS_PORT")));
  for (auto _ : state)
    benchmark::DoNotOptimize(
        NtsKeyExchange("127.0.0.1", port, Env("NTS_CA"), std::chrono::steady_clock::now() + std::chrono::seconds(5)));
  StopSocketsLibrary();
}
BENCHMARK(BM_NtsKeyExchange)->Unit(benchmark::kMicrosecond);

}  // namespace

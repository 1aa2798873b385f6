// The time source of the get-and-set workflow: the time protocol client in
// local mode, one exchange per fetch.
#pragma once

#include <cstdint>

#include "app/getset.h"

class TTimeClientSource final : public TTimeSource {
public:
  // port: the server's port, 37 unless a test's server listens elsewhere.
  explicit TTimeClientSource(std::uint16_t port = 37) : port_(port) {}
  TDateTime FetchLocal(const std::string& host) override;

private:
  std::uint16_t port_;
};

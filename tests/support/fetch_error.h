// What a time client's Fetch throws, as one text a table of cases can
// compare: "" when it succeeds, "socket error N" for an ESocketError (no
// socket, no connection), else the error's message.
#pragma once

#include <exception>
#include <string>

#include "net/tcpip.h"

namespace orvale_test {

template <typename TClient>
std::string FetchError(TClient& client) {
  try {
    client.Fetch();
  } catch (const ESocketError& e) {
    return "socket error " + std::to_string(e.ErrorCode);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

}  // namespace orvale_test

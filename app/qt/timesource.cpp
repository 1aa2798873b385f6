#include "app/qt/timesource.h"

#include "net/tcpip.h"

TDateTime TTimeClientSource::FetchLocal(const std::string& host) {
  // One client per exchange: the connection the client leaves open ends
  // with it, so nothing stays connected between fetches.
  T_Time time;
  time.Hostname = host;
  time.Port = port_;
  time.TimeMode = tzLocal;
  time.Fetch();
  return time.ServerTime;
}

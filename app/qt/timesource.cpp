#include "app/qt/timesource.h"

TDateTime TTimeClientSource::FetchLocal(const std::string&) {
  throw Exception("The time protocol client is not there yet");
}

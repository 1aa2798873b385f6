// The More Data window's place: what the user types into the window, what
// the settings file keeps under Location, what `orvale more` reads back;
// and the one place the moon windows share.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct TMoreDataPlace {
  std::string Name;   // Location Name
  int Longitude = 0;  // Location Longitude, whole degrees WEST of Greenwich
  int Latitude = 0;   // Location Latitude, whole degrees north

  bool operator==(const TMoreDataPlace&) const = default;
};

// Somebody gave this place: anything but the fields' design values (no
// name, 0° N 0° E, a point at sea), which closing the More Data window
// writes back unasked.
bool PlaceGiven(const TMoreDataPlace& place);

// The one place of the More Data window and the lunar calendar, held once:
// each shows it, and a change made in either reaches the other at once.
class TSharedPlace {
public:
  using TListener = std::function<void(const TMoreDataPlace&)>;

  const TMoreDataPlace& Get() const { return place_; }
  bool Given() const { return PlaceGiven(place_); }
  // Tells every listener but `from` (the one that made the change, whose
  // fields hold it already) of a place that differs from the one held.
  void Set(const TMoreDataPlace& place, int from = 0);
  // A number for Set's `from` and for Unlisten; never 0.
  int Listen(TListener listener);
  void Unlisten(int id);

private:
  TMoreDataPlace place_;
  std::vector<std::pair<int, TListener>> listeners_;
  int last_id_ = 0;
};

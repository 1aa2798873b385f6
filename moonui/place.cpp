#include "moonui/place.h"

#include <algorithm>

bool PlaceGiven(const TMoreDataPlace& place) { return place != TMoreDataPlace{}; }

void TSharedPlace::Set(const TMoreDataPlace& place, int from) {
  if (place == place_) return;
  place_ = place;
  // A listener may listen or let go meanwhile: the ones of this moment hear it.
  const auto listeners = listeners_;
  for (const auto& [id, listener] : listeners)
    if (id != from &&
        std::any_of(listeners_.begin(), listeners_.end(), [id = id](const auto& l) { return l.first == id; }))
      listener(place_);
}

int TSharedPlace::Listen(TListener listener) {
  listeners_.emplace_back(++last_id_, std::move(listener));
  return last_id_;
}

void TSharedPlace::Unlisten(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

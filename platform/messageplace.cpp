#include "platform/messageplace.h"

unsigned TMessagePlace::Show() {
  // 0 stands for none, even after the count has gone round.
  if (++last_ == 0) ++last_;
  holder_ = last_;
  return holder_;
}

bool TMessagePlace::Close(unsigned ticket) {
  if (ticket == 0 || ticket != holder_) return false;
  holder_ = 0;
  return true;
}

// A place that shows one message at a time, a new one replacing the one on
// show (a tray icon's message on Windows). Every message shown there takes
// a ticket; a close takes the message away only while its ticket still
// holds the place, so closing one notice never removes a later one.
#pragma once

class TMessagePlace {
public:
  // The ticket of the message just shown there (never 0), which replaced
  // whatever showed before.
  unsigned Show();
  // Whether the ticket's message still shows, and so is to be taken away
  // (the place is free after); false for 0 or a replaced message.
  bool Close(unsigned ticket);
  // The place is gone or another (another icon): none of its messages shows.
  void Reset() { holder_ = 0; }

private:
  unsigned holder_ = 0;
  unsigned last_ = 0;
};
